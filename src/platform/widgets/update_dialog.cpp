#include "platform/widgets/update_dialog.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace corvane {

void UpdateAnnouncement::show(QWidget* parent, const UpdateInfo& update) {
    QMessageBox* box = _window ? _window.data() : openWindow(parent);
    // The address comes from the feed: named as plain text, and offered only over https.
    const bool offered = update.downloadPage.scheme() == QLatin1String("https") && update.downloadPage.isValid();
    QString text = tr("Corvane %1 is available. You have version %2.").arg(update.version.toString(), _currentVersion);
    if (offered)
        text += QStringLiteral("\n\n") + tr("Download page: %1").arg(update.downloadPage.toDisplayString());
    box->setText(text);
    auto* download = box->findChild<QPushButton*>(QStringLiteral("openDownloadPage"));
    download->disconnect(box);
    download->setVisible(offered);
    if (offered)
        QObject::connect(download, &QPushButton::clicked, box, [url = update.downloadPage] { QDesktopServices::openUrl(url); });
    // A notice: it neither blocks the window behind it nor takes the keyboard from what is typed there.
    if (box->isVisible())
        box->raise();
    else
        box->show();
}

QMessageBox* UpdateAnnouncement::openWindow(QWidget* parent) {
    _window = new QMessageBox(QMessageBox::Information, tr("Update available"), QString(),
                              QMessageBox::NoButton, parent);
    _window->setObjectName(QStringLiteral("updateDialog"));
    _window->setTextFormat(Qt::PlainText);
    _window->setAttribute(Qt::WA_DeleteOnClose);
    _window->setAttribute(Qt::WA_ShowWithoutActivating);
    _window->setWindowModality(Qt::NonModal);
    _window->addButton(tr("Open download page"), QMessageBox::AcceptRole)
        ->setObjectName(QStringLiteral("openDownloadPage"));
    _window->addButton(tr("Later"), QMessageBox::RejectRole);
    return _window;
}

} // namespace corvane
