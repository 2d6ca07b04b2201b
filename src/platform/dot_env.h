#pragma once

#include "platform/exception.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane {

class EnvFileException : public Exception {
public:
    using Exception::Exception;
};

// The key=value environment file shipped with the application.
class DotEnv {
public:
    // Loads the first existing file among the candidates; the values of any earlier load are cleared.
    void loadFirst(const QStringList& candidates);
    void load(const QString& path);
    void loadFromText(const QString& text, const QString& origin);

    std::optional<QString> value(const QString& key) const;
    // The non-empty value of key, or an EnvFileException naming the key.
    QString require(const QString& key) const;
    // The required value of key as an address to send requests to. A clear-text http address of
    // another machine is refused with an EnvFileException naming the key, unless the file sets
    // allowClearTextKey to "true": on the way, anyone could read the passwords and tokens it carries.
    QString requireAddress(const QString& key) const;

    static constexpr const char* allowClearTextKey = "ALLOW_CLEAR_TEXT_HTTP";

    static QStringList defaultLocations();

private:
    QHash<QString, QString> _values;
};

} // namespace corvane
