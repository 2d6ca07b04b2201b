// Under a German locale every page, dialog and message reads in German: built once in English and
// once with the catalogues installed, no text of a page is left as it was.
#include "support/page_fixture.h"
#include "screens/dashboard/view/dashboard_page.h"
#include "app/translations.h"
#include "platform/widgets/router.h"
#include "backend_api/generated/auth_api_enums.h"
#include "screens/verify_email/view/verify_email_form.h"
#include "screens/sign_up/view/sign_up_form.h"
#include "screens/login/view/login_form.h"
#include "screens/account_settings/view/security_settings_card.h"
#include "platform/widgets/snack_bar.h"
#include "platform/widgets/scaffold.h"
#include "platform/widgets/update_dialog.h"
#include "screens/account_settings/models/confirm_password_input.h"
#include "screens/verify_email/models/verify_token_input.h"
#include "screens/account_settings/account_settings_page.h"
#include "screens/account_settings/models/auth_session_texts.h"
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/account_settings/view/name_settings.h"
#include "screens/common/confirm_dialog.h"
#include "screens/common/models/name_input.h"
#include "screens/login/login_page.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/sign_up/view/sign_up_success.h"
#include "screens/verify_email/verify_email_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QSet>
#include <QXmlStreamReader>
#include <QFile>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

// The texts alone, without the names of the widgets that show them.
QStringList textsOn(const QWidget* root) {
    QStringList texts;
    for (const auto& [name, text] : shownTexts(root))
        texts << text;
    return texts;
}

class German : public PageFixture {};

struct Screen {
    const char* name;
    QString location;
    std::function<QWidget*(AppContext)> make;
    // Brings up what is read, and answers the widget to read: the page, or a dialog over it.
    std::function<QWidget*(QWidget* view)> show;
};

QWidget* asIs(QWidget* view) { return view; }

// Names and marks that read the same in every language.
bool isNoWord(const QString& text) {
    // The applications' names, and the signed-in user's display name, which the service gives.
    static const QStringList names{QStringLiteral("Corvane"), QStringLiteral("Quillet"), QStringLiteral("Doc")};
    return names.contains(text) || std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}


// The catalogues the application installs at start-up, for the life of a test.
class CataloguesInstalled {
public:
    CataloguesInstalled() { installTranslations(*QCoreApplication::instance()); }
    ~CataloguesInstalled() {
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    CataloguesInstalled(const CataloguesInstalled&) = delete;
    CataloguesInstalled& operator=(const CataloguesInstalled&) = delete;
};

} // namespace

namespace {

QWidget* login(AppContext context) { return new LoginPage(context); }
QWidget* signUp(AppContext context) { return new SignUpPage(context); }
QWidget* verify(AppContext context) { return new VerifyEmailPage(context); }
QWidget* dashboard(AppContext context) { return new DashboardPage(context); }
QWidget* settings(AppContext context) { return new AccountSettingsPage(context); }

// Every page and dialog, as a user reaches them.
std::vector<Screen> everyScreen() {
    const auto clickOn = [](const char* key) {
        return [key](QWidget* view) {
            QTest::mouseClick(view->findChild<QAbstractButton*>(QString::fromLatin1(key)), Qt::LeftButton);
            drain();
            return view;
        };
    };
    return {
        {"login", QStringLiteral("/login"), login, asIs},
        {"sign-up", QStringLiteral("/sign-up"), signUp, asIs},
        {"sign-up success", QStringLiteral("/sign-up"), signUp,
         [](QWidget* view) -> QWidget* {
             auto* success = view->findChild<SignUpSuccessScreen*>();
             qobject_cast<QStackedWidget*>(success->parentWidget())->setCurrentWidget(success);
             return success;
         }},
        {"verify email", QStringLiteral("/verify-email"), verify, asIs},
        {"dashboard", QStringLiteral("/"), dashboard, asIs},
        {"dashboard drawer", QStringLiteral("/"), dashboard, clickOn("openDrawerButton")},
        {"account settings", QStringLiteral("/account-settings"), settings, asIs},
        {"name editing", QStringLiteral("/account-settings"), settings, clickOn("nameSettings_edit_button")},
        {"password dialog", QStringLiteral("/account-settings"), settings,
         [clickOn](QWidget* view) { return dialogOver<ChangePasswordDialog>(clickOn("securityCard_editPassword_button")(view)); }},
        {"sign out the others", QStringLiteral("/account-settings"), settings,
         [](QWidget* view) {
             auto* button = view->findChild<QAbstractButton*>(QStringLiteral("securityCard_signOutOthers_button"));
             button->setEnabled(true);
             QTest::mouseClick(button, Qt::LeftButton);
             return dialogOver<ConfirmDialog>(view);
         }},
    };
}

} // namespace

