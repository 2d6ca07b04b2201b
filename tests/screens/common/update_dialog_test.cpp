/*
 * Checks the message box through which UpdateAnnouncement tells of a newer release. Each test
 * shows releases over a real window and finds the box among that window's children, so the count
 * of children tells whether a box was reused, closed or opened anew. Clicks on the download button
 * end in BrowserStandIn, which takes the place of the desktop's browser for https pages while it
 * lives.
 */
#include "platform/widgets/update_dialog.h"
#include "support/wait.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Records the pages the browser would be asked to open.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open must stay a slot that takes a QUrl. The
    // registration holds for the whole process, which is why the destructor takes it back.
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// The minor number goes into both the version and the page: release(3) is version 1.3 with a page
// ending in /1.3.
UpdateInfo release(int minor) {
    return {QVersionNumber(1, minor), QUrl(QStringLiteral("https://example.org/corvane/1.%1").arg(minor))};
}

} // namespace

// An hourly check would otherwise stack one window per hour on a computer left alone.
TEST(UpdateAnnouncementWindow, LaterAnnouncementUpdatesTheOneWindowOpen) {
    QWidget window;
    window.show();
    UpdateAnnouncement announcement(QStringLiteral("1.2.0"));
    announcement.show(&window, release(3));
    announcement.show(&window, release(4));

    const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->isVisible());
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Corvane 1.4 is available. You have version 1.2.0.\n\n"
                                               "Download page: https://example.org/corvane/1.4"));
    // Must exist before the click, or the page would go to the desktop's own handler and the list
    // would stay empty.
    BrowserStandIn browser;
    boxes[0]->findChild<QPushButton*>(QStringLiteral("openDownloadPage"))->click();
    EXPECT_EQ(browser.opened, QList<QUrl>{release(4).downloadPage});
}

TEST(UpdateAnnouncementWindow, AnnouncementAfterTheWindowClosedOpensItAgain) {
    QWidget window;
    window.show();
    UpdateAnnouncement announcement(QStringLiteral("1.2.0"));
    announcement.show(&window, release(3));
    window.findChild<QMessageBox*>()->close();
    // Waits until the closed box is no longer a child of the window; a leftover would make the
    // count below 2.
    ASSERT_TRUE(corvane::test::waitUntil([&] { return window.findChildren<QMessageBox*>().isEmpty(); }));

    // The same release again: having closed its box once does not silence it.
    announcement.show(&window, release(3));
    const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->isVisible());
}

// Announced at start-up while the vet types into the login page: the typing goes on.
TEST(UpdateAnnouncementWindow, TakesNeitherTheFocusNorTheKeyboard) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // The address is typed in two halves, one before the box appears and one after. The second
    // goes to whichever widget then has the focus, so the field holds the whole address only if
    // the box left the focus alone.
    QTest::keyClicks(field, QStringLiteral("vet@"));
    UpdateAnnouncement announcement(QStringLiteral("1.2.0"));
    announcement.show(&window, release(3));
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x.org"));
    EXPECT_EQ(field->text(), QStringLiteral("vet@x.org"));
}

// The page comes from the feed: only an https one is named and offered, and as plain text.
TEST(UpdateAnnouncementWindow, OffersOnlyAnHttpsPage) {
    struct Case {
        const char* page;
        bool offered;
    };
    const Case cases[] = {
        {"https://example.org/corvane/<b>1.3</b>", true},
        {"http://example.org/corvane/1.3", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    // A new window for each case, so that findChild can meet only this case's box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        QWidget window;
        window.show();
        UpdateAnnouncement announcement(QStringLiteral("1.2.0"));
        announcement.show(&window, {QVersionNumber(1, 3), QUrl(QString::fromUtf8(c.page))});
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // The button is looked up and used in all four cases: where the page is not offered it is
        // hidden, not absent.
        EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("openDownloadPage"))->isVisible(), c.offered);
        EXPECT_EQ(box->text().contains(QStringLiteral("Download page: ")), c.offered);
        if (c.offered) {
            // Compared with the URL's own display form, since QUrl may write characters such as <
            // and > differently from the raw text.
            EXPECT_TRUE(box->text().endsWith(QUrl(QString::fromUtf8(c.page)).toDisplayString()));
        }
    }
}

#include "update_dialog_test.moc"
