#include "platform/secret_service.h"

#include "platform/call_answered.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <qcoro/qcorosignal.h>

namespace corvane::detail {

// The wire form of a secret: (oayays).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// Hears the one Completed signal of a prompt.
class PromptListener : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void completed(bool dismissed, const QDBusVariant&) { Q_EMIT finished(dismissed); }
Q_SIGNALS:
    void finished(bool dismissed);
};

} // namespace corvane::detail

Q_DECLARE_METATYPE(corvane::detail::Secret)

namespace corvane {
namespace {

using detail::Secret;

const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString defaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
const QString noPrompt = QStringLiteral("/");

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<Secret>();
        qDBusRegisterMetaType<SecretService::Attributes>();
        return true;
    }();
    Q_UNUSED(registered);
}

QDBusMessage method(const QString& path, const QString& interface, const QString& name) {
    return QDBusMessage::createMethodCall(serviceName, path, interface, name);
}

QCoro::Task<QDBusMessage> call(QDBusMessage message) {
    CallAnswered answering(QDBusConnection::sessionBus().asyncCall(message));
    const QDBusMessage reply = co_await answering;
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw SecretService::Failure{reply.errorName(), reply.errorMessage()};
    co_return reply;
}

template <typename T>
T argumentAt(const QDBusMessage& reply, int index) {
    return qdbus_cast<T>(reply.arguments().value(index));
}

// Waits for the user's answer to a prompt (unlocking a keyring, for one); a dismissed prompt fails,
// and so does one unanswered past the deadline, which is then dismissed.
QCoro::Task<> complete(QDBusObjectPath prompt, std::chrono::milliseconds deadline) {
    if (prompt.path() == noPrompt)
        co_return;
    detail::PromptListener listener;
    QDBusConnection::sessionBus().connect(serviceName, prompt.path(), promptInterface, QStringLiteral("Completed"),
                                          &listener, SLOT(completed(bool, QDBusVariant)));
    QDBusMessage prompting = method(prompt.path(), promptInterface, QStringLiteral("Prompt"));
    prompting << QString();
    auto started = call(prompting);
    co_await std::move(started);
    const std::optional<bool> dismissed = co_await qCoro(&listener, &detail::PromptListener::finished, deadline);
    if (!dismissed) {
        QDBusConnection::sessionBus().send(method(prompt.path(), promptInterface, QStringLiteral("Dismiss")));
        throw SecretService::Failure{QStringLiteral("org.freedesktop.Secret.Error.IsLocked"),
                                     QStringLiteral("the keyring's unlock prompt went unanswered")};
    }
    if (*dismissed)
        throw SecretService::Failure{QStringLiteral("org.freedesktop.Secret.Error.IsLocked"),
                                     QStringLiteral("the keyring was not unlocked")};
}

QCoro::Task<QList<QDBusObjectPath>> unlock(QList<QDBusObjectPath> objects, std::chrono::milliseconds promptDeadline) {
    if (objects.isEmpty())
        co_return objects;
    QDBusMessage unlocking = method(servicePath, serviceInterface, QStringLiteral("Unlock"));
    unlocking << QVariant::fromValue(objects);
    const QDBusMessage reply = co_await call(unlocking);
    auto completing = complete(argumentAt<QDBusObjectPath>(reply, 1), promptDeadline);
    co_await std::move(completing);
    co_return objects;
}

} // namespace

bool SecretService::Failure::serviceMissing() const {
    return name == u"org.freedesktop.DBus.Error.ServiceUnknown" || name == u"org.freedesktop.DBus.Error.NameHasNoOwner";
}

bool SecretService::Failure::objectGone() const {
    return name == u"org.freedesktop.DBus.Error.UnknownObject" || name == u"org.freedesktop.DBus.Error.UnknownMethod" ||
           name == u"org.freedesktop.DBus.Error.UnknownInterface" || name == u"org.freedesktop.Secret.Error.NoSuchObject";
}

QCoro::Task<std::optional<SecretService>> SecretService::open(std::chrono::milliseconds promptDeadline) {
    registerTypes();
    QDBusMessage opening = method(servicePath, serviceInterface, QStringLiteral("OpenSession"));
    opening << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    try {
        const QDBusMessage reply = co_await call(opening);
        co_return SecretService(argumentAt<QDBusObjectPath>(reply, 1), promptDeadline);
    } catch (const Failure& failure) {
        if (!failure.serviceMissing())
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<QList<QDBusObjectPath>> SecretService::unlockedItems(Attributes attributes) const {
    QDBusMessage searching = method(servicePath, serviceInterface, QStringLiteral("SearchItems"));
    searching << QVariant::fromValue(attributes);
    const QDBusMessage reply = co_await call(searching);
    auto items = argumentAt<QList<QDBusObjectPath>>(reply, 0);
    auto unlocking = unlock(argumentAt<QList<QDBusObjectPath>>(reply, 1), _promptDeadline);
    items += co_await std::move(unlocking);
    co_return items;
}

QCoro::Task<std::optional<QString>> SecretService::read(Attributes attributes) const {
    auto finding = unlockedItems(std::move(attributes));
    const QList<QDBusObjectPath> items = co_await std::move(finding);
    std::optional<QString> value;
    for (const QDBusObjectPath& item : items) {
        QDBusMessage getting = method(item.path(), itemInterface, QStringLiteral("GetSecret"));
        getting << QVariant::fromValue(_session);
        try {
            const QDBusMessage reply = co_await call(getting);
            value = QString::fromUtf8(argumentAt<Secret>(reply, 0).value);
            break;
        } catch (const Failure& failure) {
            if (!failure.objectGone())
                throw;
        }
    }
    co_return value;
}

QCoro::Task<> SecretService::write(Attributes attributes, QString label, QString value) const {
    auto removing = remove(attributes);
    co_await std::move(removing);
    auto unlocking = unlock({QDBusObjectPath(defaultCollection)}, _promptDeadline);
    co_await std::move(unlocking);
    const QVariantMap properties{
        {QStringLiteral("org.freedesktop.Secret.Item.Label"), label},
        {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)},
    };
    const Secret secret{_session, {}, value.toUtf8(), QStringLiteral("text/plain")};
    QDBusMessage creating = method(defaultCollection, collectionInterface, QStringLiteral("CreateItem"));
    creating << properties << QVariant::fromValue(secret) << true;
    const QDBusMessage reply = co_await call(creating);
    auto completing = complete(argumentAt<QDBusObjectPath>(reply, 1), _promptDeadline);
    co_await std::move(completing);
}

QCoro::Task<> SecretService::remove(Attributes attributes) const {
    auto finding = unlockedItems(std::move(attributes));
    const QList<QDBusObjectPath> items = co_await std::move(finding);
    for (const QDBusObjectPath& item : items) {
        try {
            const QDBusMessage reply = co_await call(method(item.path(), itemInterface, QStringLiteral("Delete")));
            auto completing = complete(argumentAt<QDBusObjectPath>(reply, 0), _promptDeadline);
            co_await std::move(completing);
        } catch (const Failure& failure) {
            if (!failure.objectGone())
                throw;
        }
    }
}

// Sent without asking for a reply: a reply still due when the process ends would keep its pending
// call alive for good.
SecretService::~SecretService() {
    if (!_session.path().isEmpty())
        QDBusConnection::sessionBus().send(
            method(_session.path(), QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close")));
}

} // namespace corvane

#include "secret_service.moc"
