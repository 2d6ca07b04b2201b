#pragma once

#include "screens/common/app_context.h"
#include "screens/common/signed_in_page.h"

#include <memory>
#include <optional>

class QLabel;

namespace corvane {

// The signed-in user's landing page: shows the user's id, leads to the settings and signs out.
class DashboardPage : public SignedInPage {
    Q_OBJECT
public:
    static inline const QString userIdKey = QStringLiteral("userIdText");

    explicit DashboardPage(const AppContext& context, QWidget* parent = nullptr);

private:
    void showSelectedUserId();
    void showUserId(const std::optional<QString>& id);

    QLabel* _userId = nullptr;
    std::optional<QString> _shownUserId;
};

} // namespace corvane
