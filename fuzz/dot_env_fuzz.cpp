// The .env reader: the file lies beside the executable or in a data directory, where anyone who can
// write there decides its text. DotEnv::load reads the file as UTF-8 and hands the text to
// loadFromText, which is what runs here. A text that loads must give every key it names back, and
// the entries written out again in quotes must load to the same values.
#include "fuzz_check.h"
#include "platform/dot_env.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

using corvane::DotEnv;
using corvane::EnvFileException;

namespace {

// The keys of the entry lines, first occurrence first.
QStringList keysOf(const QString& text) {
    QStringList keys;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(line.indexOf(QLatin1Char('='))).trimmed();
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DotEnv env;
    try {
        env.loadFromText(text, QStringLiteral("fuzz.env"));
    } catch (const EnvFileException&) {
        return 0;
    }
    const QStringList keys = keysOf(text);
    FUZZ_CHECK(!keys.isEmpty());
    QString written;
    for (const QString& key : keys) {
        const auto value = env.value(key);
        FUZZ_CHECK(value.has_value());
        FUZZ_CHECK(!value->contains(QLatin1Char('\n')));
        try {
            FUZZ_CHECK(env.require(key) == *value && !value->isEmpty());
        } catch (const EnvFileException&) {
            FUZZ_CHECK(value->isEmpty());
        }
        written += key + QStringLiteral("=\"") + *value + QStringLiteral("\"\n");
    }
    DotEnv again;
    again.loadFromText(written, QStringLiteral("written.env"));
    for (const QString& key : keys)
        FUZZ_CHECK(again.value(key) == env.value(key));
    FUZZ_CHECK(!env.value(QStringLiteral("1NOT_A_KEY")));
    return 0;
}
