/*
 * Runs a card that shows a user's names and lets them be edited and saved. Its state is either
 * Initial, which holds just a user, or EditMode, which adds three name inputs to that user.
 * Editing can start from both; changing a name, saving and cancelling need EditMode and throw
 * outside it. A successful save goes through afterSave, which decides whether editing ends, and
 * then asks the shared authentication bloc to fetch the user again.
 */
#include "screens/account_settings/bloc/profile_settings_card_bloc.h"

#include "platform/exception.h"
#include "platform/overloaded.h"

namespace corvane {
namespace {

using namespace profile_settings_card_event;
using namespace profile_settings_card_state;

QString inputText(const NameInput& input) {
    return QStringLiteral("NameInput(value: %1, isPure: %2)")
        .arg(input.value(), input.isPure() ? QStringLiteral("true") : QStringLiteral("false"));
}

// A missing name starts as the "-" of absentName, the same text the card shows for it.
NameInput nameInputOf(const std::optional<QString>& name) { return NameInput::dirty(name.value_or(absentName())); }

bool allNamesValid(const EditMode& state) { return allValid(state.displayName, state.firstName, state.lastName); }

} // namespace

QString toString(const ProfileSettingsCardEvent& event) {
    return std::visit(Overloaded{
                          [](const EditNameSettings&) { return QStringLiteral("ProfileSettingsCardEvent.editNameSettings()"); },
                          [](const DisplayNameChanged& e) {
                              return QStringLiteral("ProfileSettingsCardEvent.displayNameChanged(displayName: %1)").arg(e.displayName);
                          },
                          [](const FirstNameChanged& e) {
                              return QStringLiteral("ProfileSettingsCardEvent.firstNameChanged(firstName: %1)").arg(e.firstName);
                          },
                          [](const LastNameChanged& e) {
                              return QStringLiteral("ProfileSettingsCardEvent.lastNameChanged(lastName: %1)").arg(e.lastName);
                          },
                          [](const SaveNameSettings&) { return QStringLiteral("ProfileSettingsCardEvent.saveNameSettings()"); },
                          [](const CancelNameSettingsEditMode&) {
                              return QStringLiteral("ProfileSettingsCardEvent.cancelNameSettingsEditMode()");
                          },
                      },
                      event);
}

// Inside this namespace the plain name toString finds this function and hides those of corvane
// from ordinary lookup, so they are called by their qualified name.
QString profile_settings_card_state::toString(const ProfileSettingsCardState& state) {
    return std::visit(Overloaded{
                          [](const Initial& s) {
                              return QStringLiteral("ProfileSettingsCardState.initial(user: %1)").arg(corvane::toString(s.user));
                          },
                          [](const EditMode& s) {
                              return QStringLiteral("ProfileSettingsCardState.editMode(user: %1, status: %2, displayName: %3, "
                                                    "firstName: %4, lastName: %5, isValid: %6, errorMessage: %7)")
                                  .arg(corvane::toString(s.user), corvane::toString(s.status), inputText(s.displayName),
                                       inputText(s.firstName), inputText(s.lastName),
                                       s.isValid ? QStringLiteral("true") : QStringLiteral("false"),
                                       s.errorMessage.value_or(QStringLiteral("null")));
                          },
                      },
                      state);
}

User placeholderUser() { return {absentName(), absentName(), std::nullopt, std::nullopt, std::nullopt}; }

// The reference points into the given state and ends with it, so a caller that goes on to emit has
// to copy the user first.
const User& userOf(const ProfileSettingsCardState& state) {
    // The return type is spelled out: with a plain auto the lambda would return a copy, and the
    // caller would get a reference to a temporary.
    return std::visit([](const auto& s) -> const User& { return s.user; }, state);
}

namespace {

// Any state other than Authenticated gives the placeholder, so the card has a user to show from
// the start.
User signedInUser(const AuthenticationState& state) {
    if (const auto* authenticated = std::get_if<authentication_state::Authenticated>(&state))
        return authenticated->user;
    return placeholderUser();
}

} // namespace

// authenticationBloc must not be null, as its state is read at once. The base is initialised
// before the members, so that read comes before the pointer is moved away.
ProfileSettingsCardBloc::ProfileSettingsCardBloc(std::shared_ptr<AuthenticationBloc> authenticationBloc,
                                                 UserRepository& userRepository)
    : Bloc(Initial{signedInUser(authenticationBloc->state())}, "ProfileSettingsCardBloc"),
      _authenticationBloc(std::move(authenticationBloc)), _userRepository(userRepository) {}

// Only the save waits for anything. The other handlers go through runAtOnce with lambdas that
// refer to the event, so they must finish before this function returns and the event is gone.
QCoro::Task<> ProfileSettingsCardBloc::handle(ProfileSettingsCardEvent event) {
    return std::visit(Overloaded{
                          [this](const EditNameSettings&) { return runAtOnce([&] { _onEditNameSettings(); }); },
                          [this](const DisplayNameChanged& e) { return runAtOnce([&] { _onNameChanged(e); }); },
                          [this](const FirstNameChanged& e) { return runAtOnce([&] { _onNameChanged(e); }); },
                          [this](const LastNameChanged& e) { return runAtOnce([&] { _onNameChanged(e); }); },
                          [this](const SaveNameSettings&) { return _onSaveNameSettings(); },
                          [this](const CancelNameSettingsEditMode&) { return runAtOnce([&] { _onCancelNameSettingsEditMode(); }); },
                      },
                      event);
}

// Gives the state as EditMode or throws with the caller's text. The reference points into the
// current state, which the next emit replaces, so the callers copy what they need from it.
const EditMode& ProfileSettingsCardBloc::editMode(const char* errorOutside) const {
    const auto* editing = std::get_if<EditMode>(&state());
    if (!editing)
        throw Exception(QString::fromLatin1(errorOutside));
    return *editing;
}

// One confirmed save at a time: a second one would send the same names again.
Concurrency ProfileSettingsCardBloc::concurrencyOf(const ProfileSettingsCardEvent& event) const {
    return std::holds_alternative<SaveNameSettings>(event) ? Concurrency::ignoreWhileBusy : Concurrency::concurrent;
}

void ProfileSettingsCardBloc::_onEditNameSettings() {
    // Taken from either state. When already in EditMode, this starts over from the saved names and
    // drops what was typed.
    const User user = userOf(state());
    log().info(QStringLiteral("Editing name settings"));
    // The empty braces stand for the FormStatus base, which comes before the members in aggregate
    // initialisation.
    EditMode editing{{}, user, nameInputOf(user.displayName), nameInputOf(user.firstName), nameInputOf(user.lastName)};
    // Worked out at once, so that a save without any typing is judged by the names it starts with.
    editing.isValid = allNamesValid(editing);
    emit(std::move(editing));
    log().info(QStringLiteral("State: ") + toString(state()));
}

// One body for the three name events: the event's type picks the input to replace at compile time.
// The last branch takes whatever type is left and reads its lastName, so a further kind of event
// needs a branch of its own.
template <typename Change>
void ProfileSettingsCardBloc::_onNameChanged(const Change& event) {
    EditMode next = editMode("Can't change display name when not in edit mode");
    if constexpr (std::is_same_v<Change, DisplayNameChanged>)
        next.displayName = NameInput::dirty(event.displayName);
    else if constexpr (std::is_same_v<Change, FirstNameChanged>)
        next.firstName = NameInput::dirty(event.firstName);
    else
        next.lastName = NameInput::dirty(event.lastName);
    // Typing during a save does not stop it; the card keeps showing it as running.
    if (next.status != SubmissionStatus::inProgress)
        next.status = SubmissionStatus::initial;
    // All three inputs count, so one invalid name blocks the save even while another is being
    // corrected.
    next.isValid = allNamesValid(next);
    emit(std::move(next));
}

QCoro::Task<> ProfileSettingsCardBloc::_onSaveNameSettings() {
    // A copy, not a reference: the state changes during the wait, and afterSave needs the names as
    // they were sent to compare them with those typed since.
    const EditMode editing = editMode("Can't save when not in edit mode");
    // Starts from the saved user, so the fields other than the three names keep their values.
    User edited = editing.user;
    edited.displayName = editing.displayName.value();
    edited.firstName = editing.firstName.value();
    edited.lastName = editing.lastName.value();
    if (!editing.isValid)
        co_return;
    // Shown as running, which also clears the last failure so that a failure of this try is told again.
    EditMode saving = editing;
    saving.status = SubmissionStatus::inProgress;
    saving.errorMessage.reset();
    emit(std::move(saving));
    try {
        auto updating = _userRepository.updateUser(edited.toUpdateDto());
        // The user that the repository returns, not the edited one, is what the card goes on with.
        const User stored = co_await std::move(updating);
        emit(afterSave(stored, editing));
        _authenticationBloc->add(FetchUserAfterUpdate{});
    } catch (const std::exception& error) {
        log().shout(QStringLiteral("error while updating user: ") + describe(error));
        // Not shown as saved: the typed names stay in edit mode for another try.
        if (const auto* stillEditing = std::get_if<EditMode>(&state())) {
            // Built from the current state rather than from the copy that was sent, so names typed
            // during the save survive its failure. After a cancel there may be no EditMode left,
            // and the failure is then only logged.
            EditMode failed = *stillEditing;
            failed.status = SubmissionStatus::failure;
            failed.errorMessage = QStringLiteral(QT_TRANSLATE_NOOP("Message", "Could not save the name settings"));
            emit(std::move(failed));
        }
    }
}

// Names typed while the save ran were not sent: they stay in edit mode, compared with what is now stored.
ProfileSettingsCardState ProfileSettingsCardBloc::afterSave(const User& stored, const EditMode& sent) const {
    // Editing ends if it was cancelled meanwhile or if all three names still equal the sent ones.
    // If "Ann" was sent and the field reads "Anna" when the answer comes, the card stays in
    // EditMode with "Anna" in the input and the stored user behind it.
    const auto* editing = std::get_if<EditMode>(&state());
    if (!editing || (editing->displayName.value() == sent.displayName.value() && editing->firstName.value() == sent.firstName.value() &&
                     editing->lastName.value() == sent.lastName.value()))
        return Initial{stored};
    EditMode newer = *editing;
    newer.user = stored;
    newer.status = SubmissionStatus::initial;
    newer.errorMessage.reset();
    return newer;
}

// Returns to the saved user and drops the typed names. A save already under way is not stopped
// here: if it succeeds, afterSave replaces this state with the stored user.
void ProfileSettingsCardBloc::_onCancelNameSettingsEditMode() {
    emit(Initial{editMode("User not loaded").user});
    log().info(QStringLiteral("Cancelled name settings edit mode"));
    log().info(QStringLiteral("State: ") + toString(state()));
}

std::optional<Message> ProfileSettingsCardBloc::messageFor(const ProfileSettingsCardState&, const ProfileSettingsCardState& after) const {
    const auto* editing = std::get_if<profile_settings_card_state::EditMode>(&after);
    // Typing after a failure resets the status but leaves errorMessage set, so the text alone is
    // not enough to go by: the old failure would be told again with each keystroke.
    if (!editing || editing->status != SubmissionStatus::failure || !editing->errorMessage)
        return std::nullopt;
    return Message{*editing->errorMessage};
}

} // namespace corvane
