/*
 * Reads an answer's head one line at a time, sorting each line into status line, header or end of
 * head. Status, headers and the byte and line counts belong to the current answer and start anew
 * with each status line, while the count of interim answers runs on. A refusal is final: every
 * later line is refused too.
 */
#include "platform/net/answer_head.h"

#include <algorithm>

namespace corvane {

AnswerHead::Step AnswerHead::take(const QByteArray& line) {
    if (!_refusal.isEmpty())
        return Step::refused;
    _bytes += line.size();
    // The blank line counts as well, so 127 header lines and the blank one just fit.
    if (_bytes > maxHeadBytes || ++_lines > maxHeaderLines)
        return refuse(QStringLiteral("The answer's head is larger than %1 bytes or %2 lines").arg(maxHeadBytes).arg(maxHeaderLines));
    const QByteArray text = line.trimmed();
    // Checked before _complete, because a status line after a finished head starts another answer
    // rather than being a trailer.
    if (text.startsWith("HTTP/"))
        return readStatusLine(text);
    // Trailers after the body say nothing the answer needs.
    if (_complete)
        return Step::goOn;
    // Zero means that no status line has come yet, or none since the last interim answer.
    if (_status == 0)
        return refuse(QStringLiteral("The answer has no valid status line"));
    if (text.isEmpty())
        return headEnded();
    const qsizetype colon = text.indexOf(':');
    // Looks at the untrimmed line, as a leading blank marks a folded continuation. A colon at 0
    // would mean an empty name.
    if (colon <= 0 || line.front() == ' ' || line.front() == '\t')
        return refuse(QStringLiteral("The answer has a malformed header line"));
    _headers.append({text.left(colon).trimmed(), text.mid(colon + 1).trimmed()});
    return Step::goOn;
}

QByteArray AnswerHead::header(const QByteArray& name) const {
    QByteArray value;
    for (const auto& [key, text] : _headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            value = value.isEmpty() ? text : value + ", " + text;
    return value;
}

AnswerHead::Step AnswerHead::refuse(const QString& why) {
    _refusal = why;
    return Step::refused;
}

AnswerHead::Step AnswerHead::readStatusLine(const QByteArray& line) {
    // "HTTP/1.1 200 OK", or "HTTP/2 200" without a reason.
    const qsizetype space = line.indexOf(' ');
    const QByteArray code = space < 0 ? QByteArray() : line.mid(space + 1, 3);
    const bool digits = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    // In "HTTP/2 200" the space is at 6 and the size is 10, so the code ends the line; "HTTP/1.1
    // 2000" has a digit at 12 and is refused.
    const bool ends = digits && (line.size() == space + 4 || line[space + 4] == ' ');
    if (!ends)
        return refuse(QStringLiteral("The answer has no valid status line"));
    _status = code.toInt();
    _reason = line.mid(space + 5);
    _headers.clear();
    _bytes = line.size();
    _lines = 0;
    // A further answer in one transfer: after a proxy's request for a login, the answer to the login.
    _complete = false;
    return Step::goOn;
}

AnswerHead::Step AnswerHead::headEnded() {
    if (_status >= 200) {
        _complete = true;
        return Step::complete;
    }
    // The eighth interim answer passes and the ninth is refused.
    if (_status == 101 || ++_interim > maxInterimAnswers)
        return refuse(QStringLiteral("The answer switches protocols or sends more than %1 interim answers").arg(maxInterimAnswers));
    _status = 0;
    return Step::goOn;
}

QNetworkReply::NetworkError networkErrorOfStatus(int status) {
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        // So 502 gives UnknownServerError and 429 gives UnknownContentError.
        return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

} // namespace corvane
