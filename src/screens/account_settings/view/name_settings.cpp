/*
 * Draws the three names from the profile bloc's state and turns typing and button presses into
 * events for that bloc. Outside edit mode the fields are read-only and show the user's names; in
 * edit mode they show the inputs held by the state, and Save and Cancel replace the edit button. A
 * save, started by the button or by Enter, goes through a confirmation before its event is sent.
 * build is where a state is shown, and it raises _showingState while it writes the fields, so that
 * its own writing is not reported back as typing.
 */
#include "screens/account_settings/view/name_settings.h"

#include "platform/widgets/glyphs.h"
#include "platform/widgets/busy_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/text_field.h"
#include "screens/account_settings/view/settings_card.h"
#include "screens/common/confirm_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

using namespace profile_settings_card_event;
using namespace profile_settings_card_state;

// Gathers the inputs to draw, so that build can fill the fields in the same way in both modes.
struct ShownNames {
    NameInput displayName;
    NameInput firstName;
    NameInput lastName;
};

ShownNames namesOf(const ProfileSettingsCardState& state) {
    // While editing, the state's own inputs are taken, because the user in it still has the saved
    // names and would undo the typing.
    if (const auto* editing = std::get_if<EditMode>(&state))
        return {editing->displayName, editing->firstName, editing->lastName};
    const User& user = userOf(state);
    // A name that was never saved is shown as the text absentName() gives. These inputs exist for
    // display only and are made afresh on each call.
    return {NameInput::dirty(user.displayName.value_or(absentName())), NameInput::dirty(user.firstName.value_or(absentName())),
            NameInput::dirty(user.lastName.value_or(absentName()))};
}

// While the user edits, the field holds what is typed and the state follows it: a state that lags
// behind the keystrokes would otherwise rewrite the field and move the cursor.
void showInput(TextField* field, const NameInput& input, const QString& label, bool editable, bool userIsTyping) {
    // An equal text is not written again, because setText moves the cursor to the end and clears
    // the undo history.
    if (!userIsTyping && field->edit()->text() != input.value())
        field->edit()->setText(input.value());
    field->setReadOnly(!editable);
    // Updated even when the text is left alone, so that the error keeps following the state while
    // the user types.
    field->setError(shownRuleError(NameInput::rules, input.error(), label));
}

} // namespace

