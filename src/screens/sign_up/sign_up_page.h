#pragma once

#include "platform/widgets/form_page.h"
#include "screens/common/app_context.h"
#include "screens/sign_up/bloc/sign_up_bloc.h"

#include <memory>

class QStackedWidget;

namespace corvane {

// Registers a new account; shows the success screen once it exists.
class SignUpPage : public FormPage {
    Q_OBJECT
public:
    static inline const QString pageKey = QStringLiteral("signUpPage");

    explicit SignUpPage(const AppContext& context, QWidget* parent = nullptr);

    const std::shared_ptr<SignUpBloc>& bloc() const { return _bloc.shared(); }

private:
    OwnedBloc<SignUpBloc> _bloc;
    QStackedWidget* _content;
};

} // namespace corvane
