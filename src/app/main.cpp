#include "app/app.h"
#include "app/command_line.h"
#include "app/desktop_setup.h"
#include "app/first_paint_exit.h"
#include "platform/desktop/single_instance.h"
#include "platform/dot_env.h"
#include "platform/widgets/png_icon.h"
#include "platform/logging.h"
#include "platform/desktop/secure_storage.h"
#include "platform/update_checker.h"
#include "platform/widgets/update_dialog.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

// shownReason is the reason in the user's language, where a catalogue has it.
int failStartup(QApplication& application, const Logger& log, const QString& reason, const QString& shownReason = {}) {
    log.severe(QStringLiteral("Start-up failed: ") + reason);
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::translate("Main", "Corvane cannot start"),
                                shownReason.isEmpty() ? reason : shownReason);
    // The reason may quote the environment file.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, &application, [] { QCoreApplication::exit(1); });
    box->open();
    application.exec();
    return 1;
}

// Without a keyring nobody stays signed in; say so once, and let everything else go on.
QCoro::Task<> warnIfSecureStorageUnavailable(QWidget* window) {
    const QPointer<QWidget> parent(window);
    try {
        const SecureStorage storage(QStringLiteral("corvane"));
        auto probing = storage.probe();
        co_await std::move(probing);
    } catch (const SecureStorageException& error) {
        Logger("Main").warning(error.message());
        auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("Main", "Secure storage unavailable"),
                                    QCoreApplication::translate("Main", "Secure storage is unavailable, so Corvane cannot keep "
                                                                        "you signed in. A keyring service (GNOME Keyring or "
                                                                        "KWallet) is needed to stay signed in.\n\n%1")
                                        .arg(error.message()),
                                    QMessageBox::Ok, parent);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

// The sizes title bars and task bars draw; launchers and switchers take the installed theme icon
// through the desktop entry. Larger ones would cost memory, as window systems decode them all.
QIcon applicationIcon() {
    QMap<int, QString> files;
    for (const int side : {16, 24, 32, 48, 64})
        files.insert(side, QStringLiteral(":/icons/hicolor/%1x%1/apps/" CORVANE_APP_ID ".png").arg(side));
    return pngIcon(files);
}

void bringToFront(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int main(int argc, char* argv[]) {
    if (const auto answer = command_line::earlyAnswer(argc, argv)) {
        std::fputs(qPrintable(answer->text), stdout);
        return 0;
    }
    DesktopSetup::prepareProcess();
    // Before the application object, so that Qt's warnings while it starts have the one format too.
    logging::attachConsole();
    logging::routeQtMessages();
    QApplication application(argc, argv);
    DesktopSetup::nameAndTranslate(application);
    const command_line::Request request = command_line::read(QApplication::arguments());
    if (const auto* refusal = std::get_if<command_line::Refusal>(&request)) {
        std::fputs(qPrintable(refusal->text), stderr);
        return 2;
    }
    if (const auto* answer = std::get_if<command_line::Answer>(&request)) {
        std::fputs(qPrintable(answer->text), stdout);
        return 0;
    }
    const Logger log("Main");
    // Shared with the keychain's entries: a second window would sign in and out beside the first.
    SingleInstance instance(QStringLiteral("corvane"));
    try {
        if (instance.claim() == SingleInstance::Role::another)
            return 0;
    } catch (const SingleInstanceException& error) {
        return failStartup(application, log, error.message(),
                           QCoreApplication::translate("Main", error.message().toUtf8().constData()));
    }
    if (const QString page = qEnvironmentVariable("CORVANE_EXIT_AFTER_FIRST_PAINT_OF"); !page.isEmpty())
        application.installEventFilter(new FirstPaintExit(page, &application));
    // The entry and the Wayland app id share this name, so the launcher and the taskbar show one icon.
    QApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
    QApplication::setWindowIcon(applicationIcon());
    const DesktopSetup desktop;

    DotEnv env;
    UpdateChecker updateChecker(QVersionNumber::fromString(QApplication::applicationVersion()));
    UpdateAnnouncement updateAnnouncement(QApplication::applicationVersion());
    std::unique_ptr<App> app;
    QObject::connect(&instance, &SingleInstance::showRequested, &application, [&] {
        if (app)
            bringToFront(app->window());
    });
    QObject::connect(&updateChecker, &UpdateChecker::updateAvailable, &application, [&](const UpdateInfo& update) {
        updateAnnouncement.show(app ? &app->window() : nullptr, update);
    });
    try {
        env.loadFirst(DotEnv::defaultLocations());
        updateChecker.setFeedUrl(QUrl(env.requireAddress(QStringLiteral("UPDATE_FEED_URL"))));
        updateChecker.checkForUpdates();
        updateChecker.setScheduledCheckInterval(3600s);
        app = std::make_unique<App>(env);
        app->show();
        warnIfSecureStorageUnavailable(&app->window());
    } catch (const std::exception& error) {
        return failStartup(application, log, QString::fromUtf8(error.what()));
    }
    return application.exec();
}
