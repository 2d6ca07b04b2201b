#include "platform/widgets/update_dialog.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace corvane {

void UpdateAnnouncement::show(QWidget* parent, const UpdateInfo& update) {
    QMessageBox* box = _window ? _window.data() : openWindow(parent);
    box->setText(tr("Corvane %1 is available. You have version %2.")
                     .arg(update.version.toString(), _currentVersion));
    auto* download = box->findChild<QPushButton*>(QStringLiteral("openDownloadPage"));
    download->disconnect(box);
    QObject::connect(download, &QPushButton::clicked, box, [url = update.downloadPage] {
        QDesktopServices::openUrl(url);
    });
    if (box->isVisible()) {
        box->raise();
        box->activateWindow();
    } else {
        box->open();
    }
}

QMessageBox* UpdateAnnouncement::openWindow(QWidget* parent) {
    _window = new QMessageBox(QMessageBox::Information, tr("Update available"), QString(),
                              QMessageBox::NoButton, parent);
    _window->setObjectName(QStringLiteral("updateDialog"));
    _window->setTextFormat(Qt::PlainText);
    _window->setAttribute(Qt::WA_DeleteOnClose);
    _window->addButton(tr("Open download page"), QMessageBox::AcceptRole)
        ->setObjectName(QStringLiteral("openDownloadPage"));
    _window->addButton(tr("Later"), QMessageBox::RejectRole);
    return _window;
}

} // namespace corvane
