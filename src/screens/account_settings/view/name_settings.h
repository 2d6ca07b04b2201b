#pragma once

#include "platform/bloc.h"
#include "screens/account_settings/bloc/profile_settings_card_bloc.h"

#include <QWidget>

class QPushButton;
class QToolButton;

namespace corvane {

class BusyButton;
class TextField;

// The display, first and last name: shown read-only, edited after the edit button, saved after a
// confirmation.
class NameSettings : public QWidget {
    Q_OBJECT
public:
    static inline const QString editButtonKey = QStringLiteral("nameSettings_edit_button");
    static inline const QString saveButtonKey = QStringLiteral("nameSettings_save_button");
    static inline const QString savingIndicatorKey = QStringLiteral("nameSettings_progressIndicator");
    static inline const QString cancelButtonKey = QStringLiteral("nameSettings_cancel_button");
    static inline const QString displayNameInputKey = QStringLiteral("nameSettings_displayName_textField");
    static inline const QString firstNameInputKey = QStringLiteral("nameSettings_firstName_textField");
    static inline const QString lastNameInputKey = QStringLiteral("nameSettings_lastName_textField");

    NameSettings(std::shared_ptr<AuthenticationBloc> authenticationBloc, UserRepository& userRepository,
                 QWidget* parent = nullptr);

    const std::shared_ptr<ProfileSettingsCardBloc>& bloc() const { return _bloc.shared(); }

    // Whether the typed names differ from the saved ones; a name never saved differs from anything.
    static bool isFormChanged(const User& user, const NameInput& displayName, const NameInput& firstName,
                              const NameInput& lastName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* headerRow();
    TextField* inputField(const QString& label, const QString& key);
    void build(const ProfileSettingsCardState& state);
    bool enableSaveButton(const User& user, const NameInput& displayName, const NameInput& firstName,
                          const NameInput& lastName, bool isValid) const;
    QCoro::Task<> onSaveButtonPressed();
    void onCancelButtonPressed();
    void saveWhenEnabled();
    // Reports a change of a field's text as an edit, unless this view wrote it.
    template <typename Changed>
    void reportEdits(TextField* field);

    OwnedBloc<ProfileSettingsCardBloc> _bloc;
    Logger _log{"NameSettings"};
    QToolButton* _editButton = nullptr;
    BusyButton* _saveButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    TextField* _displayName = nullptr;
    TextField* _firstName = nullptr;
    TextField* _lastName = nullptr;
    SubmissionStatus _shownStatus = SubmissionStatus::initial;
    bool _showingState = false;
};

} // namespace corvane
