<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Main</name>
    <message>
        <source>Corvane cannot start</source>
        <translation>Corvane kann nicht starten</translation>
    </message>
    <message>
        <source>Secure storage unavailable</source>
        <translation>Sicherer Speicher nicht verfügbar</translation>
    </message>
    <message>
        <source>Secure storage is unavailable, so Corvane cannot keep you signed in. A keyring service (GNOME Keyring or KWallet) is needed to stay signed in.

%1</source>
        <translation>Der sichere Speicher ist nicht verfügbar, daher kann Corvane Sie nicht angemeldet lassen. Um angemeldet zu bleiben, wird ein Schlüsselbunddienst (GNOME Keyring oder KWallet) benötigt.

%1</translation>
    </message>
    <message>
        <source>Corvane is already running but does not answer.</source>
        <translation>Corvane läuft bereits, antwortet aber nicht.</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Email and Username already exists</source>
        <translation>E-Mail-Adresse und Anzeigename sind bereits vergeben</translation>
    </message>
    <message>
        <source>Email already exists</source>
        <translation>E-Mail-Adresse ist bereits vergeben</translation>
    </message>
    <message>
        <source>Username already exists</source>
        <translation>Anzeigename ist bereits vergeben</translation>
    </message>
    <message>
        <source>Failed to log in</source>
        <translation>Anmeldung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Invalid credentials</source>
        <translation>Ungültige Anmeldedaten</translation>
    </message>
    <message>
        <source>Not authorized</source>
        <translation>Nicht berechtigt</translation>
    </message>
    <message>
        <source>Failed to sign up</source>
        <translation>Registrierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>Passwort konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>1 session could not be signed out</source>
        <translation>1 Sitzung konnte nicht abgemeldet werden</translation>
    </message>
    <message numerus="yes">
        <source>%n sessions could not be signed out</source>
        <translation>
            <numerusform>%n Sitzung konnte nicht abgemeldet werden</numerusform>
            <numerusform>%n Sitzungen konnten nicht abgemeldet werden</numerusform>
        </translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Passwort erfolgreich geändert</translation>
    </message>
    <message>
        <source>Password change failed</source>
        <translation>Passwortänderung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Could not save the name settings</source>
        <translation>Die Namenseinstellungen konnten nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Authentication Failure</source>
        <translation>Authentifizierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Please fill out all fields</source>
        <translation>Bitte füllen Sie alle Felder aus</translation>
    </message>
    <message>
        <source>Sign Up Failure</source>
        <translation>Fehler bei der Registrierung</translation>
    </message>
    <message>
        <source>Failed to verify email</source>
        <translation>E-Mail-Adresse konnte nicht bestätigt werden</translation>
    </message>
    <message>
        <source>Verification Failure</source>
        <translation>Bestätigung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Could not delete the session.</source>
        <translation>Die Sitzung konnte nicht gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>RelativeTime</name>
    <message>
        <source>a second ago</source>
        <translation>vor einer Sekunde</translation>
    </message>
    <message>
        <source>a second from now</source>
        <translation>in einer Sekunde</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds ago</source>
        <translation>
            <numerusform>vor %n Sekunde</numerusform>
            <numerusform>vor %n Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n seconds from now</source>
        <translation>
            <numerusform>in %n Sekunde</numerusform>
            <numerusform>in %n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>a minute ago</source>
        <translation>vor einer Minute</translation>
    </message>
    <message>
        <source>a minute from now</source>
        <translation>in einer Minute</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>vor %n Minute</numerusform>
            <numerusform>vor %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes from now</source>
        <translation>
            <numerusform>in %n Minute</numerusform>
            <numerusform>in %n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>an hour ago</source>
        <translation>vor einer Stunde</translation>
    </message>
    <message>
        <source>an hour from now</source>
        <translation>in einer Stunde</translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours from now</source>
        <translation>
            <numerusform>in %n Stunde</numerusform>
            <numerusform>in %n Stunden</numerusform>
        </translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>morgen</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days from now</source>
        <translation>
            <numerusform>in %n Tag</numerusform>
            <numerusform>in %n Tagen</numerusform>
        </translation>
    </message>
    <message>
        <source>a week ago</source>
        <translation>vor einer Woche</translation>
    </message>
    <message>
        <source>a week from now</source>
        <translation>in einer Woche</translation>
    </message>
    <message numerus="yes">
        <source>%n weeks ago</source>
        <translation>
            <numerusform>vor %n Woche</numerusform>
            <numerusform>vor %n Wochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n weeks from now</source>
        <translation>
            <numerusform>in %n Woche</numerusform>
            <numerusform>in %n Wochen</numerusform>
        </translation>
    </message>
    <message>
        <source>a month ago</source>
        <translation>vor einem Monat</translation>
    </message>
    <message>
        <source>a month from now</source>
        <translation>in einem Monat</translation>
    </message>
    <message numerus="yes">
        <source>%n months ago</source>
        <translation>
            <numerusform>vor %n Monat</numerusform>
            <numerusform>vor %n Monaten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months from now</source>
        <translation>
            <numerusform>in %n Monat</numerusform>
            <numerusform>in %n Monaten</numerusform>
        </translation>
    </message>
    <message>
        <source>a year ago</source>
        <translation>vor einem Jahr</translation>
    </message>
    <message>
        <source>a year from now</source>
        <translation>in einem Jahr</translation>
    </message>
    <message numerus="yes">
        <source>%n years ago</source>
        <translation>
            <numerusform>vor %n Jahr</numerusform>
            <numerusform>vor %n Jahren</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n years from now</source>
        <translation>
            <numerusform>in %n Jahr</numerusform>
            <numerusform>in %n Jahren</numerusform>
        </translation>
    </message>
    <message>
        <source>now</source>
        <translation>gerade eben</translation>
    </message>
