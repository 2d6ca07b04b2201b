// From the request to the painted list, for an account with 10,000 sessions: the session list of the
// security settings (repository, state holders, card delegate) against a bare QNetworkAccessManager GET
// of the same bytes, a QJsonDocument parse and a QListView of plain text rows, measured in one run.
// Also the memory the app's list keeps, and the cost of paging through each list.
#include "screens/account_settings/view/auth_session_card.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/account_settings/models/auth_session_list_model.h"
#include "platform/widgets/icons.h"
#include "support/domain_fixture.h"
#include "threaded_session_server.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>

using namespace corvane;

namespace {

constexpr int sessionCount = 10000;
constexpr int timedRounds = 7;
constexpr int scrollRounds = 3;
// Both lists are five cards tall, as every figure in bench/README.md was measured.
constexpr int listHeight = 5 * AuthSessionCard::rowHeight;
const QSize windowSize(480, 420);
const QString currentSessionId = QStringLiteral("s4321");
constexpr std::chrono::seconds patience{20};

// Shuffled, with last uses from seconds to years ago, so that sorting and the "… ago" texts have work.
QByteArray sessionListJson(qint64 nowMs) {
    static const std::array<const char*, 8> browsers{"Firefox", "Chrome", "Safari", "Edge", "Opera", "Brave", "Vivaldi", "IE"};
    static const std::array<const char*, 3> clientTypes{"corvane", "quillet", "tamsel"};
    static const std::array<const char*, 5> systems{"Linux", "Windows", "macOS", "Android", "iOS"};
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> logAge(std::log(1e3), std::log(1e11));
    std::vector<Json> sessions;
    sessions.reserve(sessionCount);
    for (int i = 0; i < sessionCount; ++i)
        sessions.push_back({{"id", "s" + std::to_string(i)},
                            {"clientType", clientTypes[random() % clientTypes.size()]},
                            {"browser", browsers[random() % browsers.size()]},
                            {"browserVersion", std::to_string(100 + random() % 30)},
                            {"operatingSystem", systems[random() % systems.size()]},
                            {"start", 1700000000000 + i},
                            {"lastAccess", nowMs - static_cast<qint64>(std::exp(logAge(random)))}});
    std::shuffle(sessions.begin(), sessions.end(), random);
    return QByteArray::fromStdString(Json(std::move(sessions)).dump());
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

// Lets the peak count from here (Linux 4.0 and later); answers whether it could.
bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// Returns freed heap to the system, so that the next reading counts only what is kept.
double settledResidentMiB() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return residentMiB();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A shown top-level window with an empty column, the same for both sides.
std::unique_ptr<QWidget> shownWindow() {
    auto window = std::make_unique<QWidget>();
    // The window keeps its size whatever the list asks for (the offscreen platform warns on every
    // change of the window's limits).
    (new QVBoxLayout(window.get()))->setSizeConstraint(QLayout::SetNoConstraint);
    window->resize(windowSize);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the window was not exposed");
    return window;
}

// Runs the event loop until the loop is quit; throws when that takes longer than the patience.
void runUntilQuit(QEventLoop& loop, const bool& done, const char* what) {
    if (done)
        return;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(patience);
    loop.exec();
    if (!done)
        throw std::runtime_error(std::string("timed out waiting for ") + what);
}

// The list is in, so the window lays itself out and paints now, as the event loop would next.
void paintNow(QWidget& window, const PaintCounter& counter, const char* side) {
    window.layout()->activate();
    window.repaint();
    if (counter.count == 0)
        throw std::runtime_error(std::string("the list of the ") + side + " was not painted");
}

struct Shown {
    std::unique_ptr<QWidget> window;
    QListView* view = nullptr;
    std::shared_ptr<AuthSessionListBloc> bloc; // the app's side only
    double elapsedMs = 0;
    // Where the time went: each phase's end, from the start.
    std::array<double, 3> marksMs{};

    Shown() = default;
    Shown(Shown&&) = default;
    Shown& operator=(Shown&&) = default;
    ~Shown() {
        window.reset();
        if (bloc)
            bloc->close();
    }
};

QString floorClientName(const QString& wire) { return wire.isEmpty() ? QStringLiteral("Unknown") : wire.left(1).toUpper() + wire.mid(1); }

Shown showFloor(QNetworkAccessManager& network, const QUrl& sessionsUrl) {
    Shown shown;
    shown.window = shownWindow();
    QWidget& window = *shown.window;
    PaintCounter* counter = nullptr;
    QEventLoop loop;
    bool done = false;

    QElapsedTimer timer;
    timer.start();
    QNetworkReply* reply = network.get(QNetworkRequest(sessionsUrl));
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        shown.marksMs[0] = milliseconds(timer);
        reply->deleteLater();
        const QJsonArray sessions = QJsonDocument::fromJson(reply->readAll()).array();
        QStringList rows;
        rows.reserve(sessions.size());
        for (const QJsonValue& value : sessions) {
            const QJsonObject session = value.toObject();
            rows << floorClientName(session.value(QLatin1String("clientType")).toString()) + QStringLiteral(", ") +
                        session.value(QLatin1String("operatingSystem")).toString();
        }
        shown.marksMs[1] = milliseconds(timer);
        auto* view = new QListView(&window);
        // As the app's list does: every row has the same height.
        view->setUniformItemSizes(true);
        view->setFixedHeight(listHeight);
        view->setModel(new QStringListModel(std::move(rows), view));
        counter = new PaintCounter(view->viewport());
        window.layout()->addWidget(view);
        view->show();
        shown.view = view;
        done = view->isVisible() && view->model()->rowCount() == sessionCount;
        shown.marksMs[2] = milliseconds(timer);
        loop.quit();
    });
    runUntilQuit(loop, done, "the bare list");
    paintNow(window, *counter, "floor");
    shown.elapsedMs = milliseconds(timer);
    return shown;
}