TEST(GermanTexts, TimesMessagesAndFieldErrorsTakeTheirGermanAndPluralForms) {
    const CataloguesInstalled catalogues;
    const std::pair<QString, const char*> cases[] = {
        {relativeTimeText(0ms), "gerade eben"},
        {relativeTimeText(-1min), "vor einer Minute"},
        {relativeTimeText(-5min), "vor 5 Minuten"},
        {relativeTimeText(-25h), "gestern"},
        {relativeTimeText(2h + 1s), "in 2 Stunden"},
        {relativeTimeText(-std::chrono::milliseconds(3LL * 365 * 24 * 3600 * 1000)), "vor 3 Jahren"},
        {Message{QStringLiteral("%n sessions could not be signed out"), 4s, 3}.shownText(),
         "3 Sitzungen konnten nicht abgemeldet werden"},
        {Message{QStringLiteral("Invalid credentials")}.shownText(), "Ungültige Anmeldedaten"},
        {Message{QStringLiteral("ClientException: Connection refused")}.shownText(), "ClientException: Connection refused"},
        {shownRuleText(NameInput::rules, NameInputError::empty, QStringLiteral("Vorname")), "Vorname darf nicht leer sein"},
        {sessionTitle(SessionInfoResponse{}, true), "Unbekannt (aktuelle Sitzung)"},
        {shownRuleText(ConfirmPasswordInput::rules, ConfirmPasswordError(ConfirmPasswordInputError::notEqual), QString()),
         "Die Bestätigung stimmt nicht mit dem neuen Passwort überein"},
        {shownRuleText(ConfirmPasswordInput::rules, ConfirmPasswordError(PasswordInputError::empty),
                       QCoreApplication::translate(validationContext, confirmPasswordName)),
         "Passwort bestätigen darf nicht leer sein"},
        {shownRuleText(VerifyTokenInput::rules, VerifyTokenInputError::empty, QString()), "Bestätigungscode darf nicht leer sein"},
        {QCoreApplication::translate("Main", "Corvane is already running but does not answer."),
         "Corvane läuft bereits, antwortet aber nicht."},
    };
    for (const auto& [shown, german] : cases)
        EXPECT_EQ(shown, QString::fromUtf8(german));
}

TEST_F(German, NoTextOfAnyScreenIsLeftInEnglish) {
    signIn();
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    const std::vector<Screen> screens = everyScreen();
    std::vector<QStringList> english;
    for (const Screen& screen : screens) {
        english.push_back(textsOn(screen.show(open(screen.location, screen.make))));
        router.reset();
    }
    const CataloguesInstalled catalogues;
    for (std::size_t i = 0; i < std::size(screens); ++i) {
        const Screen& screen = screens[i];
        const QStringList german = textsOn(screen.show(open(screen.location, screen.make)));
        EXPECT_EQ(german.size(), english[i].size()) << screen.name;
        for (const QString& text : german)
            EXPECT_TRUE(!english[i].contains(text) || isNoWord(text))
                << screen.name << ": \"" << text.toStdString() << "\" is still English";
        router.reset();
    }
}

namespace {

// Marks each text that the catalogues hold, under its own context: a text shown unmarked never went
// through a lookup that the catalogue tools could see, and no translator would ever reach it.
class PseudoCatalogue : public QTranslator {
public:
    explicit PseudoCatalogue(const QString& tsFile) {
        QFile file(tsFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << tsFile.toStdString();
        QXmlStreamReader xml(&file);
        QString context;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"name")
                context = xml.readElementText();
            else if (xml.name() == u"source")
                _entries.insert(key(context, xml.readElementText()));
        }
    }
    bool isEmpty() const override { return _entries.isEmpty(); }
    QString translate(const char* context, const char* source, const char*, int) const override {
        const QString english = QString::fromUtf8(source);
        return _entries.contains(key(QString::fromUtf8(context), english)) ? QStringLiteral("[!") + english + QStringLiteral("!]")
                                                                           : QString();
    }

private:
    static QString key(const QString& context, const QString& source) { return context + QChar(0x1f) + source; }
    QSet<QString> _entries;
};

bool isMarked(const QString& text) { return text.contains(QStringLiteral("[!")) && text.contains(QStringLiteral("!]")); }

