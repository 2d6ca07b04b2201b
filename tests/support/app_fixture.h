#pragma once

#include "app/app.h"
#include "support/wait.h"

#include <QApplication>
#include <QUrl>
#include <memory>

namespace corvane::test {

// The whole application against one server, with keychain entries of its own that it clears before
// and after, and the given limits on each request. moreEnv holds further lines of its .env.
class AppHarness {
public:
    AppHarness(const QUrl& serverUrl, QString storageService, TransferLimits limits = {}, const QString& moreEnv = {})
        : _storageService(std::move(storageService)), _limits(limits), _storage(_storageService) {
        env.loadFromText(QStringLiteral("AUTH_API_URL=%1\nUSER_API_URL=%1\nUPDATE_FEED_URL=%1/appcast.xml\n")
                                 .arg(serverUrl.toString()) +
                             moreEnv,
                         QStringLiteral("test"));
        clearKeychain();
    }
    ~AppHarness() { clearKeychain(); }
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    std::unique_ptr<App> createApp() const { return std::make_unique<App>(env, _storageService, _limits, keychainDeadlines); }
    std::unique_ptr<App> startApp() const {
        auto app = createApp();
        app->show();
        QApplication::setActiveWindow(&app->window());
        return app;
    }
    void clearKeychain() const {
        await(_storage.remove(AuthenticationRepository::accessTokenKey));
        await(_storage.remove(AuthenticationRepository::refreshTokenKey));
    }
    const SecureStorage& storage() const { return _storage; }

    static bool reaches(App& app, const QString& location,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return waitUntil([&] { return app.router().location() == location; }, timeout);
    }
    // A widget of the page shown now, by its control key.
    template <typename Widget>
    static Widget* find(App& app, const QString& key) {
        QWidget* page = app.router().currentPage();
        return page ? page->findChild<Widget*>(key) : nullptr;
    }

    DotEnv env;
    KeychainDeadlines keychainDeadlines;

private:
    QString _storageService;
    TransferLimits _limits;
    SecureStorage _storage;
};

} // namespace corvane::test
