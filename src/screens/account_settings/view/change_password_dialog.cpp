#include "screens/account_settings/view/change_password_dialog.h"

#include "platform/widgets/busy_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/plain_label.h"
#include "platform/widgets/text_field.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

using namespace change_password_dialog_event;
using Form = FormTable<ChangePasswordDialogState, ChangePasswordDialogEvent>;

QString named(const char* label) { return QCoreApplication::translate("corvane::ChangePasswordDialog", label); }

const char* const currentLabel = QT_TRANSLATE_NOOP("corvane::ChangePasswordDialog", "Current Password");
const char* const newLabel = QT_TRANSLATE_NOOP("corvane::ChangePasswordDialog", "New Password");
const char* const confirmLabel = QT_TRANSLATE_NOOP("corvane::ChangePasswordDialog", "Confirm Password");

const Form& changePasswordForm() {
    static const Form form{
        "corvane::ChangePasswordDialog",
        {
            {ChangePasswordDialog::currentPasswordInputKey, currentLabel, true,
             [](QString value) -> ChangePasswordDialogEvent { return CurrentPasswordChanged{std::move(value)}; },
             [](const ChangePasswordDialogState& state) {
                 return shownRuleError(PasswordInput::rules, state.currentPassword.displayError(), named(currentLabel));
             }},
            {ChangePasswordDialog::newPasswordInputKey, newLabel, true,
             [](QString value) -> ChangePasswordDialogEvent { return NewPasswordChanged{std::move(value)}; },
             [](const ChangePasswordDialogState& state) {
                 return shownRuleError(PasswordInput::rules, state.newPassword.displayError(), named(newLabel));
             }},
            {ChangePasswordDialog::confirmPasswordInputKey, confirmLabel, true,
             [](QString value) -> ChangePasswordDialogEvent { return ConfirmPasswordChanged{std::move(value)}; },
             // Its rules speak of the confirmation in their own words, whatever the label says.
             [](const ChangePasswordDialogState& state) {
                 return shownRuleError(ConfirmPasswordInput::rules, state.confirmPassword.displayError(),
                                       QCoreApplication::translate(validationContext, confirmPasswordName));
             }},
        },
        ChangePasswordDialog::confirmPasswordInputKey,
        {QT_TRANSLATE_NOOP("corvane::ChangePasswordDialog", "Save"), ChangePasswordDialog::saveButtonKey,
         ChangePasswordDialog::progressIndicatorKey},
        Submitted{},
        [](const ChangePasswordDialogState& state) { return state.isValid; },
    };
    return form;
}

} // namespace

ChangePasswordDialog* ChangePasswordDialog::open(AuthenticationRepository& authenticationRepository,
                                                 std::shared_ptr<AuthenticationBloc> authenticationBloc, QWidget* parent) {
    auto* dialog = new ChangePasswordDialog(authenticationRepository, std::move(authenticationBloc), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->QDialog::open();
    return dialog;
}

ChangePasswordDialog::ChangePasswordDialog(AuthenticationRepository& authenticationRepository,
                                           std::shared_ptr<AuthenticationBloc> authenticationBloc, QWidget* parent)
    : QDialog(parent), _bloc(authenticationRepository), _authenticationBloc(std::move(authenticationBloc)) {
    setObjectName(QStringLiteral("changePasswordDialog"));
    setWindowTitle(tr("Change Password"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = plainLabel(tr("Change Password"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px;"));
    layout->addWidget(title);

    _content = new QWidget(this);
    _content->setObjectName(contentKey);
    auto* fields = new QVBoxLayout(_content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);
    _form = std::make_unique<DeclaredForm<ChangePasswordDialogBloc>>(changePasswordForm(), _bloc.shared(), _content, fields);
    fields->addStretch(1);
    layout->addWidget(_content);
    layout->addLayout(buttonRow());

    connect(_bloc.shared().get(), &BlocBase::stateChanged, this, [this] {
        build(_bloc.shared()->state());
        listen(_bloc.shared()->state());
    });
    // Said on the window below: the dialog closes after a change.
    if (parentWidget())
        presentMessages(*_bloc.shared(), parentWidget());
    build(_bloc.shared()->state());
    _form->fields().first()->setFocus();
}

QLayout* ChangePasswordDialog::buttonRow() {
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"), this);
    _cancelButton = cancel;
    cancel->setObjectName(cancelButtonKey);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    BusyButton* save = _form->addSubmitButton(this);
    cancel->setMinimumHeight(44);
    const int buttonWidth = cancel->sizeHint().width() + 24;
    cancel->setFixedWidth(buttonWidth);
    save->setFixedWidth(buttonWidth);
    // Enter in a field must not press a button of the dialog; only the confirmation field submits.
    for (auto* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(save);
    return row;
}

// The height counts one line per error; a message that wraps on a narrow window or with a large font
// takes what it needs beyond that.
void ChangePasswordDialog::build(const ChangePasswordDialogState& state) {
    const auto errors = _form->errorsOf(state);
    const auto errorCount = std::count_if(errors.begin(), errors.end(), [](const auto& e) { return e.has_value(); });
    const int height = baseHeight + heightPerError * static_cast<int>(errorCount);
    _log.info(QStringLiteral("dialogHeight: %1, errorCount: %2").arg(QString::number(height) + QStringLiteral(".0")).arg(errorCount));
    const QWidget* window = parentWidget() ? parentWidget()->window() : this;
    _content->setFixedWidth(window->width() / 2);
    _content->setMinimumHeight(height);
    _submitting = state.status == SubmissionStatus::inProgress;
    _cancelButton->setEnabled(!_submitting);
}
// Closing while a change is on its way would drop its answer, and with it the sign-out that a
// changed password needs.
void ChangePasswordDialog::reject() {
    if (!_submitting)
        QDialog::reject();
}

void ChangePasswordDialog::listen(const ChangePasswordDialogState& state) {
    if (state.status == SubmissionStatus::success) {
        _authenticationBloc->add(LogoutRequested{});
        accept();
    }
}

} // namespace corvane