// Read the same in every language: marks without letters, the service's own words, and the names of
// the service's applications as its client ids spell them.
bool needsNoTranslation(const QString& text, const QStringList& fromTheService) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) || fromTheService.contains(text))
        return true;
    for (const auto client : {LoginRequestClientId::quillet, LoginRequestClientId::corvane, LoginRequestClientId::tamsel})
        if (text.compare(QString::fromStdString(toJson(client).get<std::string>()), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// What a screen reader reads besides the texts shown: the names given to controls.
QStringList accessibleNamesOn(const QWidget* root) {
    QStringList names;
    for (const QWidget* widget : root->findChildren<QWidget*>())
        if (widget->isVisibleTo(root) && !widget->accessibleName().isEmpty())
            names << widget->accessibleName();
    return names;
}

} // namespace

// Under a catalogue that marks every text it holds, every page, dialog and error state shows only
// marked texts, so none escapes translation.
TEST_F(German, EveryTextShownGoesThroughACatalogue) {
    signIn();
    const QByteArray sessions = R"([{"id":"s1","clientType":"corvane","browser":"Firefox","operatingSystem":"Linux","lastAccess":1700000000000}])";
    server.on("GET", "/auth/sessions", CannedResponse::json(200, sessions));
    server.on("POST", "/auth/login", CannedResponse::json(500, ""));
    const QStringList fromTheService{QStringLiteral("vet@x.org"), QStringLiteral("Doc"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                                     QStringLiteral("u1")};
    const auto typing = [](const QString& key, const QString& text) {
        return [key, text](QWidget* view) {
            typeInto(view->findChild<QLineEdit*>(key), text);
            return view;
        };
    };
    const auto then = [](std::function<QWidget*(QWidget*)> first, std::function<QWidget*(QWidget*)> second) {
        return [first, second](QWidget* view) { return second(first(view)); };
    };
    std::vector<Screen> screens = everyScreen();
    screens.push_back({"login, failed", QStringLiteral("/login"), login,
                       then(then(typing(LoginForm::emailInputKey, QStringLiteral("vet@x.org")),
                                 typing(LoginForm::passwordInputKey, QStringLiteral("Secret-pass-1"))),
                            [](QWidget* view) {
                                QTest::keyClick(view->findChild<QLineEdit*>(LoginForm::passwordInputKey), Qt::Key_Return);
                                waitUntil([&] { return SnackBar::of(view).isVisible(); });
                                return view->window();
                            })});
    screens.push_back({"sign-up, with errors", QStringLiteral("/sign-up"), signUp,
                       then(typing(SignUpForm::emailInputKey, QStringLiteral("x")), typing(SignUpForm::passwordInputKey, QStringLiteral("a")))});
    screens.push_back({"verify email, emptied", QStringLiteral("/verify-email"), verify, [](QWidget* view) {
                           auto* token = view->findChild<QLineEdit*>(VerifyEmailForm::tokenInputKey);
                           typeInto(token, QStringLiteral("a"));
                           QTest::keyClick(token, Qt::Key_Backspace);
                           drain();
                           return view;
                       }});
    screens.push_back({"password dialog, with errors", QStringLiteral("/account-settings"), settings, [typing](QWidget* view) -> QWidget* {
                           QTest::mouseClick(view->findChild<QAbstractButton*>(SecuritySettingsCard::editPasswordButtonKey), Qt::LeftButton);
                           auto* dialog = dialogOver<ChangePasswordDialog>(view);
                           typing(ChangePasswordDialog::newPasswordInputKey, QStringLiteral("Aa1aaaaaa"))(dialog);
                           typing(ChangePasswordDialog::confirmPasswordInputKey, QStringLiteral("b"))(dialog);
                           return dialog;
                       }});
    screens.push_back({"name editing, with errors", QStringLiteral("/account-settings"), settings, [](QWidget* view) {
                           QTest::mouseClick(view->findChild<QAbstractButton*>(NameSettings::editButtonKey), Qt::LeftButton);
                           drain();
                           auto* name = view->findChild<QLineEdit*>(NameSettings::displayNameInputKey);
                           name->selectAll();
                           QTest::keyClick(name, Qt::Key_Backspace);
                           drain();
                           return view;
                       }});

    PseudoCatalogue catalogue(QStringLiteral(CORVANE_SOURCE_DIR "/translations/corvane_de.ts"));
    QCoreApplication::installTranslator(&catalogue);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        QWidget* shown = screen.show(open(screen.location, screen.make));
        const QStringList texts = textsOn(shown) + accessibleNamesOn(shown);
        EXPECT_FALSE(texts.isEmpty());
        for (const QString& text : texts)
            EXPECT_TRUE(isMarked(text) || needsNoTranslation(text, fromTheService)) << "\"" << text.toStdString() << "\" is not translatable";
        SnackBar::of(router->view()).hide();
        router.reset();
    }
    QCoreApplication::removeTranslator(&catalogue);
}