struct AppScope {
    AuthenticationRepository& authenticationRepository;
    std::shared_ptr<AuthenticationBloc> authenticationBloc;
};

Shown showApp(const AppScope& app) {
    Shown shown;
    shown.window = shownWindow();
    QWidget& window = *shown.window;
    QEventLoop loop;
    bool done = false;

    QElapsedTimer timer;
    timer.start();
    shown.bloc = std::make_shared<AuthSessionListBloc>(app.authenticationBloc, app.authenticationRepository);
    // Connected before the list's own connection: runs when the state holder has the sessions.
    QObject::connect(shown.bloc.get(), &BlocBase::stateChanged, &loop, [&] {
        if (std::holds_alternative<auth_session_list_state::Loaded>(shown.bloc->state()))
            shown.marksMs[1] = milliseconds(timer);
    });
    // The app's list takes the room it is given: here as much as the floor's list has.
    auto* room = new QWidget(&window);
    room->setFixedHeight(listHeight);
    auto* roomLayout = new QVBoxLayout(room);
    roomLayout->setContentsMargins(0, 0, 0, 0);
    auto* list = new AuthSessionList(shown.bloc, room);
    roomLayout->addWidget(list);
    window.layout()->addWidget(room);
    room->show();
    auto* view = list->findChild<QListView*>(AuthSessionList::listKey);
    if (!view)
        throw std::runtime_error("no list view in the session list");
    shown.view = view;
    const auto* counter = new PaintCounter(view->viewport());
    shown.marksMs[0] = milliseconds(timer);
    // Connected after the list's own connection, so the list has followed the state when this runs.
    QObject::connect(shown.bloc.get(), &BlocBase::stateChanged, &loop, [&] {
        if (view->isVisible() && list->model().rowCount() == sessionCount) {
            done = true;
            shown.marksMs[2] = milliseconds(timer);
            loop.quit();
        }
    });
    runUntilQuit(loop, done, "the session list");
    paintNow(window, *counter, "app");
    shown.elapsedMs = milliseconds(timer);
    return shown;
}

