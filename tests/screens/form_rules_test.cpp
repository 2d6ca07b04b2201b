/*
 * Holds four forms to the same keyboard and submission rules. A table describes each form as data,
 * and the two parameterized tests run against each entry, reaching fields and button by object
 * name only. Both tests open the form, fill it from the table and wait for the button to be
 * enabled before they go on. A new form needs one more table entry and no new test code.
 */
#include "screens/account_settings/view/change_password_dialog.h"
#include "screens/login/login_page.h"
#include "screens/login/view/login_form.h"
#include "screens/sign_up/sign_up_page.h"
#include "screens/sign_up/view/sign_up_form.h"
#include "screens/verify_email/verify_email_page.h"
#include "screens/verify_email/view/verify_email_form.h"
#include "support/form_fixture.h"

#include <QPointer>

using namespace corvane;
using namespace corvane::test;

namespace {

// Named ahead because the two types need each other: FormCase::open takes the fixture, and the
// fixture reads its fields from a FormCase.
class FormRules;

// One form: how it is opened, its fields in Tab order with values that make it valid, its submission
// and the answer that refuses it, and where the focus goes after that refusal.
struct FormCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    std::function<QWidget*(FormRules&)> open;
    // The order counts: the Tab test expects it, and the last field is the one in which Return is
    // pressed.
    QList<std::pair<QString, QString>> fields;
    QString submitKey;
    QString submitPath;
    CannedResponse refusal;
    QString focusAfterRefusal;
};

class FormRules : public FormFixture, public ::testing::WithParamInterface<FormCase> {
public:
    FormRules() {
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        // "false" means the identifier is free; without this answer the filled sign-up form could
        // not be relied on to become valid.
        server.on("POST", QStringLiteral("/registration/check-user-identifier-exists"), CannedResponse::json(200, "false"));
    }
    // Takes a plain function pointer, so only a lambda without captures can be passed.
    QWidget* page(QWidget* (*make)(AppContext)) {
        return open(QStringLiteral("/form"), [make](AppContext context) { return make(context); });
    }
    QWidget* dialog() {
        QWidget* view = page([](AppContext) { return new QWidget; });
        view->window()->resize(800, 600);
        QWidget* opened = ChangePasswordDialog::open(authRepository, authenticationBloc, view);
        drain();
        return opened;
    }
    void fill(QWidget* form) {
        for (const auto& [key, value] : GetParam().fields)
            typeInto(field(form, key), value);
    }
    // Its negation says no more than that at least one field takes input again.
    bool allReadOnly(const QWidget* form) const {
        return std::all_of(GetParam().fields.begin(), GetParam().fields.end(),
                           [&](const auto& entry) { return field(form, entry.first)->isReadOnly(); });
    }
};

// Stands before the table because that is initialised from it, and globals of one file are
// initialised in order. The new password and its confirmation share it, so they match.
const QString strong = QStringLiteral("NewPassword2");

// After a refusal three of the forms put the focus on their button; sign-up puts it on the email
// field, which its 409 is about.
const FormCase formCases[] = {
    {"Login", [](FormRules& f) { return f.page([](AppContext c) -> QWidget* { return new LoginPage(c); }); },
     {{LoginForm::emailInputKey, QStringLiteral("vet@x.org")}, {LoginForm::passwordInputKey, QStringLiteral("Abcdefg1")}},
     LoginForm::loginButtonKey, QStringLiteral("/auth/login"), CannedResponse::text(401, ""), LoginForm::loginButtonKey},
    {"SignUp", [](FormRules& f) { return f.page([](AppContext c) -> QWidget* { return new SignUpPage(c); }); },
     {{SignUpForm::emailInputKey, QStringLiteral("vet@x.org")},
      {SignUpForm::displayNameInputKey, QStringLiteral("drvet")},
      {SignUpForm::firstNameInputKey, QStringLiteral("Vera")},
      {SignUpForm::lastNameInputKey, QStringLiteral("Vet")},
      {SignUpForm::passwordInputKey, QStringLiteral("Abcdefg1")},
      {SignUpForm::passwordConfirmInputKey, QStringLiteral("Abcdefg1")}},
     SignUpForm::signUpButtonKey, QStringLiteral("/registration/sign-up"), CannedResponse::text(409, "Email already exists"),
     SignUpForm::emailInputKey},
    {"VerifyEmail", [](FormRules& f) { return f.page([](AppContext c) -> QWidget* { return new VerifyEmailPage(c); }); },
     {{VerifyEmailForm::tokenInputKey, QStringLiteral("abc")}}, VerifyEmailForm::verifyButtonKey,
     QStringLiteral("/registration/verify-email"), CannedResponse::text(400, "bad token"), VerifyEmailForm::verifyButtonKey},
    {"ChangePassword", [](FormRules& f) { return f.dialog(); },
     {{ChangePasswordDialog::currentPasswordInputKey, QStringLiteral("OldPassword1")},
      {ChangePasswordDialog::newPasswordInputKey, strong},
      {ChangePasswordDialog::confirmPasswordInputKey, strong}},
     ChangePasswordDialog::saveButtonKey, QStringLiteral("/auth/change-password"), CannedResponse::text(400, "wrong password"),
     ChangePasswordDialog::saveButtonKey},
};

