/*
 * Keeps one light-or-dark value in step with the desktop portal on the session bus. After start,
 * the portal's first answer and its later change signals take the same path: portalValue unwraps
 * the number, fromPortalValue maps it, and take stores it and emits if it differs. Where no usable
 * number comes, the value taken from the environment at construction stands.
 */
#include "platform/desktop/desktop_appearance.h"

#include "platform/desktop/call_answered.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QPointer>

namespace corvane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colourSchemeKey = QStringLiteral("color-scheme");

// Older portals answer Read with the value wrapped once more. Anything but the unsigned number the
// portal documents is no answer.
std::optional<uint> portalValue(QVariant value) {
    // Read's answer takes two turns of this loop and ReadOne's one: a 1 inside two QDBusVariants
    // comes out as 1. The value of a change signal arrives here unwrapped already and may take
    // none.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // The type is checked first because toUInt would also convert a string or a signed number.
    return value.userType() == QMetaType::UInt ? std::optional(value.toUInt()) : std::nullopt;
}

struct PortalAnswer {
    std::optional<uint> value;
    // An older portal, without the method asked: worth asking the older one.
    bool methodUnknown = false;
};

QCoro::Task<PortalAnswer> read(const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    message << appearanceGroup << colourSchemeKey;
    CallAnswered answering(
        QDBusConnection::sessionBus().asyncCall(message, static_cast<int>(DesktopAppearance::answerDeadline.count())));
    const QDBusMessage reply = co_await answering;
    // Other errors, a timeout among them, leave methodUnknown false, so start does not spend a
    // second deadline on a portal that is absent or stuck.
    if (reply.type() == QDBusMessage::ErrorMessage)
        co_return PortalAnswer{std::nullopt, reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")};
    co_return PortalAnswer{reply.arguments().isEmpty() ? std::nullopt : portalValue(reply.arguments().front())};
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject* parent) : QObject(parent) {}

ColourScheme DesktopAppearance::fallback() {
    // With the variable unset the string is empty and the result is light.
    return qEnvironmentVariable("GTK_THEME").endsWith(QStringLiteral(":dark")) ? ColourScheme::dark : ColourScheme::light;
}

QCoro::Task<> DesktopAppearance::start() {
    // The object may be deleted while the coroutine is suspended, so this is tested after each
    // wait, before a member is touched.
    const QPointer<DesktopAppearance> self = this;
    // Subscribed before the question is sent, so that a change made while the answer is under way
    // is heard.
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                                          SLOT(settingChanged(QString, QString, QDBusVariant)));
    PortalAnswer answer = co_await read(QStringLiteral("ReadOne"));
    if (!self)
        co_return;
    if (answer.methodUnknown)
        answer = co_await read(QStringLiteral("Read"));
    if (!self)
        co_return;
    if (answer.value)
        take(fromPortalValue(*answer.value));
    else
        _log.fine(QStringLiteral("No usable answer from a desktop portal; colour scheme from the fallback"));
}

void DesktopAppearance::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // The portal sends this signal for its other settings too.
    if (group != appearanceGroup || key != colourSchemeKey)
        return;
    if (const auto number = portalValue(value.variant()))
        take(fromPortalValue(*number));
}

void DesktopAppearance::take(ColourScheme scheme) {
    // An answer that agrees with the fallback therefore emits nothing.
    if (scheme == _scheme)
        return;
    _scheme = scheme;
    Q_EMIT schemeChanged(scheme);
}

} // namespace corvane