// What the app's list must show: all sessions, most recently used first, the current one marked.
void checkAppList(const Shown& shown) {
    const auto& model = *qobject_cast<const AuthSessionListModel*>(shown.view->model());
    const AuthSessions& sessions = model.sessions();
    if (sessions.size() != sessionCount || model.currentSessionId() != currentSessionId || !model.rowOf(currentSessionId))
        throw std::runtime_error("the app's list does not hold the answered sessions");
    for (qsizetype i = 1; i < sessions.size(); ++i)
        if (sessions[i - 1].lastAccess < sessions[i].lastAccess)
            throw std::runtime_error("the app's list is not most recently used first");
}

struct ScrollCost {
    double totalMs = 0;
    double worstPageMs = 0;
    int pages = 0;
};

// Page by page from the top to the bottom, each page painted before the next.
ScrollCost scrollThrough(QListView& view) {
    QScrollBar& bar = *view.verticalScrollBar();
    bar.setValue(0);
    view.viewport()->repaint();
    if (bar.maximum() <= 0 || bar.pageStep() <= 0)
        throw std::runtime_error("the list cannot scroll");
    ScrollCost cost;
    QElapsedTimer total, page;
    total.start();
    for (int value = 0; value < bar.maximum();) {
        value = std::min(value + bar.pageStep(), bar.maximum());
        page.start();
        bar.setValue(value);
        view.viewport()->repaint();
        cost.worstPageMs = std::max(cost.worstPageMs, milliseconds(page));
        ++cost.pages;
    }
    cost.totalMs = milliseconds(total);
    const QRect lastRow = view.visualRect(view.model()->index(sessionCount - 1, 0));
    if (bar.value() != bar.maximum() || !view.viewport()->rect().contains(lastRow))
        throw std::runtime_error("scrolling did not reach the last row");
    return cost;
}

ScrollCost medianScroll(const std::vector<ScrollCost>& costs) {
    std::vector<double> totals, worst;
    for (const ScrollCost& cost : costs) {
        totals.push_back(cost.totalMs);
        worst.push_back(cost.worstPageMs);
    }
    return {median(totals), median(worst), costs.front().pages};
}

void run(const QUrl& base, int answerBytes, const SecureStorage& storage, const QString& storageService) {
    test::await(storage.write(AuthenticationRepository::accessTokenKey, test::vetAccessToken()));
    test::await(storage.write(AuthenticationRepository::refreshTokenKey, test::refreshTokenFor(qPrintable(currentSessionId))));

    QNetworkAccessManager network;
    const QUrl sessionsUrl = joinUrl(base, QStringLiteral("/auth/sessions"));
    // What the application holds for as long as it runs, made before any list.
    AuthenticationRepository authenticationRepository(base.toString(), SecureStorage(storageService));
    UserRepository userRepository(authenticationRepository, base.toString());
    const AppScope app{authenticationRepository, std::make_shared<AuthenticationBloc>(authenticationRepository, userRepository)};

    std::printf("%d sessions, %.2f MB of JSON, from 127.0.0.1 (the server answers from its own thread)\n", sessionCount,
                answerBytes / 1e6);

    // The floor's warm-up first, so that what any list on this window and network stack sets up once
    // (style, fonts, the HTTP thread) is not counted as the app's list's memory.
    showFloor(network, sessionsUrl);
    settledResidentMiB();

    // Memory on the first app round, which is also the app's warm-up: it includes what the app's list
    // sets up once (icon fonts, cards, the state holders' code paths), so it is the most a user pays
    // when opening the list. Untimed for the ratio, since the first round pays one-time costs.
    const double before = settledResidentMiB();
    const bool peakResets = resetPeakResident();
    double firstGrowth = 0, firstPeak = 0, coldMs = 0;
    {
        const Shown first = showApp(app);
        firstGrowth = residentMiB() - before;
        firstPeak = peakResidentMiB() - before;
        coldMs = first.elapsedMs;
        checkAppList(first);
    }

    std::vector<double> floorMs, appMs, floorGrowth, appGrowth;
    std::array<std::vector<double>, 4> floorPhases, appPhases;
    const auto addPhases = [](std::array<std::vector<double>, 4>& phases, const Shown& shown) {
        double from = 0;
        for (size_t i = 0; i < shown.marksMs.size(); ++i) {
            phases[i].push_back(shown.marksMs[i] - from);
            from = shown.marksMs[i];
        }
        phases.back().push_back(shown.elapsedMs - from);
    };
    for (int round = 0; round < timedRounds; ++round) {
        {
            const double start = settledResidentMiB();
            const Shown shown = showFloor(network, sessionsUrl);
            floorGrowth.push_back(residentMiB() - start);
            floorMs.push_back(shown.elapsedMs);
            addPhases(floorPhases, shown);
        }
        {
            const double start = settledResidentMiB();
            const Shown shown = showApp(app);
            appGrowth.push_back(residentMiB() - start);
            appMs.push_back(shown.elapsedMs);
            addPhases(appPhases, shown);
            checkAppList(shown);
        }
    }

    std::vector<ScrollCost> floorScroll, appScroll;
    {
        const Shown floorList = showFloor(network, sessionsUrl);
        const Shown appList = showApp(app);
        for (int round = 0; round < scrollRounds; ++round) {
            floorScroll.push_back(scrollThrough(*floorList.view));
            appScroll.push_back(scrollThrough(*appList.view));
        }
    }
    settledResidentMiB();

    const double floorMedian = median(floorMs), appMedian = median(appMs);
    std::printf("floor, GET + QJsonDocument + QListView of text rows, to first paint: median %.2f ms (%.2f to %.2f)\n",
                floorMedian, *std::min_element(floorMs.begin(), floorMs.end()), *std::max_element(floorMs.begin(), floorMs.end()));
    std::printf("app, repository + state holders + AuthSessionList, to first paint:   median %.2f ms (%.2f to %.2f)\n",
                appMedian, *std::min_element(appMs.begin(), appMs.end()), *std::max_element(appMs.begin(), appMs.end()));
    std::printf("  floor phases, medians: answer %.2f ms, parse and rows %.2f ms, view %.2f ms, layout and paint %.2f ms\n",
                median(floorPhases[0]), median(floorPhases[1]), median(floorPhases[2]), median(floorPhases[3]));
    std::printf("  app phases, medians: state holder and widget %.2f ms, until the state holds the sessions %.2f ms, "
                "list follows %.2f ms, layout and paint %.2f ms\n",
                median(appPhases[0]), median(appPhases[1]), median(appPhases[2]), median(appPhases[3]));
    std::printf("app, first round (untimed for the ratio): %.2f ms\n", coldMs);
    std::printf("memory kept, floor: median %.1f MiB per round\n", median(floorGrowth));
    std::printf("memory kept, app: first round %.1f MiB", firstGrowth);
    if (peakResets)
        std::printf(" (peak while loading %.1f MiB above the start)", firstPeak);
    std::printf(", later rounds median %.1f MiB\n", median(appGrowth));
    const ScrollCost floorPaging = medianScroll(floorScroll), appPaging = medianScroll(appScroll);
    for (const auto& [side, paging] : {std::pair("floor", floorPaging), std::pair("app  ", appPaging)})
        std::printf("scroll through, %s: %d pages, median %.1f ms, %.3f ms a page, worst page %.2f ms\n", side, paging.pages,
                    paging.totalMs, paging.totalMs / paging.pages, paging.worstPageMs);
    std::printf("scroll ratio: %.2f\n", appPaging.totalMs / floorPaging.totalMs);
    std::printf("ratio: %.2f, memory: %.1f MiB\n", appMedian / floorMedian, firstGrowth);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Icons::load();

    const QByteArray answer = sessionListJson(QDateTime::currentMSecsSinceEpoch());
    const bench::ThreadedSessionServer server(answer);

    // Several runs may share one keyring: each keeps its own entries.
    const QString storageService = QStringLiteral("corvane-bench-%1").arg(QCoreApplication::applicationPid());
    const SecureStorage storage(storageService);
    int status = 0;
    try {
        run(server.baseUrl(), int(answer.size()), storage, storageService);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        status = 1;
    }
    try {
        test::await(storage.remove(AuthenticationRepository::accessTokenKey));
        test::await(storage.remove(AuthenticationRepository::refreshTokenKey));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "could not remove the keychain entries of %s: %s\n", qPrintable(storageService), error.what());
        status = 1;
    }
    return status;
}
