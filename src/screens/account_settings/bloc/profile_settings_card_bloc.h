#pragma once

#include "domain/repositories/user_repository.h"
#include "platform/bloc.h"
#include "screens/account_settings/bloc/profile_settings_card_event.h"
#include "screens/account_settings/bloc/profile_settings_card_state.h"
#include "screens/authentication/bloc/authentication_bloc.h"

namespace corvane {

// Edits the signed-in user's display, first and last name. Starts from the user signed in when it
// is made and never follows later changes of that user.
class ProfileSettingsCardBloc : public Bloc<ProfileSettingsCardEvent, ProfileSettingsCardState> {
public:
    ProfileSettingsCardBloc(std::shared_ptr<AuthenticationBloc> authenticationBloc, UserRepository& userRepository);

protected:
    QCoro::Task<> handle(ProfileSettingsCardEvent event) override;
    Concurrency concurrencyOf(const ProfileSettingsCardEvent& event) const override;
    std::optional<Message> messageFor(const ProfileSettingsCardState& before, const ProfileSettingsCardState& after) const override;

private:
    void _onEditNameSettings();
    template <typename Change>
    void _onNameChanged(const Change& event);
    QCoro::Task<> _onSaveNameSettings();
    void _onCancelNameSettingsEditMode();
    ProfileSettingsCardState afterSave(const User& stored, const profile_settings_card_state::EditMode& sent) const;
    const profile_settings_card_state::EditMode& editMode(const char* errorOutside) const;

    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    UserRepository& _userRepository;
};

} // namespace corvane
