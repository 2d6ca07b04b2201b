#pragma once

#include "platform/widgets/form_page.h"
#include "screens/common/app_context.h"
#include "screens/verify_email/bloc/verify_email_bloc.h"

#include <memory>

namespace corvane {

// Confirms the email address with the token from the service's email; then on to the login page.
class VerifyEmailPage : public FormPage {
    Q_OBJECT
public:
    static inline const QString pageKey = QStringLiteral("verifyEmailPage");

    explicit VerifyEmailPage(const AppContext& context, QWidget* parent = nullptr);

    const std::shared_ptr<VerifyEmailBloc>& bloc() const { return _bloc.shared(); }

private:
    OwnedBloc<VerifyEmailBloc> _bloc;
};

} // namespace corvane
