#include "platform/desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QPointer>
#include <qcoro/qcorodbuspendingcall.h>

namespace corvane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colourSchemeKey = QStringLiteral("color-scheme");

// Older portals answer Read with the value wrapped once more.
std::optional<uint> portalValue(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool isNumber = false;
    const uint number = value.toUInt(&isNumber);
    return isNumber ? std::optional(number) : std::nullopt;
}

QCoro::Task<std::optional<uint>> read(const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    message << appearanceGroup << colourSchemeKey;
    const QDBusPendingCall pending =
        QDBusConnection::sessionBus().asyncCall(message, static_cast<int>(DesktopAppearance::answerDeadline.count()));
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    co_return portalValue(reply.arguments().front());
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject* parent) : QObject(parent) {}

ColourScheme DesktopAppearance::fallback() {
    return qEnvironmentVariable("GTK_THEME").endsWith(QStringLiteral(":dark")) ? ColourScheme::dark : ColourScheme::light;
}

QCoro::Task<> DesktopAppearance::start() {
    const QPointer<DesktopAppearance> self = this;
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                                          SLOT(settingChanged(QString, QString, QDBusVariant)));
    std::optional<uint> value = co_await read(QStringLiteral("ReadOne"));
    if (!self)
        co_return;
    if (!value)
        value = co_await read(QStringLiteral("Read"));
    if (!self)
        co_return;
    if (value)
        take(fromPortalValue(*value));
    else
        _log.fine(QStringLiteral("No desktop portal answered; colour scheme from the fallback"));
}

void DesktopAppearance::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != appearanceGroup || key != colourSchemeKey)
        return;
    if (const auto number = portalValue(value.variant()))
        take(fromPortalValue(*number));
}

void DesktopAppearance::take(ColourScheme scheme) {
    if (scheme == _scheme)
        return;
    _scheme = scheme;
    Q_EMIT schemeChanged(scheme);
}

} // namespace corvane