</context>
<context>
    <name>Router</name>
    <message>
        <source>page not found: %1</source>
        <translation>Seite nicht gefunden: %1</translation>
    </message>
</context>
<context>
    <name>SessionTexts</name>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>%1 (Current Session)</source>
        <translation>%1 (aktuelle Sitzung)</translation>
    </message>
</context>
<context>
    <name>Validation</name>
    <message>
        <source>%1 cannot be empty</source>
        <translation>%1 darf nicht leer sein</translation>
    </message>
    <message>
        <source>%1 is too long</source>
        <translation>%1 ist zu lang</translation>
    </message>
    <message>
        <source>%1 must be at least 8 characters</source>
        <translation>%1 muss mindestens 8 Zeichen lang sein</translation>
    </message>
    <message>
        <source>%1 must be at most 128 characters</source>
        <translation>%1 darf höchstens 128 Zeichen lang sein</translation>
    </message>
    <message>
        <source>%1 must contain at least one lowercase letter</source>
        <translation>%1 muss mindestens einen Kleinbuchstaben enthalten</translation>
    </message>
    <message>
        <source>%1 must contain at least one uppercase letter</source>
        <translation>%1 muss mindestens einen Großbuchstaben enthalten</translation>
    </message>
    <message>
        <source>%1 must contain at least one digit</source>
        <translation>%1 muss mindestens eine Ziffer enthalten</translation>
    </message>
    <message>
        <source>Email can&apos;t be empty</source>
        <translation>E-Mail-Adresse darf nicht leer sein</translation>
    </message>
    <message>
        <source>Password confirm can&apos;t be empty</source>
        <translation>Passwortbestätigung darf nicht leer sein</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match</source>
        <translation>Die Passwörter stimmen nicht überein</translation>
    </message>
    <message>
        <source>Email is invalid</source>
        <translation>E-Mail-Adresse ist ungültig</translation>
    </message>
    <message>
        <source>Email is already in use</source>
        <translation>E-Mail-Adresse ist bereits vergeben</translation>
    </message>
    <message>
        <source>Display Name cannot be empty</source>
        <translation>Anzeigename darf nicht leer sein</translation>
    </message>
    <message>
        <source>Display Name is too long</source>
        <translation>Anzeigename ist zu lang</translation>
    </message>
    <message>
        <source>Display Name is already in use</source>
        <translation>Anzeigename ist bereits vergeben</translation>
    </message>
    <message>
        <source>Verification Token cannot be empty</source>
        <translation>Bestätigungscode darf nicht leer sein</translation>
    </message>
    <message>
        <source>Confirm Password does not match with the new password</source>
        <translation>Die Bestätigung stimmt nicht mit dem neuen Passwort überein</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Passwort bestätigen</translation>
    </message>
</context>
<context>
    <name>corvane::AccountSettingsPage</name>
    <message>
        <source>Quillet - Account Settings</source>
        <translation>Quillet – Kontoeinstellungen</translation>
    </message>
