#pragma once

#include <QNetworkAccessManager>

namespace corvane {

// A network access manager whose HTTP and HTTPS replies keep limits Qt's own do not keep:
// - an answer of any status tells its head and its body as they arrive (Qt holds back the body of a
//   401 or 407, without bound, until it has ended), so a cap on the body holds for every status;
// - a reply that fails, ends or is aborted closes its connection at once: nothing more is read;
// - the status line, the head, interim (1xx) answers and chunk-size lines are bounded; past a bound
//   the reply fails as a protocol failure.
// One connection per request; bodies packed with gzip or deflate are unpacked as they arrive. Other
// schemes are Qt's.
class BoundedNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

} // namespace corvane
