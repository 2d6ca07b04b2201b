<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Main</name>
    <message>
        <source>Corvane cannot start</source>
        <translation>Corvane ne peut pas démarrer</translation>
    </message>
    <message>
        <source>Secure storage unavailable</source>
        <translation>Stockage sécurisé indisponible</translation>
    </message>
    <message>
        <source>Secure storage is unavailable, so Corvane cannot keep you signed in. A keyring service (GNOME Keyring or KWallet) is needed to stay signed in.

%1</source>
        <translation>Le stockage sécurisé est indisponible, Corvane ne peut donc pas vous garder connecté. Un service de trousseau de clés (GNOME Keyring ou KWallet) est nécessaire pour rester connecté.

%1</translation>
    </message>
    <message>
        <source>Corvane is already running but does not answer.</source>
        <translation>Corvane est déjà en cours d’exécution mais ne répond pas.</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Email and Username already exists</source>
        <translation>L’adresse e-mail et le nom d’affichage sont déjà utilisés</translation>
    </message>
    <message>
        <source>Email already exists</source>
        <translation>L’adresse e-mail est déjà utilisée</translation>
    </message>
    <message>
        <source>Username already exists</source>
        <translation>Le nom d’affichage est déjà utilisé</translation>
    </message>
    <message>
        <source>Failed to log in</source>
        <translation>Échec de la connexion</translation>
    </message>
    <message>
        <source>Invalid credentials</source>
        <translation>Identifiants non valides</translation>
    </message>
    <message>
        <source>Not authorized</source>
        <translation>Non autorisé</translation>
    </message>
    <message>
        <source>Failed to sign up</source>
        <translation>Échec de l’inscription</translation>
    </message>
    <message>
        <source>Failed to change password</source>
        <translation>Impossible de modifier le mot de passe</translation>
    </message>
    <message>
        <source>1 session could not be signed out</source>
        <translation>1 session n’a pas pu être déconnectée</translation>
    </message>
    <message numerus="yes">
        <source>%n sessions could not be signed out</source>
        <translation>
            <numerusform>%n session n’a pas pu être déconnectée</numerusform>
            <numerusform>%n sessions n’ont pas pu être déconnectées</numerusform>
        </translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>Mot de passe modifié avec succès</translation>
    </message>
    <message>
        <source>Password change failed</source>
        <translation>Échec de la modification du mot de passe</translation>
    </message>
    <message>
        <source>Could not save the name settings</source>
        <translation>Impossible d’enregistrer les paramètres de nom</translation>
    </message>
    <message>
        <source>Authentication Failure</source>
        <translation>Échec de l’authentification</translation>
    </message>
    <message>
        <source>Please fill out all fields</source>
        <translation>Veuillez remplir tous les champs</translation>
    </message>
    <message>
        <source>Sign Up Failure</source>
        <translation>Erreur lors de l’inscription</translation>
    </message>
    <message>
        <source>Failed to verify email</source>
        <translation>Impossible de vérifier l’adresse e-mail</translation>
    </message>
    <message>
        <source>Verification Failure</source>
        <translation>Échec de la vérification</translation>
    </message>
    <message>
        <source>Could not delete the session.</source>
        <translation>Impossible de supprimer la session.</translation>
    </message>
