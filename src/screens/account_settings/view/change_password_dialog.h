#pragma once

#include "platform/bloc.h"
#include "screens/account_settings/bloc/change_password_dialog_bloc.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "screens/common/forms/form_fields.h"

#include <QDialog>

class QPushButton;

namespace corvane {

// Replaces the signed-in user's password; a success signs the user out. Each opening is a new dialog
// with a new state holder, so nothing typed survives a closed dialog.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString currentPasswordInputKey = QStringLiteral("changePassword_currentPassword_textField");
    static inline const QString newPasswordInputKey = QStringLiteral("changePassword_newPassword_textField");
    static inline const QString confirmPasswordInputKey = QStringLiteral("changePassword_confirmPassword_textField");
    static inline const QString cancelButtonKey = QStringLiteral("changePassword_cancel_button");
    static inline const QString saveButtonKey = QStringLiteral("changePassword_save_button");
    static inline const QString progressIndicatorKey = QStringLiteral("changePassword_progressIndicator");
    static inline const QString contentKey = QStringLiteral("changePassword_content");

    static constexpr int baseHeight = 168;
    static constexpr int heightPerError = 24;

    // Opens it modal over the parent's window and deletes it when it closes.
    static ChangePasswordDialog* open(AuthenticationRepository& authenticationRepository,
                                      std::shared_ptr<AuthenticationBloc> authenticationBloc, QWidget* parent);

    // The reference points into the dialog, which is deleted on closing; copy the pointer to keep
    // the state holder beyond that.
    const std::shared_ptr<ChangePasswordDialogBloc>& bloc() const { return _bloc.shared(); }
    // Qt calls this on Escape and when a visible dialog's window is closed, so the override sees
    // those ways out as well as direct calls.
    void reject() override;

private:
    ChangePasswordDialog(AuthenticationRepository& authenticationRepository,
                         std::shared_ptr<AuthenticationBloc> authenticationBloc, QWidget* parent);
    QLayout* buttonRow();
    void build(const ChangePasswordDialogState& state);
    void listen(const ChangePasswordDialogState& state);

    OwnedBloc<ChangePasswordDialogBloc> _bloc;
    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    Logger _log{"ChangePasswordDialog"};
    QWidget* _content = nullptr;
    std::unique_ptr<DeclaredForm<ChangePasswordDialogBloc>> _form;
    QPushButton* _cancelButton = nullptr;
    bool _submitting = false;
};

} // namespace corvane