</context>
<context>
    <name>corvane::AuthSessionList</name>
    <message>
        <source>Delete Session</source>
        <translation>Sitzung löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this session? You will be logged out on this device.</source>
        <translation>Möchten Sie diese Sitzung wirklich löschen? Sie werden auf diesem Gerät abgemeldet.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this session? You will be logged out on the device that is using this session.</source>
        <translation>Möchten Sie diese Sitzung wirklich löschen? Sie werden auf dem Gerät abgemeldet, das diese Sitzung verwendet.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
    <message>
        <source>Authenticated Sessions</source>
        <translation>Angemeldete Sitzungen</translation>
    </message>
    <message>
        <source>Delete session</source>
        <translation>Sitzung löschen</translation>
    </message>
</context>
<context>
    <name>corvane::AuthSessionListModel</name>
    <message>
        <source>%1, last used %2</source>
        <translation>%1, zuletzt verwendet %2</translation>
    </message>
</context>
<context>
    <name>corvane::ChangePasswordDialog</name>
    <message>
        <source>Change Password</source>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <source>Current Password</source>
        <translation>Aktuelles Passwort</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Passwort bestätigen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>corvane::CircularProgressIndicator</name>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
</context>
<context>
    <name>corvane::ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>corvane::ConnectionBanner</name>
    <message>
        <source>Cannot reach the service. You are still signed in on this computer.</source>
        <translation>Der Dienst ist nicht erreichbar. Sie sind auf diesem Computer weiterhin angemeldet.</translation>
    </message>
    <message>
        <source>Cannot reach the service.</source>
        <translation>Der Dienst ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>The service&apos;s certificate is not trusted.</source>
        <translation>Das Zertifikat des Dienstes ist nicht vertrauenswürdig.</translation>
    </message>
    <message>
        <source>The proxy refused the connection.</source>
        <translation>Der Proxy hat die Verbindung abgelehnt.</translation>
    </message>
</context>
<context>
    <name>corvane::DashboardPage</name>
    <message>
        <source>%1 - Dashboard</source>
        <translation>%1 – Übersicht</translation>
    </message>
    <message>
        <source>UserID: %1</source>
        <translation>Benutzer-ID: %1</translation>
    </message>
</context>
<context>
    <name>corvane::EditableListTile</name>
    <message>
        <source>Edit %1</source>
        <translation>%1 bearbeiten</translation>
    </message>
</context>
<context>
    <name>corvane::IdleWarning</name>
    <message numerus="yes">
        <source>You will be signed out in %n seconds because this computer has been idle.</source>
        <translation>
            <numerusform>Sie werden in %n Sekunde abgemeldet, weil dieser Computer nicht benutzt wurde.</numerusform>
            <numerusform>Sie werden in %n Sekunden abgemeldet, weil dieser Computer nicht benutzt wurde.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stay signed in</source>
        <translation>Angemeldet bleiben</translation>
    </message>
</context>
<context>
    <name>corvane::LoginForm</name>
    <message>
        <source>Email</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Verify Email</source>
        <translation>E-Mail bestätigen</translation>
    </message>
    <message>
        <source>invalid email</source>
        <translation>Ungültige E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>corvane::LoginPage</name>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>You were signed out because this computer was idle.</source>
        <translation>Sie wurden abgemeldet, weil dieser Computer nicht benutzt wurde.</translation>
    </message>
    <message>
        <source>You were signed out because the screen was locked.</source>
        <translation>Sie wurden abgemeldet, weil der Bildschirm gesperrt wurde.</translation>
    </message>
    <message>
        <source>You were signed out because the service could not be reached.</source>
        <translation>Sie wurden abgemeldet, weil der Dienst nicht erreichbar war.</translation>
    </message>
    <message>
        <source>You were signed out because the service refused the session.</source>
        <translation>Sie wurden abgemeldet, weil der Dienst die Sitzung abgelehnt hat.</translation>
    </message>
    <message>
        <source>The keychain did not answer.</source>
        <translation>Der Schlüsselbund hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>The keychain is waiting for you to allow access.</source>
        <translation>Der Schlüsselbund wartet darauf, dass Sie den Zugriff erlauben.</translation>
    </message>
    <message>
        <source>Your sign-in could not be kept in the keychain.</source>
        <translation>Ihre Anmeldung konnte nicht im Schlüsselbund gespeichert werden.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
