#pragma once

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace corvane {

// A network access manager whose HTTP and HTTPS replies are libcurl's, on the process's one multi
// handle, and keep limits Qt's own do not keep:
// - an answer of any status tells its head and its body as they arrive (Qt holds back the body of a
//   401 or 407, without bound, until it has ended), so a cap on the body holds for every status;
// - a reply that fails, ends or is aborted stops its transfer at once: nothing more is read;
// - the head and interim (1xx) answers are bounded; past a bound the reply fails as a protocol failure.
// Connections and TLS sessions are reused, HTTP/2 is spoken where the server offers it, bodies packed
// with gzip or deflate are unpacked as they arrive, only http and https are spoken, and the peer's
// certificate is checked against the system's trusted certificates, or those the request names. A
// clear-text request to this machine goes only to a listener of the same user: otherwise it fails,
// unsent, as a refused connection. Other schemes are Qt's.
class BoundedNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    // Set, true, on a reply that failed because the peer's certificate is not trusted: unknown, expired
    // or made for another name. Nothing of the request was sent.
    static constexpr auto untrustedCertificateAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
    // The certificates, as PEM, that a request trusts in place of the system's.
    static constexpr auto trustedCertificatesAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 2);

    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

} // namespace corvane
