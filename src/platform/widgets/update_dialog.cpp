#include "platform/widgets/update_dialog.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace corvane {

void showUpdateDialog(QWidget* parent, const UpdateInfo& update, const QString& currentVersion) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Update available"),
                                QStringLiteral("Corvane %1 is available. You have version %2.")
                                    .arg(update.version.toString(), currentVersion),
                                QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("updateDialog"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* download = box->addButton(QStringLiteral("Open download page"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    QObject::connect(download, &QPushButton::clicked, box, [url = update.downloadPage] {
        QDesktopServices::openUrl(url);
    });
    box->open();
}

} // namespace corvane