</context>
<context>
    <name>RelativeTime</name>
    <message>
        <source>a second ago</source>
        <translation>il y a une seconde</translation>
    </message>
    <message>
        <source>a second from now</source>
        <translation>dans une seconde</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds ago</source>
        <translation>
            <numerusform>il y a %n seconde</numerusform>
            <numerusform>il y a %n secondes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n seconds from now</source>
        <translation>
            <numerusform>dans %n seconde</numerusform>
            <numerusform>dans %n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>a minute ago</source>
        <translation>il y a une minute</translation>
    </message>
    <message>
        <source>a minute from now</source>
        <translation>dans une minute</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>il y a %n minute</numerusform>
            <numerusform>il y a %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes from now</source>
        <translation>
            <numerusform>dans %n minute</numerusform>
            <numerusform>dans %n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>an hour ago</source>
        <translation>il y a une heure</translation>
    </message>
    <message>
        <source>an hour from now</source>
        <translation>dans une heure</translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>il y a %n heure</numerusform>
            <numerusform>il y a %n heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours from now</source>
        <translation>
            <numerusform>dans %n heure</numerusform>
            <numerusform>dans %n heures</numerusform>
        </translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>hier</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>demain</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>il y a %n jour</numerusform>
            <numerusform>il y a %n jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days from now</source>
        <translation>
            <numerusform>dans %n jour</numerusform>
            <numerusform>dans %n jours</numerusform>
        </translation>
    </message>
    <message>
        <source>a week ago</source>
        <translation>il y a une semaine</translation>
    </message>
    <message>
        <source>a week from now</source>
        <translation>dans une semaine</translation>
    </message>
    <message numerus="yes">
        <source>%n weeks ago</source>
        <translation>
            <numerusform>il y a %n semaine</numerusform>
            <numerusform>il y a %n semaines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n weeks from now</source>
        <translation>
            <numerusform>dans %n semaine</numerusform>
            <numerusform>dans %n semaines</numerusform>
        </translation>
    </message>
    <message>
        <source>a month ago</source>
        <translation>il y a un mois</translation>
    </message>
    <message>
        <source>a month from now</source>
        <translation>dans un mois</translation>
    </message>
    <message numerus="yes">
        <source>%n months ago</source>
        <translation>
            <numerusform>il y a %n mois</numerusform>
            <numerusform>il y a %n mois</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months from now</source>
        <translation>
            <numerusform>dans %n mois</numerusform>
            <numerusform>dans %n mois</numerusform>
        </translation>
    </message>
    <message>
        <source>a year ago</source>
        <translation>il y a un an</translation>
    </message>
    <message>
        <source>a year from now</source>
        <translation>dans un an</translation>
    </message>
    <message numerus="yes">
        <source>%n years ago</source>
        <translation>
            <numerusform>il y a %n an</numerusform>
            <numerusform>il y a %n ans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n years from now</source>
        <translation>
            <numerusform>dans %n an</numerusform>
            <numerusform>dans %n ans</numerusform>
        </translation>
    </message>
    <message>
        <source>now</source>
        <translation>à l’instant</translation>
    </message>
</context>
<context>
    <name>Router</name>
    <message>
        <source>page not found: %1</source>
        <translation>Page introuvable&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>SessionTexts</name>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
    <message>
        <source>%1 (Current Session)</source>
        <translation>%1 (session actuelle)</translation>
    </message>
</context>
<context>
    <name>Validation</name>
    <message>
        <source>%1 cannot be empty</source>
        <translation>Le champ «&#xa0;%1&#xa0;» ne peut pas être vide</translation>
    </message>
    <message>
        <source>%1 is too long</source>
        <translation>Le champ «&#xa0;%1&#xa0;» est trop long</translation>
    </message>
    <message>
        <source>%1 must be at least 8 characters</source>
        <translation>Le champ «&#xa0;%1&#xa0;» doit contenir au moins 8 caractères</translation>
    </message>
    <message>
        <source>%1 must be at most 128 characters</source>
        <translation>Le champ «&#xa0;%1&#xa0;» ne doit pas dépasser 128 caractères</translation>
    </message>
    <message>
        <source>%1 must contain at least one lowercase letter</source>
        <translation>Le champ «&#xa0;%1&#xa0;» doit contenir au moins une lettre minuscule</translation>
    </message>
    <message>
        <source>%1 must contain at least one uppercase letter</source>
        <translation>Le champ «&#xa0;%1&#xa0;» doit contenir au moins une lettre majuscule</translation>
    </message>
    <message>
        <source>%1 must contain at least one digit</source>
        <translation>Le champ «&#xa0;%1&#xa0;» doit contenir au moins un chiffre</translation>
    </message>
    <message>
        <source>Email can&apos;t be empty</source>
        <translation>L’adresse e-mail ne peut pas être vide</translation>
    </message>
    <message>
        <source>Password confirm can&apos;t be empty</source>
        <translation>La confirmation du mot de passe ne peut pas être vide</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match</source>
        <translation>Les mots de passe ne correspondent pas</translation>
    </message>
    <message>
        <source>Email is invalid</source>
        <translation>L’adresse e-mail n’est pas valide</translation>
    </message>
    <message>
        <source>Email is already in use</source>
        <translation>L’adresse e-mail est déjà utilisée</translation>
    </message>
    <message>
        <source>Display Name cannot be empty</source>
        <translation>Le nom d’affichage ne peut pas être vide</translation>
    </message>
    <message>
        <source>Display Name is too long</source>
        <translation>Le nom d’affichage est trop long</translation>
    </message>
    <message>
        <source>Display Name is already in use</source>
        <translation>Le nom d’affichage est déjà utilisé</translation>
    </message>
    <message>
        <source>Verification Token cannot be empty</source>
        <translation>Le code de vérification ne peut pas être vide</translation>
    </message>
    <message>
        <source>Confirm Password does not match with the new password</source>
        <translation>La confirmation ne correspond pas au nouveau mot de passe</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmer le mot de passe</translation>
    </message>
