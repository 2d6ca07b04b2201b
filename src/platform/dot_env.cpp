#include "platform/dot_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace corvane {
namespace {

QString unquoted(const QString& value) {
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                        value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
}

// A letter or underscore, then letters, digits and underscores, in ASCII. Checked by hand: a regular
// expression would load and compile its engine at every start for this one test.
bool isKey(QStringView key) {
    const auto keyCharacter = [](QChar c, bool first) {
        return c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (!first && c >= u'0' && c <= u'9');
    };
    if (key.isEmpty() || !keyCharacter(key.front(), true))
        return false;
    return std::all_of(key.begin() + 1, key.end(), [&](QChar c) { return keyCharacter(c, false); });
}

bool isThisMachine(const QString& host) {
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace

void DotEnv::loadFirst(const QStringList& candidates) {
    _values.clear();
    for (const QString& path : candidates) {
        if (QFile::exists(path))
            return load(path);
    }
    throw EnvFileException(QStringLiteral("Environment file .env not found; looked in: ") +
                           candidates.join(QStringLiteral(", ")));
}

void DotEnv::load(const QString& path) {
    _values.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EnvFileException(QStringLiteral("Cannot read environment file %1: %2").arg(path, file.errorString()));
    loadFromText(QString::fromUtf8(file.readAll()), path);
}

void DotEnv::loadFromText(const QString& text, const QString& origin) {
    _values.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed();
        if (equals < 0 || !isKey(key))
            throw EnvFileException(QStringLiteral("%1, line %2: expected KEY=value, found \"%3\"")
                                       .arg(origin)
                                       .arg(i + 1)
                                       .arg(line));
        _values.insert(key, unquoted(line.mid(equals + 1).trimmed()));
    }
    if (_values.isEmpty())
        throw EnvFileException(QStringLiteral("Environment file %1 holds no entries").arg(origin));
}

std::optional<QString> DotEnv::value(const QString& key) const {
    const auto found = _values.constFind(key);
    return found == _values.cend() ? std::nullopt : std::optional(*found);
}

QString DotEnv::require(const QString& key) const {
    const auto found = value(key);
    if (!found)
        throw EnvFileException(key +
                               QStringLiteral(" variable not found. A non-null fallback is required for missing entries"));
    if (found->isEmpty())
        throw EnvFileException(key + QStringLiteral(" variable is empty in the environment file"));
    return *found;
}

QString DotEnv::requireAddress(const QString& key) const {
    const QString address = require(key);
    const QUrl url(address);
    const bool clearText = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    if (!clearText || isThisMachine(url.host()) ||
        value(QString::fromLatin1(allowClearTextKey)).value_or(QString()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return address;
    throw EnvFileException(key + QStringLiteral(" sends requests in clear text to another machine (") + address +
                           QStringLiteral("); use an https address, or set ") + QLatin1String(allowClearTextKey) +
                           QStringLiteral("=true in the environment file to allow it"));
}

QStringList DotEnv::defaultLocations() {
    QStringList locations{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(".env"))};
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        locations << QDir(dir).filePath(QStringLiteral(".env"));
    return locations;
}

} // namespace corvane
