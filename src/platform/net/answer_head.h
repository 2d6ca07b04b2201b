#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <optional>

namespace corvane {

// Reads the head of an answer line by line, as the transport hands the lines over: the status line of
// each answer (interim ones, then the final one; a further one starts anew), its header lines, the
// blank line that ends it, and trailers after the body. Keeps it bounded: past a bound, or at a malformed line, it refuses.
class AnswerHead {
public:
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr int maxHeaderLines = 128;
    static constexpr int maxInterimAnswers = 8;

    enum class Step {
        goOn,     // the line is taken; more of the head follows
        complete, // the final answer's head has ended
        refused,  // the answer cannot be read on: refusal() says why
    };

    // One line as it arrived, its line end included.
    Step take(const QByteArray& line);

    int status() const { return _status; }
    const QByteArray& reason() const { return _reason; }
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return _headers; }
    // The values of every header of that name, joined by commas; empty when there is none.
    QByteArray header(const QByteArray& name) const;
    bool complete() const { return _complete; }
    const QString& refusal() const { return _refusal; }

private:
    Step refuse(const QString& why);
    Step readStatusLine(const QByteArray& line);
    Step headEnded();

    int _status = 0;
    QByteArray _reason;
    QList<QPair<QByteArray, QByteArray>> _headers;
    qsizetype _bytes = 0;
    int _lines = 0;
    int _interim = 0;
    bool _complete = false;
    QString _refusal;
};

// The error Qt's own replies name for an error status (400 and up): a content, protocol or server
// error, never one that says the answer did not arrive. A 407 is the service's answer too (Qt names it
// a proxy's failure): a proxy's own request for a login is told apart by who sent it.
QNetworkReply::NetworkError networkErrorOfStatus(int status);

} // namespace corvane