</context>
<context>
    <name>corvane::NameSettings</name>
    <message>
        <source>Display Name</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Name Settings</source>
        <translation>Namenseinstellungen</translation>
    </message>
    <message>
        <source>Edit name settings</source>
        <translation>Namenseinstellungen bearbeiten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save Name Settings</source>
        <translation>Namenseinstellungen speichern</translation>
    </message>
    <message>
        <source>Are you sure you want to save the name settings?</source>
        <translation>Möchten Sie die Namenseinstellungen wirklich speichern?</translation>
    </message>
</context>
<context>
    <name>corvane::ProfileSettingsCard</name>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail-Adresse</translation>
    </message>
</context>
<context>
    <name>corvane::ProxyLoginDialog</name>
    <message>
        <source>Proxy Login</source>
        <translation>Proxy-Anmeldung</translation>
    </message>
    <message>
        <source>The proxy %1 asks for a login.</source>
        <translation>Der Proxy %1 verlangt eine Anmeldung.</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>corvane::Scaffold</name>
    <message>
        <source>Open navigation menu</source>
        <translation>Navigationsmenü öffnen</translation>
    </message>
</context>
<context>
    <name>corvane::SecuritySettingsCard</name>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Authenticated Sessions</source>
        <translation>Angemeldete Sitzungen</translation>
    </message>
    <message>
        <source>Sign out all other sessions</source>
        <translation>Alle anderen Sitzungen abmelden</translation>
    </message>
    <message>
        <source>Refresh sessions</source>
        <translation>Sitzungen aktualisieren</translation>
    </message>
    <message>
        <source>Sign Out Other Sessions</source>
        <translation>Andere Sitzungen abmelden</translation>
    </message>
    <message>
        <source>Are you sure you want to sign out every other session? Only this device stays signed in.</source>
        <translation>Möchten Sie wirklich alle anderen Sitzungen abmelden? Nur dieses Gerät bleibt angemeldet.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Abmelden</translation>
    </message>
</context>
<context>
    <name>corvane::SignUpForm</name>
    <message>
        <source>%1 availability could not be checked</source>
        <translation>Die Verfügbarkeit von „%1“ konnte nicht geprüft werden</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Passwort bestätigen</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
</context>
<context>
    <name>corvane::SignUpPage</name>
    <message>
        <source>Sign Up</source>
        <translation>Registrieren</translation>
    </message>
</context>
<context>
    <name>corvane::SignUpSuccessScreen</name>
    <message>
        <source>Sign up success!</source>
        <translation>Registrierung erfolgreich!</translation>
    </message>
    <message>
        <source>Please check your email for confirmation.</source>
        <translation>Bitte prüfen Sie Ihr E-Mail-Postfach auf die Bestätigungsnachricht.</translation>
    </message>
    <message>
        <source>Go to Login</source>
        <translation>Zur Anmeldung</translation>
    </message>
</context>
<context>
    <name>corvane::SignedInPage</name>
    <message>
        <source>Account settings</source>
        <translation>Kontoeinstellungen</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Not Yet implemented</source>
        <translation>Noch nicht verfügbar</translation>
    </message>
    <message>
        <source>Signed in as %1</source>
        <translation>Angemeldet als %1</translation>
    </message>
</context>
<context>
    <name>corvane::TextField</name>
    <message>
        <source>Caps Lock is on</source>
        <translation>Feststelltaste ist aktiv</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Passwort verbergen</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort anzeigen</translation>
    </message>
    <message>
        <source>%1: checking</source>
        <translation>%1: wird geprüft</translation>
    </message>
</context>
<context>
    <name>corvane::UpdateAnnouncement</name>
    <message>
        <source>Corvane %1 is available. You have version %2.</source>
        <translation>Corvane %1 ist verfügbar. Sie verwenden Version %2.</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Aktualisierung verfügbar</translation>
    </message>
    <message>
        <source>Open download page</source>
        <translation>Downloadseite öffnen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Download page: %1</source>
        <translation>Download-Seite: %1</translation>
    </message>
</context>
<context>
    <name>corvane::VerifyEmailForm</name>
    <message>
        <source>Token</source>
        <translation>Bestätigungscode</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Registrieren</translation>
    </message>
</context>
<context>
    <name>corvane::VerifyEmailPage</name>
    <message>
        <source>Verify Email</source>
        <translation>E-Mail bestätigen</translation>
    </message>
</context>
</TS>
