#pragma once

#include "platform/widgets/form_page.h"
#include "screens/common/app_context.h"
#include "screens/login/bloc/login_bloc.h"

#include <memory>

namespace corvane {

// Sign-in with an email address or user name and a password.
class LoginPage : public FormPage {
    Q_OBJECT
public:
    explicit LoginPage(const AppContext& context, QWidget* parent = nullptr);

    const std::shared_ptr<LoginBloc>& bloc() const { return _bloc.shared(); }

private:
    struct FormText {
        QString email;
        QString password;
        bool operator==(const FormText&) const = default;
    };

    void tellWhySignedOut(const std::shared_ptr<AuthenticationBloc>& authenticationBloc);
    // Once anything is typed the vet signs in on their own: the stored session is not tried unasked.
    void noteTyping(SessionFacts& facts);
    // Whether the form holds anything but the email it was given.
    bool edited() const;
    FormText formText() const;
    void tellWhenTheSignInIsNotKept();

    OwnedBloc<LoginBloc> _bloc;
    QString _keptEmail;
    FormText _formWhenTold;
};

} // namespace corvane