</context>
<context>
    <name>corvane::AccountSettingsPage</name>
    <message>
        <source>Quillet - Account Settings</source>
        <translation>Quillet – Paramètres du compte</translation>
    </message>
</context>
<context>
    <name>corvane::AuthSessionList</name>
    <message>
        <source>Delete Session</source>
        <translation>Supprimer la session</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this session? You will be logged out on this device.</source>
        <translation>Voulez-vous vraiment supprimer cette session&#xa0;? Vous serez déconnecté sur cet appareil.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this session? You will be logged out on the device that is using this session.</source>
        <translation>Voulez-vous vraiment supprimer cette session&#xa0;? Vous serez déconnecté sur l’appareil qui utilise cette session.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
    <message>
        <source>Authenticated Sessions</source>
        <translation>Sessions authentifiées</translation>
    </message>
    <message>
        <source>Delete session</source>
        <translation>Supprimer la session</translation>
    </message>
</context>
<context>
    <name>corvane::AuthSessionListModel</name>
    <message>
        <source>%1, last used %2</source>
        <translation>%1, dernière utilisation %2</translation>
    </message>
</context>
<context>
    <name>corvane::ChangePasswordDialog</name>
    <message>
        <source>Change Password</source>
        <translation>Modifier le mot de passe</translation>
    </message>
    <message>
        <source>Current Password</source>
        <translation>Mot de passe actuel</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmer le mot de passe</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>corvane::CircularProgressIndicator</name>
    <message>
        <source>Loading</source>
        <translation>Chargement</translation>
    </message>
</context>
<context>
    <name>corvane::ConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>corvane::ConnectionBanner</name>
    <message>
        <source>Cannot reach the service. You are still signed in on this computer.</source>
        <translation>Le service est injoignable. Vous êtes toujours connecté sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Cannot reach the service.</source>
        <translation>Le service est injoignable.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>The service&apos;s certificate is not trusted.</source>
        <translation>Le certificat du service n’est pas digne de confiance.</translation>
    </message>
    <message>
        <source>The proxy refused the connection.</source>
        <translation>Le proxy a refusé la connexion.</translation>
    </message>
</context>
<context>
    <name>corvane::DashboardPage</name>
    <message>
        <source>%1 - Dashboard</source>
        <translation>%1 – Tableau de bord</translation>
    </message>
    <message>
        <source>UserID: %1</source>
        <translation>ID utilisateur&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>corvane::EditableListTile</name>
    <message>
        <source>Edit %1</source>
        <translation>Modifier «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>corvane::IdleWarning</name>
    <message numerus="yes">
        <source>You will be signed out in %n seconds because this computer has been idle.</source>
        <translation>
            <numerusform>Vous serez déconnecté dans %n seconde, car cet ordinateur est inactif.</numerusform>
            <numerusform>Vous serez déconnecté dans %n secondes, car cet ordinateur est inactif.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stay signed in</source>
        <translation>Rester connecté</translation>
    </message>
</context>
<context>
    <name>corvane::LoginForm</name>
    <message>
        <source>Email</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>S’inscrire</translation>
    </message>
    <message>
        <source>Verify Email</source>
        <translation>Vérifier l’e-mail</translation>
    </message>
    <message>
        <source>invalid email</source>
        <translation>Adresse e-mail non valide</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>password</source>
        <translation>mot de passe</translation>
    </message>
</context>
<context>
    <name>corvane::LoginPage</name>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>You were signed out because this computer was idle.</source>
        <translation>Vous avez été déconnecté, car cet ordinateur était inactif.</translation>
    </message>
    <message>
        <source>You were signed out because the screen was locked.</source>
        <translation>Vous avez été déconnecté, car l’écran a été verrouillé.</translation>
    </message>
    <message>
        <source>You were signed out because the service could not be reached.</source>
        <translation>Vous avez été déconnecté, car le service était injoignable.</translation>
    </message>
    <message>
        <source>You were signed out because the service refused the session.</source>
        <translation>Vous avez été déconnecté, car le service a refusé la session.</translation>
    </message>
    <message>
        <source>The keychain did not answer.</source>
        <translation>Le trousseau n’a pas répondu.</translation>
    </message>
    <message>
        <source>The keychain is waiting for you to allow access.</source>
        <translation>Le trousseau attend que vous autorisiez l’accès.</translation>
    </message>
    <message>
        <source>Your sign-in could not be kept in the keychain.</source>
        <translation>Votre connexion n’a pas pu être conservée dans le trousseau.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>corvane::NameSettings</name>
    <message>
        <source>Display Name</source>
        <translation>Nom d’affichage</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Name Settings</source>
        <translation>Paramètres de nom</translation>
    </message>
    <message>
        <source>Edit name settings</source>
        <translation>Modifier les paramètres de nom</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save Name Settings</source>
        <translation>Enregistrer les paramètres de nom</translation>
    </message>
    <message>
        <source>Are you sure you want to save the name settings?</source>
        <translation>Voulez-vous vraiment enregistrer les paramètres de nom&#xa0;?</translation>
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
        <translation>Adresse e-mail</translation>
    </message>
