/*
 * Shows an UpdateAnnouncement over a real window and checks that a later announcement reuses the
 * message box still open, while one made after the box was closed opens a box again. The box is
 * looked up as a child of the window passed to show(). A click on the download button ends in a
 * handler for https addresses, which records the page instead of starting a browser.
 */
#include "platform/widgets/update_dialog.h"
#include "support/wait.h"

#include <QDesktopServices>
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
    // The handler is process-wide and bound to the https scheme, so the addresses built by
    // release() must be https to land in opened.
    BrowserStandIn() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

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
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Corvane 1.4 is available. You have version 1.2.0."));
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
    // Without this wait the closed box could still be a child of the window and be counted below.
    ASSERT_TRUE(corvane::test::waitUntil([&] { return window.findChildren<QMessageBox*>().isEmpty(); }));

    announcement.show(&window, release(3));
    const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->isVisible());
}

#include "update_dialog_test.moc"
