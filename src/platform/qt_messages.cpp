#include "platform/logging.h"

#include <QtGlobal>

namespace corvane::logging {
namespace {

void toLogger(QtMsgType type, const QMessageLogContext&, const QString& message) {
    static const Logger log("Qt");
    switch (type) {
    case QtDebugMsg:
        log.fine(message);
        break;
    case QtInfoMsg:
        log.info(message);
        break;
    case QtWarningMsg:
        log.warning(message);
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        log.severe(message);
        break;
    }
}

} // namespace

QtMessageHandler routeQtMessages() { return qInstallMessageHandler(toLogger); }

} // namespace corvane::logging