// Found by GoogleTest through the type's namespace, so failures print the form's name and not its
// raw bytes.
void PrintTo(const FormCase& form, std::ostream* out) { *out << form.name; }

} // namespace

// Tab walks the fields in the order they are declared, then reaches the submission.
TEST_P(FormRules, TabVisitsTheFieldsInOrderThenTheSubmission) {
    QWidget* form = GetParam().open(*this);
    fill(form);
    // A disabled button takes no focus, so the Tab walk has to wait for the form to be valid.
    ASSERT_TRUE(waitUntil([&] { return button(form, GetParam().submitKey)->isEnabled(); }));
    field(form, GetParam().fields.first().first)->setFocus();
    drain();
    QStringList expected;
    for (const auto& entry : GetParam().fields)
        expected << entry.first;
    expected << GetParam().submitKey;
    // Three times the stops expected, which leaves room for other widgets on the way: login has
    // two fields and a button, so 9.
    const QStringList chain = tabChain(3 * static_cast<int>(expected.size()));
    // Keeps the first visit to each expected key. Other stops and later rounds are passed over, so
    // only a missing or misplaced key fails.
    QStringList visited;
    for (const QString& key : chain)
        if (expected.contains(key) && !visited.contains(key))
            visited << key;
    EXPECT_EQ(visited, expected) << chain.join(QStringLiteral(", ")).toStdString();
}

// While the answer is held: every field read-only, what is typed changes nothing, and further presses
// send nothing; after the refusal the fields take input again and the focus is where the vet acts next.
TEST_P(FormRules, WhileTheAnswerIsHeldNothingTypedOrPressedGoesOut) {
    // Held until release(), which keeps the form in progress for as long as the checks below need.
    server.on("POST", GetParam().submitPath, GetParam().refusal.held());
    QWidget* form = GetParam().open(*this);
    fill(form);
    QPushButton* submit = button(form, GetParam().submitKey);
    ASSERT_TRUE(waitUntil([&] { return submit->isEnabled(); })) << "the filled form is not valid";
    QTest::mouseClick(submit, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

    EXPECT_TRUE(allReadOnly(form));
    for (const auto& [key, value] : GetParam().fields) {
        QTest::keyClicks(field(form, key), QStringLiteral("x"));
        EXPECT_EQ(field(form, key)->text(), value) << key.toStdString();
    }
    // Tries both ways to send again, the button and Return in the last field; the count must stay
    // at the one request already held.
    QTest::mouseClick(submit, Qt::LeftButton);
    QTest::keyClick(field(form, GetParam().fields.last().first), Qt::Key_Return);
    drain();
    EXPECT_EQ(server.requestsTo(GetParam().submitPath).size(), 1);

    server.release();
    ASSERT_TRUE(waitUntil([&] { return !allReadOnly(form); }));
    // Waited for on its own, as the focus may move only after the fields are open again.
    EXPECT_TRUE(waitUntil([&] { return focusedKey() == GetParam().focusAfterRefusal; })) << focusedKey().toStdString();
}

// Two tests for four forms make eight, with names ending in the form's, such as /Login.
INSTANTIATE_TEST_SUITE_P(Forms, FormRules, ::testing::ValuesIn(formCases),
                         [](const ::testing::TestParamInfo<FormCase>& form) { return std::string(form.param.name); });
