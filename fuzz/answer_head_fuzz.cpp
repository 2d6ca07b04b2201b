// The head of a service's answer, as the transport hands it over line by line: whoever answers
// decides every byte. Whatever the lines, the head stays within its bounds, a refusal is final, a
// complete head has a final status, and the error told for any error status still counts the answer
// as one that arrived.
#include "fuzz_check.h"
#include "platform/net/answer_head.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using corvane::AnswerHead;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    AnswerHead head;
    bool refused = false;
    qsizetype from = 0;
    while (from < input.size()) {
        const qsizetype newline = input.indexOf('\n', from);
        const qsizetype end = newline < 0 ? input.size() : newline + 1;
        const AnswerHead::Step step = head.take(input.mid(from, end - from));
        from = end;
        FUZZ_CHECK(!refused || step == AnswerHead::Step::refused);
        refused = step == AnswerHead::Step::refused;
        FUZZ_CHECK(refused == !head.refusal().isEmpty());
        if (step == AnswerHead::Step::complete)
            FUZZ_CHECK(head.complete() && head.status() >= 200 && head.status() <= 999);
        FUZZ_CHECK(head.headers().size() <= AnswerHead::maxHeaderLines);
        for (const auto& [name, value] : head.headers())
            FUZZ_CHECK(!name.isEmpty() && head.header(name).contains(value));
    }
    for (int status = 400; status < 1000; ++status) {
        const QNetworkReply::NetworkError error = corvane::networkErrorOfStatus(status);
        FUZZ_CHECK(int(error) >= 200 && error != QNetworkReply::ProtocolFailure);
    }
    return 0;
}