NameSettings::NameSettings(std::shared_ptr<AuthenticationBloc> authenticationBloc, UserRepository& userRepository,
                           QWidget* parent)
    : QWidget(parent), _bloc(std::move(authenticationBloc), userRepository) {
    setObjectName(QStringLiteral("nameSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headerRow());
    _displayName = inputField(tr("Display Name"), displayNameInputKey);
    _firstName = inputField(tr("First Name"), firstNameInputKey);
    _lastName = inputField(tr("Last Name"), lastNameInputKey);
    // The fields are connected before the first build fills them, so it is _showingState that
    // keeps this first filling from reaching the bloc as edits.
    reportEdits<DisplayNameChanged>(_displayName);
    reportEdits<FirstNameChanged>(_firstName);
    reportEdits<LastNameChanged>(_lastName);
    connect(_bloc.shared().get(), &BlocBase::stateChanged, this, [this] { build(_bloc.shared()->state()); });
    presentMessages(*_bloc.shared(), this);
    build(_bloc.shared()->state());
    // Coming to the page, the keyboard starts at the edit button.
    setFocusProxy(_editButton);
}

// Makes all three buttons at once; build then shows either the edit button or the pair of Save and
// Cancel. The caption's stretch of 1 keeps them at the end of the row.
QWidget* NameSettings::headerRow() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(SettingsCard::label(tr("Name Settings"), SettingsCard::captionPixelSize, header), 1);
    _editButton = SettingsCard::iconButton(glyphs::edit, tr("Edit name settings"), editButtonKey, header);
    connect(_editButton, &QToolButton::clicked, this, [this] { _bloc.shared()->add(EditNameSettings{}); });
    _saveButton = new BusyButton(tr("Save"), saveButtonKey, savingIndicatorKey, header);
    _saveButton->makeCompact();
    connect(_saveButton, &BusyButton::clicked, this, [this] { onSaveButtonPressed(); });
    _cancelButton = new QPushButton(tr("Cancel"), header);
    _cancelButton->setObjectName(cancelButtonKey);
    connect(_cancelButton, &QPushButton::clicked, this, &NameSettings::onCancelButtonPressed);
    for (QWidget* button : {static_cast<QWidget*>(_editButton), static_cast<QWidget*>(_saveButton), static_cast<QWidget*>(_cancelButton)})
        row->addWidget(button);
    return header;
}

// Appends to the column made in the constructor, so that column must exist first, and the order of
// the calls is the order of the fields on the page.
TextField* NameSettings::inputField(const QString& label, const QString& key) {
    auto* field = new TextField(label, key, this);
    field->setOnEnter([this] { saveWhenEnabled(); });
    layout()->addWidget(field);
    return field;
}

bool NameSettings::isFormChanged(const User& user, const NameInput& displayName, const NameInput& firstName,
                                 const NameInput& lastName) {
    // An empty optional never equals a string. With only the first name missing from the saved
    // user, the form counts as changed even before anything is typed, whatever text stands in that
    // field.
    return !(user.displayName == displayName.value() && user.firstName == firstName.value() && user.lastName == lastName.value());
}

// Save needs a valid form and a difference from the saved names: a valid form typed back to the
// saved names is refused, and so is a changed but invalid one.
bool NameSettings::enableSaveButton(const User& user, const NameInput& displayName, const NameInput& firstName,
                                    const NameInput& lastName, bool isValid) const {
    const bool changed = isFormChanged(user, displayName, firstName, lastName);
    _log.fine(QStringLiteral("user.displayName: ") + user.displayName.value_or(QStringLiteral("null")));
    _log.fine(QStringLiteral("displayName.value: ") + displayName.value());
    _log.fine(QStringLiteral("isFormChanged: ") + (changed ? QStringLiteral("true") : QStringLiteral("false")));
    return isValid && changed;
}

void NameSettings::build(const ProfileSettingsCardState& state) {
    const auto* editing = std::get_if<EditMode>(&state);
    // build shows Save in edit mode only, so its visibility from the last build tells which mode
    // was shown before. Asked relative to this widget, the answer stays right while the page
    // itself is hidden; isVisible would then be false and a running edit would look like a new
    // one.
    const bool wasEditing = _saveButton->isVisibleTo(this);
    const ShownNames names = namesOf(state);
    // False in the build that enters edit mode, so that one still writes the state's names into
    // the fields; the later builds of the same edit leave the text alone.
    const bool userIsTyping = editing && wasEditing;
    // textChanged is delivered during setText itself, so raising the flag around these three calls
    // is enough.
    _showingState = true;
    showInput(_displayName, names.displayName, tr("Display Name"), editing, userIsTyping);
    showInput(_firstName, names.firstName, tr("First Name"), editing, userIsTyping);
    showInput(_lastName, names.lastName, tr("Last Name"), editing, userIsTyping);
    _showingState = false;
    _editButton->setVisible(!editing);
    _saveButton->setVisible(editing);
    _cancelButton->setVisible(editing);
    if (!editing) {
        // Forgets the last status, so that a failure in the next edit counts as new and moves the
        // focus again.
        _shownStatus = SubmissionStatus::initial;
        // The field or button that had the focus is out of use now. A build with no edit before it
        // must not pull the focus to this page part.
        if (wasEditing)
            _editButton->setFocus();
        return;
    }
    // A running save holds Save, so that no second save overtakes it; Cancel leaves edit mode at once,
    // and the save's answer still follows.
    const bool saving = editing->status == SubmissionStatus::inProgress;
    const bool saveAllowed = enableSaveButton(editing->user, names.displayName, names.firstName, names.lastName, editing->isValid);
    _saveButton->setButtonEnabled(saveAllowed && !saving);
    _saveButton->setBusy(saving);
    // Stores the new status and hands back the one shown before. A step from inProgress to failure
    // therefore moves the focus, while a further state that is still in failure leaves it where
    // the user has put it.
    const SubmissionStatus shownBefore = std::exchange(_shownStatus, editing->status);
    if (editing->status == SubmissionStatus::failure && shownBefore != SubmissionStatus::failure)
        focusAfterFailure({_displayName, _firstName, _lastName}, _saveButton);
    // Only on entering edit mode; in later builds this would pull the cursor out of the field in
    // use.
    if (!wasEditing) {
        _displayName->setFocus();
        // The focus left the hidden edit button by Tab, which selects a field's text; typing must
        // not replace a saved name unasked.
        _displayName->edit()->end(false);
    }
}

// Text set through the accessibility interface (dictation, voice control) changes the text without
// an edit signal; it counts as typed.
template <typename Changed>
void NameSettings::reportEdits(TextField* field) {
    connect(field->edit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!_showingState)
            _bloc.shared()->add(Changed{text});
    });
}

void NameSettings::saveWhenEnabled() {
    // Queued behind the change of the last keystroke, so that the button shows what was typed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked when the queued call runs, not when Enter is pressed. Enter in a read-only
            // field finds Save hidden and does nothing, and Qt drops the call if this widget is
            // deleted first.
            if (_saveButton->isVisible() && _saveButton->isPressable())
                onSaveButtonPressed();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> NameSettings::onSaveButtonPressed() {
    // The widget can be deleted while the question is open, so the tracked pointer is checked
    // before a member is touched again.
    const QPointer<NameSettings> self = this;
    ConfirmDialog::Texts question{tr("Save Name Settings"),
                                  tr("Are you sure you want to save the name settings?"), tr("Save")};
    auto asking = ConfirmDialog::ask(this, std::move(question));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // The answer can also be empty; comparing with true treats that like a no.
    if (self && confirmed == true)
        _bloc.shared()->add(SaveNameSettings{});
}

void NameSettings::onCancelButtonPressed() { _bloc.shared()->add(CancelNameSettingsEditMode{}); }

void NameSettings::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only while Cancel is shown, that is in edit mode. Otherwise the base class
    // ignores the key and it goes on to the parent.
    if (event->key() == Qt::Key_Escape && _cancelButton->isVisible()) {
        onCancelButtonPressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvane
