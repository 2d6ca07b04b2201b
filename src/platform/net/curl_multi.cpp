#include "platform/net/curl_multi.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace corvane {
namespace {

void unwatch(QSocketNotifier*& notifier) {
    if (!notifier)
        return;
    // It may be the one whose signal runs now.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

} // namespace

CurlMulti& CurlMulti::instance() {
    static QPointer<CurlMulti> multi;
    if (!multi)
        multi = new CurlMulti(QCoreApplication::instance());
    return *multi;
}

CurlMulti::CurlMulti(QObject* parent) : QObject(parent) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
    curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(_multi, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(_multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    _share = curl_share_init();
    curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti() {
    for (auto& [easy, transfer] : _transfers)
        curl_multi_remove_handle(_multi, easy);
    curl_multi_cleanup(_multi);
    curl_share_cleanup(_share);
}

void CurlMulti::add(CURL* easy, CurlTransfer* transfer) {
    curl_easy_setopt(easy, CURLOPT_SHARE, _share);
    _transfers.emplace(easy, transfer);
    curl_multi_add_handle(_multi, easy);
}

void CurlMulti::remove(CURL* easy) {
    if (_transfers.erase(easy) > 0)
        curl_multi_remove_handle(_multi, easy);
}

int CurlMulti::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlMulti*>(self)->watch(socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM*, long timeoutMs, void* self) {
    auto* multi = static_cast<CurlMulti*>(self);
    if (timeoutMs < 0)
        multi->_timer.stop();
    else
        multi->_timer.start(int(timeoutMs));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what) {
    Watch& watching = _sockets[socket];
    const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (!reading)
        unwatch(watching.read);
    if (!writing)
        unwatch(watching.write);
    if (reading && !watching.read) {
        watching.read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(watching.read, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_IN); });
    }
    if (writing && !watching.write) {
        watching.write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
        connect(watching.write, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_OUT); });
    }
    if (what == CURL_POLL_REMOVE)
        _sockets.erase(socket);
}

void CurlMulti::act(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(_multi, socket, events, &running);
    tellAll();
}

// What curl handed over, then the transfers that ended; each may stop or delete others as it tells.
void CurlMulti::tellAll() {
    while (!_touched.empty()) {
        for (CURL* easy : std::exchange(_touched, {}))
            if (const auto found = _transfers.find(easy); found != _transfers.end())
                found->second->deliver();
    }
    // One message at a time: a transfer that ends may stop others, whose messages then go with them.
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = _transfers.find(easy);
        if (found == _transfers.end())
            continue;
        CurlTransfer* transfer = found->second;
        remove(easy);
        transfer->ended(result);
    }
}

} // namespace corvane
