/*
 * Pins down the validation rules of the form inputs: which error a value yields and which text is
 * shown for it. Tables pair a value with its expected error, where nullopt means valid, and run it
 * through dirty(value).error(). shownRuleText then turns a rule set, an error and a field label
 * into the message. The last test separates pure inputs, which keep their error to themselves,
 * from dirty ones, which display it, and combines several inputs through allValid and allPure.
 */
#include "support/domain_fixture.h"
#include "screens/account_settings/models/confirm_password_input.h"
#include "screens/common/models/name_input.h"
#include "screens/common/models/password_input.h"
#include "screens/login/models/login_email.h"
#include "screens/sign_up/models/password_confirm_input.h"
#include "screens/sign_up/models/sign_up_display_name_input.h"
#include "screens/sign_up/models/sign_up_email.h"
#include "screens/verify_email/models/verify_token_input.h"
#include "domain/exceptions/authentication_exceptions.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// The count is in repeats of the unit, not in characters of the result: 25 repeats of an emoji
// give a QString of size 50, because each one is a surrogate pair.
QString repeat(const char* unit, int times) { return QString::fromUtf8(unit).repeated(times); }

} // namespace

TEST(PasswordRules, FirstBrokenRuleInOrder) {
    using E = PasswordInputError;
    // Length is judged before character classes: "aaaaaaa" also lacks an uppercase letter and a
    // digit, yet its 7 characters make it tooShort. The upper limit is 128, so 3 + 125 passes and
    // 3 + 126 fails. Length counts UTF-16 units: three emoji and "A1b" make 6 + 3 = 9, although
    // that is just 6 visible characters. Letters outside ASCII do not satisfy the lowercase rule,
    // so "ßäöüAB12" still fails it.
    const std::vector<std::pair<QString, std::optional<E>>> cases = {
        {QString(), E::empty},
        {QStringLiteral("Ab1"), E::tooShort},
        {QStringLiteral("aaaaaaa"), E::tooShort},
        {QStringLiteral("ABCDEF12"), E::noLowercase},
        {QStringLiteral("abcdef12"), E::noUppercase},
        {QStringLiteral("abcdEFGH"), E::noDigit},
        {QStringLiteral("Abcdefg1"), std::nullopt},
        {QStringLiteral("Ab1") + repeat("x", 126), E::tooLong},
        {QStringLiteral("Ab1") + repeat("x", 125), std::nullopt},
        {QStringLiteral("ÄBCDÉF12"), E::noLowercase},
        {QStringLiteral("ßäöüAB12"), E::noLowercase},
        {QStringLiteral("😀😀😀A1b"), std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(PasswordInput::dirty(value).error(), expected) << value.toStdString();
}

TEST(PasswordRules, MessagesNameTheField) {
    // The label goes in front of the rule's wording, so one rule set serves both "Password" and
    // "New Password".
    EXPECT_EQ(shownRuleText(PasswordInput::rules, PasswordInputError::tooShort, QStringLiteral("Password")),
              QStringLiteral("Password must be at least 8 characters"));
    EXPECT_EQ(shownRuleText(PasswordInput::rules, PasswordInputError::noDigit, QStringLiteral("New Password")),
              QStringLiteral("New Password must contain at least one digit"));
    // text() gives the enumerator's name, not a message for the user.
    EXPECT_EQ(text(PasswordInputError::noUppercase), QStringLiteral("noUppercase"));
}

TEST(ConfirmPassword, EqualityFirstThenThePasswordRules) {
    // Matching is not enough: "abc" typed twice is equal but still fails the length rule, and two
    // empty strings are equal but rejected as empty. "Abcdefg1" obeys the password rules by
    // itself, so against "Abcdefg2" the mismatch is what gets reported.
    const std::vector<std::tuple<QString, QString, std::optional<QString>>> cases = {
        {QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("Confirm Password must be at least 8 characters")},
        {QStringLiteral("Abcdefg1"), QStringLiteral("Abcdefg2"), QStringLiteral("Confirm Password does not match with the new password")},
        {QString(), QString(), QStringLiteral("Confirm Password cannot be empty")},
        {QStringLiteral("Abcdefg1"), QStringLiteral("Abcdefg1"), std::nullopt},
    };
    for (const auto& [value, password, expected] : cases) {
        const auto error = ConfirmPasswordInput::dirty(value, password).error();
        // shownRuleError takes the optional error as it is and gives no text for a valid input,
        // which is why the last row expects nullopt.
        EXPECT_EQ(shownRuleError(ConfirmPasswordInput::rules, error, QStringLiteral("Confirm Password")), expected)
            << value.toStdString();
    }
}

TEST(SignUpConfirmation, EmptinessBeforeEqualityAndNoStrengthRules) {
    using E = PasswordConfirmValidationError;
    // Two empty strings are equal, so a comparison alone would let them through.
    EXPECT_EQ(PasswordConfirmInput::dirty(QString(), QString()).error(), E::empty);
    EXPECT_EQ(PasswordConfirmInput::dirty(QStringLiteral("a"), QStringLiteral("b")).error(), E::mismatch);
    // One matching character is enough here, unlike in ConfirmPasswordInput, which applies the
    // password rules as well.
    EXPECT_EQ(PasswordConfirmInput::dirty(QStringLiteral("a"), QStringLiteral("a")).error(), std::nullopt);
    EXPECT_EQ(shownRuleText(PasswordConfirmInput::rules, E::empty, QString()), QStringLiteral("Password confirm can't be empty"));
    EXPECT_EQ(shownRuleText(PasswordConfirmInput::rules, E::mismatch, QString()), QStringLiteral("Passwords don't match"));
    // Comparing two inputs ignores the password they were checked against: "x" against "p1" equals
    // "x" against "p2". Code that looks for changes with == will not notice that only the password
    // changed.
    EXPECT_EQ(PasswordConfirmInput::dirty(QStringLiteral("x"), QStringLiteral("p1")),
              PasswordConfirmInput::dirty(QStringLiteral("x"), QStringLiteral("p2")));
    // Being pure or dirty does count in the comparison, so a fresh input differs from a dirty one
    // built from empty strings.
    EXPECT_NE(PasswordConfirmInput::dirty(QString(), QString()), PasswordConfirmInput());
}

TEST(NameRules, LengthInUtf16UnitsAndBlanksCount) {
    // The limit of 50 is in UTF-16 units: 25 emoji fill it exactly, and one more "a" makes 51.
    // Blanks are not stripped before the emptiness check, so three spaces are a valid name.
    const std::vector<std::pair<QString, std::optional<NameInputError>>> cases = {
        {QString(), NameInputError::empty},
        {QStringLiteral("   "), std::nullopt},
        {repeat("a", 50), std::nullopt},
        {repeat("a", 51), NameInputError::tooLong},
        {repeat("😀", 25), std::nullopt},
        {repeat("😀", 25) + QStringLiteral("a"), NameInputError::tooLong},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(NameInput::dirty(value).error(), expected) << value.toStdString();
    EXPECT_EQ(shownRuleText(NameInput::rules, NameInputError::empty, QStringLiteral("First Name")), QStringLiteral("First Name cannot be empty"));
    EXPECT_EQ(shownRuleText(NameInput::rules, NameInputError::tooLong, QStringLiteral("Last Name")), QStringLiteral("Last Name is too long"));
}

TEST(EmailRules, SignUpEmailNeedsAnAddressAtTheStart) {
    using E = SignUpEmailValidationError;
    const std::vector<std::pair<QString, std::optional<E>>> cases = {
        {QString(), E::empty},
        {QStringLiteral("a@b.c"), std::nullopt},
        {QStringLiteral("a@bc"), E::invalid},
        {QStringLiteral("@b.c"), E::invalid},
        {QStringLiteral("a@.c"), E::invalid},
        {QStringLiteral("a@b.c and more"), std::nullopt},
        {QStringLiteral("a@b.c@d"), std::nullopt},
        {QStringLiteral(" a@b.c"), std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SignUpEmail::dirty(value).error(), expected) << value.toStdString();
    // No value in the table yields inUse, so only its message is checked.
    EXPECT_EQ(shownRuleText(SignUpEmail::rules, E::inUse, QString()), QStringLiteral("Email is already in use"));
    EXPECT_EQ(shownRuleText(SignUpDisplayNameInput::rules, SignUpDisplayNameInputError::tooLong, QString()),
              QStringLiteral("Display Name is too long"));
}

TEST(SimpleRules, OnlyEmptinessOrLength) {
    EXPECT_EQ(LoginEmail::dirty(QString()).error(), LoginEmailValidationError::empty);
    // Login takes text without an @, where SignUpEmail would report it as invalid.
    EXPECT_EQ(LoginEmail::dirty(QStringLiteral("drvet")).error(), std::nullopt);
    EXPECT_EQ(VerifyTokenInput::dirty(QString()).error(), VerifyTokenInputError::empty);
    EXPECT_EQ(shownRuleText(VerifyTokenInput::rules, VerifyTokenInputError::empty, QString()),
              QStringLiteral("Verification Token cannot be empty"));
    EXPECT_EQ(SignUpDisplayNameInput::dirty(repeat("n", 51)).error(), SignUpDisplayNameInputError::tooLong);
    EXPECT_EQ(SignUpDisplayNameInput::dirty(QString()).error(), SignUpDisplayNameInputError::empty);
}

TEST(Purity, OnlyDirtyInputsShowTheirError) {
    const LoginEmail pure;
    // An untouched input is already invalid but displays nothing, so a new form can refuse to
    // submit without showing messages.
    EXPECT_EQ(pure.error(), LoginEmailValidationError::empty);
    EXPECT_EQ(pure.displayError(), std::nullopt);
    EXPECT_EQ(LoginEmail::dirty(QString()).displayError(), LoginEmailValidationError::empty);
    EXPECT_NE(pure, LoginEmail::dirty(QString()));
    // With no inputs at all, both checks hold.
    EXPECT_TRUE(allValid());
    EXPECT_TRUE(allPure());
    EXPECT_TRUE(allPure(pure, PasswordInput()));
    // One bad input fails the whole set: "a" is a valid login email, but "short" has only 5
    // characters.
    EXPECT_FALSE(allValid(LoginEmail::dirty(QStringLiteral("a")), PasswordInput::dirty(QStringLiteral("short"))));
    EXPECT_TRUE(allValid(LoginEmail::dirty(QStringLiteral("a")), PasswordInput::dirty(QStringLiteral("Abcdefg1"))));
}
