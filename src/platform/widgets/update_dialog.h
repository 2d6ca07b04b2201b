#pragma once

#include "platform/update_checker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace corvane {

// Names the newer release and offers its download page in the browser, in one window: a later
// announcement updates and raises the window still open rather than stacking a second.
class UpdateAnnouncement {
    Q_DECLARE_TR_FUNCTIONS(corvane::UpdateAnnouncement)

public:
    explicit UpdateAnnouncement(QString currentVersion) : _currentVersion(std::move(currentVersion)) {}

    void show(QWidget* parent, const UpdateInfo& update);

private:
    QMessageBox* openWindow(QWidget* parent);

    QString _currentVersion;
    QPointer<QMessageBox> _window;
};

} // namespace corvane
