#include "screens/account_settings/view/change_password_dialog.h"

#include "platform/widgets/busy_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/plain_label.h"
#include "platform/widgets/text_field.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

using namespace change_password_dialog_event;

template <typename Input>
std::optional<QString> shownError(const Input& input, const QString& fieldName) {
    const auto error = input.displayError();
    return error ? message(*error, fieldName) : std::nullopt;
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
    _currentPassword = addField(tr("Current Password"), currentPasswordInputKey);
    _newPassword = addField(tr("New Password"), newPasswordInputKey);
    _confirmPassword = addField(tr("Confirm Password"), confirmPasswordInputKey);
    fields->addStretch(1);
    layout->addWidget(_content);
    layout->addLayout(buttonRow());

    connect(_currentPassword->edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _bloc.shared()->add(CurrentPasswordChanged{text}); });
    connect(_newPassword->edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _bloc.shared()->add(NewPasswordChanged{text}); });
    connect(_confirmPassword->edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _bloc.shared()->add(ConfirmPasswordChanged{text}); });
    _confirmPassword->setOnEnter([this] { submitWhenValid(); });
    connect(_bloc.shared().get(), &BlocBase::stateChanged, this, [this] {
        build(_bloc.shared()->state());
        listen(_bloc.shared()->state());
    });
    // Said on the window below: the dialog closes after a change.
    if (parentWidget())
        presentMessages(*_bloc.shared(), parentWidget());
    build(_bloc.shared()->state());
    _currentPassword->setFocus();
}

TextField* ChangePasswordDialog::addField(const QString& label, const QString& key) {
    auto* field = new TextField(label, key, _content);
    field->makePasswordField();
    _content->layout()->addWidget(field);
    return field;
}

QLayout* ChangePasswordDialog::buttonRow() {
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"), this);
    _cancelButton = cancel;
    cancel->setObjectName(cancelButtonKey);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    _saveButton = new BusyButton(tr("Save"), saveButtonKey, progressIndicatorKey, this);
    cancel->setMinimumHeight(44);
    const int buttonWidth = cancel->sizeHint().width() + 24;
    cancel->setFixedWidth(buttonWidth);
    _saveButton->setFixedWidth(buttonWidth);
    connect(_saveButton, &BusyButton::clicked, this, [this] { _bloc.shared()->add(Submitted{}); });
    // Enter in a field must not press a button of the dialog; only the confirmation field submits.
    for (auto* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(_saveButton);
    return row;
}

void ChangePasswordDialog::build(const ChangePasswordDialogState& state) {
    const std::optional<QString> errors[] = {shownError(state.currentPassword, tr("Current Password")),
                                             shownError(state.newPassword, tr("New Password")),
                                             shownError(state.confirmPassword, tr("Confirm Password"))};
    const auto errorCount = std::count_if(std::begin(errors), std::end(errors), [](const auto& e) { return e.has_value(); });
    const int height = baseHeight + heightPerError * static_cast<int>(errorCount);
    _log.info(QStringLiteral("dialogHeight: %1, errorCount: %2").arg(QString::number(height) + QStringLiteral(".0")).arg(errorCount));
    const QWidget* window = parentWidget() ? parentWidget()->window() : this;
    // The height counts one line per error; a message that wraps on a narrow window or with a large
    // font takes what it needs beyond that.
    _content->setFixedWidth(window->width() / 2);
    _content->setMinimumHeight(height);
    _currentPassword->setError(errors[0]);
    _newPassword->setError(errors[1]);
    _confirmPassword->setError(errors[2]);
    // What is on screen while a change runs is what the change sends, and what the password becomes.
    _submitting = state.status == SubmissionStatus::inProgress;
    for (TextField* field : {_currentPassword, _newPassword, _confirmPassword})
        field->setReadOnly(_submitting);
    _saveButton->setButtonEnabled(state.isValid);
    _saveButton->setBusy(_submitting);
    _cancelButton->setEnabled(!_submitting);
    const SubmissionStatus shownBefore = std::exchange(_shownStatus, state.status);
    if (state.status == SubmissionStatus::failure && shownBefore != SubmissionStatus::failure)
        focusAfterFailure({_currentPassword, _newPassword, _confirmPassword}, _saveButton);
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

void ChangePasswordDialog::submitWhenValid() {
    // Queued behind the change of the last keystroke, so that validity is judged on what was typed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_bloc.shared()->state().isValid)
                _bloc.shared()->add(Submitted{});
        },
        Qt::QueuedConnection);
}

} // namespace corvane
