#pragma once

#include "platform/update_checker.h"

class QWidget;

namespace corvane {

// Names the newer release and offers its download page in the browser.
void showUpdateDialog(QWidget* parent, const UpdateInfo& update, const QString& currentVersion);

} // namespace corvane
