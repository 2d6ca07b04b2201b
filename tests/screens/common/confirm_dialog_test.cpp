/*
 * Raises a confirmation dialog over a real window and checks which answer the awaiting coroutine
 * gets for each way of closing it, and which texts the dialog shows. ask() starts the coroutine
 * and returns while the question is still open. The tests then find the dialog among the window's
 * children, close it, and run the event loop until the coroutine has stored its result in the
 * fixture.
 */
#include "screens/common/confirm_dialog.h"
#include "support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A question asked over a real window; the answer arrives through the event loop, not a nested one.
class ConfirmDialogFixture : public ::testing::Test {
public:
    ConfirmDialogFixture() {
        window.resize(400, 300);
        window.show();
    }
    void ask() {
        // The fixture is passed as a parameter, not captured: parameters live in the coroutine
        // frame, while captures would die with the temporary lambda at the end of this statement.
        [](ConfirmDialogFixture* self) -> QCoro::Task<> {
            auto asking = ConfirmDialog::ask(&self->window, {QStringLiteral("Delete Session"), QStringLiteral("Sure?"),
                                                            QStringLiteral("OK")});
            // Stored before answered is set, so a test that has waited for answered reads the
            // finished answer.
            self->answer = co_await std::move(asking);
            self->answered = true;
        }(this);
    }
    ConfirmDialog* dialog() const { return window.findChild<ConfirmDialog*>(); }
    QPushButton* button(const QString& key) const { return dialog()->findChild<QPushButton*>(key); }

    QWidget window;
    // True for confirm, false for cancel, and nullopt when the dialog went away without either
    // button.
    std::optional<bool> answer;
    bool answered = false;
};

} // namespace

TEST_F(ConfirmDialogFixture, AnswersByTheWayItWasClosed) {
    struct Case {
        const char* name;
        std::function<void(ConfirmDialogFixture&)> close;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"confirm", [](auto& f) { QTest::mouseClick(f.button(ConfirmDialog::confirmButtonKey), Qt::LeftButton); }, true},
        {"cancel", [](auto& f) { QTest::mouseClick(f.button(ConfirmDialog::cancelButtonKey), Qt::LeftButton); }, false},
        {"Escape", [](auto& f) { QTest::keyClick(f.dialog(), Qt::Key_Escape); }, std::nullopt},
        {"window closed", [](auto& f) { f.dialog()->close(); }, std::nullopt},
        {"destroyed unanswered", [](auto& f) { delete f.dialog(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so a flag left over from the previous case would end the
        // wait below at once.
        answered = false;
        ask();
        ASSERT_NE(dialog(), nullptr) << c.name;
        EXPECT_TRUE(dialog()->isModal()) << c.name;
        EXPECT_FALSE(answered) << c.name << ": ask returns before the dialog is answered";
        c.close(*this);
        ASSERT_TRUE(test::waitUntil([&] { return answered; })) << c.name;
        EXPECT_EQ(answer, c.expected) << c.name;
        // The next case finds its dialog with findChild, which could return this one if it still
        // existed.
        EXPECT_TRUE(test::waitUntil([&] { return dialog() == nullptr; })) << c.name << ": the dialog is deleted";
    }
}

TEST_F(ConfirmDialogFixture, ShowsItsTextsWithCancelBeforeConfirm) {
    ask();
    ASSERT_NE(dialog(), nullptr);
    QStringList labels;
    for (auto* label : dialog()->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList({"Delete Session", "Sure?"}));
    EXPECT_EQ(button(ConfirmDialog::cancelButtonKey)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(button(ConfirmDialog::confirmButtonKey)->text(), QStringLiteral("OK"));
    EXPECT_LT(button(ConfirmDialog::cancelButtonKey)->x(), button(ConfirmDialog::confirmButtonKey)->x());
    QTest::mouseClick(button(ConfirmDialog::cancelButtonKey), Qt::LeftButton);
    // The coroutine holds a pointer to the fixture, so it has to finish before the test ends.
    EXPECT_TRUE(test::waitUntil([&] { return answered; }));
}