</context>
<context>
    <name>corvane::ProxyLoginDialog</name>
    <message>
        <source>Proxy Login</source>
        <translation>Connexion au proxy</translation>
    </message>
    <message>
        <source>The proxy %1 asks for a login.</source>
        <translation>Le proxy %1 demande une connexion.</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nom d’utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Se connecter</translation>
    </message>
</context>
<context>
    <name>corvane::Scaffold</name>
    <message>
        <source>Open navigation menu</source>
        <translation>Ouvrir le menu de navigation</translation>
    </message>
</context>
<context>
    <name>corvane::SecuritySettingsCard</name>
    <message>
        <source>Security</source>
        <translation>Sécurité</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Authenticated Sessions</source>
        <translation>Sessions authentifiées</translation>
    </message>
    <message>
        <source>Sign out all other sessions</source>
        <translation>Déconnecter toutes les autres sessions</translation>
    </message>
    <message>
        <source>Refresh sessions</source>
        <translation>Actualiser les sessions</translation>
    </message>
    <message>
        <source>Sign Out Other Sessions</source>
        <translation>Déconnecter les autres sessions</translation>
    </message>
    <message>
        <source>Are you sure you want to sign out every other session? Only this device stays signed in.</source>
        <translation>Voulez-vous vraiment déconnecter toutes les autres sessions&#xa0;? Seul cet appareil restera connecté.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Déconnecter</translation>
    </message>
</context>
<context>
    <name>corvane::SignUpForm</name>
    <message>
        <source>%1 availability could not be checked</source>
        <translation>Impossible de vérifier la disponibilité de «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>Nom d’affichage</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirmer le mot de passe</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>S’inscrire</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Se connecter</translation>
    </message>
</context>
<context>
    <name>corvane::SignUpPage</name>
    <message>
        <source>Sign Up</source>
        <translation>Inscription</translation>
    </message>
</context>
<context>
    <name>corvane::SignUpSuccessScreen</name>
    <message>
        <source>Sign up success!</source>
        <translation>Inscription réussie&#xa0;!</translation>
    </message>
    <message>
        <source>Please check your email for confirmation.</source>
        <translation>Veuillez consulter vos e-mails pour confirmer votre inscription.</translation>
    </message>
    <message>
        <source>Go to Login</source>
        <translation>Aller à la connexion</translation>
    </message>
</context>
<context>
    <name>corvane::SignedInPage</name>
    <message>
        <source>Account settings</source>
        <translation>Paramètres du compte</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Tableau de bord</translation>
    </message>
    <message>
        <source>Not Yet implemented</source>
        <translation>Pas encore disponible</translation>
    </message>
    <message>
        <source>Signed in as %1</source>
        <translation>Connecté en tant que %1</translation>
    </message>
</context>
<context>
    <name>corvane::TextField</name>
    <message>
        <source>Caps Lock is on</source>
        <translation>Verrouillage des majuscules activé</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Masquer le mot de passe</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Afficher le mot de passe</translation>
    </message>
    <message>
        <source>%1: checking</source>
        <translation>%1 : vérification en cours</translation>
    </message>
</context>
<context>
    <name>corvane::UpdateAnnouncement</name>
    <message>
        <source>Corvane %1 is available. You have version %2.</source>
        <translation>Corvane %1 est disponible. Vous utilisez la version %2.</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>Open download page</source>
        <translation>Ouvrir la page de téléchargement</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Download page: %1</source>
        <translation>Page de téléchargement : %1</translation>
    </message>
</context>
<context>
    <name>corvane::VerifyEmailForm</name>
    <message>
        <source>Token</source>
        <translation>Code de vérification</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Vérifier</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>S’inscrire</translation>
    </message>
</context>
<context>
    <name>corvane::VerifyEmailPage</name>
    <message>
        <source>Verify Email</source>
        <translation>Vérifier l’e-mail</translation>
    </message>
</context>
</TS>
