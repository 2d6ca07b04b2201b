#pragma once

#include <QWidget>

namespace corvane {

// Shown while the authentication state is being decided.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString pageKey = QStringLiteral("splashPage");

    explicit SplashPage(QWidget* parent = nullptr);
};

} // namespace corvane
