#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <curl/curl.h>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace corvane {

// One transfer on the process's multi handle. The handle calls back into it only from the event loop,
// never while curl runs: what curl hands over in its callbacks is kept, and told afterwards. A transfer
// removes its easy handle before it goes.
class CurlTransfer {
public:
    virtual ~CurlTransfer() = default;

    // Tells what curl has handed over since the last call.
    virtual void deliver() = 0;
    // The transfer has ended with curl's result; its handle has left the multi handle.
    virtual void ended(CURLcode result) = 0;
};

// The process's one multi handle, driven from the Qt event loop: a socket notifier for each socket
// curl watches and one timer, so that connections and TLS sessions are kept for reuse across every
// request of the process. Owned by the application object.
class CurlMulti : public QObject {
    Q_OBJECT
public:
    static CurlMulti& instance();
    ~CurlMulti() override;

    // Starts the easy handle's transfer for transfer.
    void add(CURL* easy, CurlTransfer* transfer);
    // Stops the easy handle's transfer; nothing more of it is told.
    void remove(CURL* easy);
    // Shares connections, TLS sessions and host look-ups with the other handles of the process.
    CURLSH* share() const { return _share; }

    // The proxy login schemes to offer the proxy at address: every one libcurl has, until one is learnt.
    unsigned long proxySchemeOf(const QByteArray& address) const { return _proxySchemes.value(address, CURLAUTH_ANY); }
    void learnProxyScheme(const QByteArray& address, unsigned long scheme) { _proxySchemes.insert(address, scheme); }

    // Called by curl's callbacks: the easy handle's transfer has something to tell once curl returns.
    void touched(CURL* easy) { _touched.push_back(easy); }

private:
    explicit CurlMulti(QObject* parent);

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void tellAll();

    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    CURLM* _multi = nullptr;
    CURLSH* _share = nullptr;
    QTimer _timer;
    std::unordered_map<curl_socket_t, Watch> _sockets;
    std::unordered_map<CURL*, CurlTransfer*> _transfers;
    QHash<QByteArray, unsigned long> _proxySchemes;
    std::vector<CURL*> _touched;
};

} // namespace corvane
