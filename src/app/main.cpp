#include "app/app.h"
#include "platform/dot_env.h"
#include "platform/icons.h"
#include "platform/logging.h"
#include "platform/update_checker.h"
#include "platform/update_dialog.h"

#include <QApplication>
#include <QMessageBox>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

int failStartup(QApplication& application, const Logger& log, const QString& reason) {
    log.severe(QStringLiteral("Start-up failed: ") + reason);
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Corvane cannot start"), reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, &application, [] { QCoreApplication::exit(1); });
    box->open();
    application.exec();
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    logging::attachConsole();
    const Logger log("Main");
    Icons::load();

    DotEnv env;
    UpdateChecker updateChecker(QVersionNumber::fromString(QApplication::applicationVersion()));
    std::unique_ptr<App> app;
    QObject::connect(&updateChecker, &UpdateChecker::updateAvailable, &application, [&](const UpdateInfo& update) {
        showUpdateDialog(app ? &app->window() : nullptr, update, QApplication::applicationVersion());
    });
    try {
        env.loadFirst(DotEnv::defaultLocations());
        updateChecker.setFeedUrl(QUrl(env.require(QStringLiteral("UPDATE_FEED_URL"))));
        updateChecker.checkForUpdates();
        updateChecker.setScheduledCheckInterval(3600s);
        app = std::make_unique<App>(env);
        app->show();
    } catch (const std::exception& error) {
        return failStartup(application, log, QString::fromUtf8(error.what()));
    }
    return application.exec();
}
