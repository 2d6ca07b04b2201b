/*
 * Talks to the desktop's Secret Service on the session bus: open gets a session, and reads, writes
 * and removals then work on items found by their attributes. Calls whose answer matters go through
 * callWithin, which throws a Failure for an error reply, so the code after a call deals with good
 * replies alone. Where the service wants the user's consent it returns a prompt's path, and
 * complete sees that prompt through. read and remove start from unlockedItems; write removes what
 * matches and then creates a new item in the default collection. The session is closed when the
 * object is destroyed.
 */
#include "platform/desktop/secret_service.h"

#include "platform/desktop/call_answered.h"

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

// The order of the fields is the wire format: object path, two byte arrays, string. It has to
// match the signature above and the reading operator below.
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
    // QDBusConnection delivers to a slot, while qCoro waits for a signal; this passes the one on
    // as the other.
    void completed(bool dismissed, const QDBusVariant& result) { Q_EMIT finished(dismissed, result); }
Q_SIGNALS:
    void finished(bool dismissed, const QDBusVariant& result);
};

} // namespace corvane::detail

// The macro specialises a Qt template and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(corvane::detail::Secret)

namespace corvane {
namespace {

using detail::Secret;

const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
// The protocol's path for "nothing": no prompt is needed, or no such object exists.
const QString noPrompt = QStringLiteral("/");

void registerTypes() {
    // The static's initialiser runs once however often open is called. QtDBus cannot marshal these
    // types until they are registered, so open does this before its first message.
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

// Tells a service that stayed silent from one that answered with an error; callWithin sets the
// failure's kind by it.
bool isNoReply(const QString& errorName) {
    return errorName == u"org.freedesktop.DBus.Error.NoReply" || errorName == u"org.freedesktop.DBus.Error.Timeout" ||
           errorName == u"org.freedesktop.DBus.Error.TimedOut";
}

// A service that holds its reply back (one waiting on a dialog of its own, or stuck) fails the call at
// the deadline rather than at the bus's 25 s.
QCoro::Task<QDBusMessage> callWithin(QDBusMessage message, std::chrono::milliseconds deadline) {
    CallAnswered answering(QDBusConnection::sessionBus().asyncCall(message, int(deadline.count())));
    const QDBusMessage reply = co_await answering;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        using Kind = SecretService::Failure::Kind;
        throw SecretService::Failure{reply.errorName(), reply.errorMessage(),
                                     isNoReply(reply.errorName()) ? Kind::unanswered : Kind::refused};
    }
    co_return reply;
}

template <typename T>
T argumentAt(const QDBusMessage& reply, int index) {
    // An index past the end gives an invalid variant and so a default T, such as an empty object
    // path, rather than a read out of bounds. The cast also unpacks structures, which arrive as a
    // QDBusArgument.
    return qdbus_cast<T>(reply.arguments().value(index));
}

SecretService::Failure promptFailure(const char* what) {
    return {QStringLiteral("org.freedesktop.Secret.Error.IsLocked"), QString::fromLatin1(what),
            SecretService::Failure::Kind::promptUnanswered};
}

} // namespace

// No program owns the name and none could be started for it; open turns this into an empty result.
bool SecretService::Failure::serviceMissing() const {
    return name == u"org.freedesktop.DBus.Error.ServiceUnknown" || name == u"org.freedesktop.DBus.Error.NameHasNoOwner";
}

// An item can vanish between the search and its use, and D-Bus libraries differ in the error they
// give for a path with no object. read and remove pass over such an item.
bool SecretService::Failure::objectGone() const {
    return name == u"org.freedesktop.DBus.Error.UnknownObject" || name == u"org.freedesktop.DBus.Error.UnknownMethod" ||
           name == u"org.freedesktop.DBus.Error.UnknownInterface" || name == u"org.freedesktop.Secret.Error.NoSuchObject";
}

QCoro::Task<std::optional<SecretService>> SecretService::open(Deadlines deadlines) {
    registerTypes();
    QDBusMessage opening = method(servicePath, serviceInterface, QStringLiteral("OpenSession"));
    // The plain algorithm exchanges no keys, which is why write leaves the secret's parameters
    // empty.
    opening << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    try {
        const QDBusMessage reply = co_await callWithin(opening, deadlines.reply);
        // Argument 0 is the algorithm's output; the session's path is argument 1.
        co_return SecretService(argumentAt<QDBusObjectPath>(reply, 1), deadlines);
    } catch (const Failure& failure) {
        // A missing service is an expected state, told by nullopt; other failures, a timeout
        // included, go on to the caller.
        if (!failure.serviceMissing())
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<QDBusMessage> SecretService::call(QDBusMessage message) const {
    auto calling = callWithin(std::move(message), _deadlines.reply);
    co_return co_await std::move(calling);
}

// Waits for the user's answer to a prompt and answers its result; a dismissed prompt fails, and so
// does one unanswered past the deadline, which is then dismissed.
QCoro::Task<QDBusVariant> SecretService::complete(QDBusObjectPath prompt) const {
    // Callers can hand over whatever prompt path a reply held; without a prompt they go on at
    // once.
    if (prompt.path() == noPrompt)
        co_return QDBusVariant();
    detail::PromptListener listener;
    // Subscribed before Prompt is called, since the prompt may complete soon after it is shown.
    // The listener lives in the coroutine's frame, and the subscription ends with it.
    QDBusConnection::sessionBus().connect(serviceName, prompt.path(), promptInterface, QStringLiteral("Completed"),
                                          &listener, SLOT(completed(bool, QDBusVariant)));
    QDBusMessage prompting = method(prompt.path(), promptInterface, QStringLiteral("Prompt"));
    prompting << QString();
    auto started = call(prompting);
    co_await std::move(started);
    // Two deadlines apply: the reply's for the Prompt call itself, and the longer-lived wait here
    // for the user. An empty answer means that the second ran out.
    const auto answer = co_await qCoro(&listener, &detail::PromptListener::finished, _deadlines.prompt);
    if (!answer) {
        // Takes the dialog off the screen; no reply is awaited, as the failure is thrown either
        // way.
        QDBusConnection::sessionBus().send(method(prompt.path(), promptInterface, QStringLiteral("Dismiss")));
        throw promptFailure("the keychain's prompt went unanswered");
    }
    const auto& [dismissed, result] = *answer;
    if (dismissed)
        throw Failure{QStringLiteral("org.freedesktop.Secret.Error.IsLocked"), QStringLiteral("the keychain's prompt was dismissed")};
    co_return result;
}

QCoro::Task<QList<QDBusObjectPath>> SecretService::unlock(QList<QDBusObjectPath> objects) const {
    if (objects.isEmpty())
        co_return objects;
    QDBusMessage unlocking = method(servicePath, serviceInterface, QStringLiteral("Unlock"));
    unlocking << QVariant::fromValue(objects);
    const QDBusMessage reply = co_await call(unlocking);
    auto completing = complete(argumentAt<QDBusObjectPath>(reply, 1));
    co_await std::move(completing);
    // The reply's own list names just the objects unlocked without a prompt. Once complete has
    // returned without throwing, the whole list given counts as unlocked.
    co_return objects;
}

QCoro::Task<QList<QDBusObjectPath>> SecretService::unlockedItems(Attributes attributes) const {
    QDBusMessage searching = method(servicePath, serviceInterface, QStringLiteral("SearchItems"));
    searching << QVariant::fromValue(attributes);
    const QDBusMessage reply = co_await call(searching);
    // The search answers unlocked items first and locked ones second. Two unlocked and one locked
    // make a list of three with the locked one last; a locked match may bring up a prompt.
    auto items = argumentAt<QList<QDBusObjectPath>>(reply, 0);
    auto unlocking = unlock(argumentAt<QList<QDBusObjectPath>>(reply, 1));
    items += co_await std::move(unlocking);
    co_return items;
}

// A fresh keychain (KWallet before its first wallet) may have no default collection: one is created
// under the name the desktop's own programs give it, through the prompt the service returns.
QCoro::Task<QDBusObjectPath> SecretService::defaultCollection() const {
    QDBusMessage reading = method(servicePath, serviceInterface, QStringLiteral("ReadAlias"));
    reading << QStringLiteral("default");
    const auto existing = argumentAt<QDBusObjectPath>(co_await call(reading), 0);
    if (existing.path() != noPrompt)
        co_return existing;
    QDBusMessage creating = method(servicePath, serviceInterface, QStringLiteral("CreateCollection"));
    creating << QVariantMap{{QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("Login")}}
             << QStringLiteral("default");
    const QDBusMessage reply = co_await call(creating);
    const auto created = argumentAt<QDBusObjectPath>(reply, 0);
    // The service answers with either the new collection or "/" and a prompt to complete.
    if (created.path() != noPrompt)
        co_return created;
    auto completing = complete(argumentAt<QDBusObjectPath>(reply, 1));
    const QDBusVariant result = co_await std::move(completing);
    // After a prompt, the new collection's path is the prompt's result. If the service gave
    // neither collection nor prompt, complete returns an empty variant and the path here is empty,
    // hence the first test below.
    const auto prompted = qdbus_cast<QDBusObjectPath>(result.variant());
    if (prompted.path().isEmpty() || prompted.path() == noPrompt)
        throw Failure{QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject"), QStringLiteral("no default collection was created")};
    co_return prompted;
}

QCoro::Task<std::optional<QString>> SecretService::read(Attributes attributes) const {
    auto finding = unlockedItems(std::move(attributes));
    const QList<QDBusObjectPath> items = co_await std::move(finding);
    std::optional<QString> value;
    // The first item that still exists gives the value. With none left the result is nullopt,
    // which differs from a stored empty string.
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
    // The search behind remove spans the collections, so a match stored outside the default one
    // cannot be found by a later read in place of the new value. The attributes are copied, as the
    // new item needs them too.
    auto removing = remove(attributes);
    co_await std::move(removing);
    auto finding = defaultCollection();
    const QDBusObjectPath collection = co_await std::move(finding);
    // An item cannot be created in a locked collection.
    auto unlocking = unlock({collection});
    co_await std::move(unlocking);
    const QVariantMap properties{
        {QStringLiteral("org.freedesktop.Secret.Item.Label"), label},
        {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)},
    };
    const Secret secret{_session, {}, value.toUtf8(), QStringLiteral("text/plain")};
    QDBusMessage creating = method(collection.path(), collectionInterface, QStringLiteral("CreateItem"));
    // The last argument asks the service to replace an item with the same attributes, should one
    // have appeared since the removal.
    creating << properties << QVariant::fromValue(secret) << true;
    const QDBusMessage reply = co_await call(creating);
    // CreateItem answers the item and then the prompt, so the prompt is argument 1; Delete below
    // answers the prompt alone, at 0.
    auto completing = complete(argumentAt<QDBusObjectPath>(reply, 1));
    co_await std::move(completing);
}

QCoro::Task<> SecretService::remove(Attributes attributes) const {
    auto finding = unlockedItems(std::move(attributes));
    const QList<QDBusObjectPath> items = co_await std::move(finding);
    for (const QDBusObjectPath& item : items) {
        try {
            const QDBusMessage reply = co_await call(method(item.path(), itemInterface, QStringLiteral("Delete")));
            auto completing = complete(argumentAt<QDBusObjectPath>(reply, 0));
            co_await std::move(completing);
        } catch (const Failure& failure) {
            // An item already gone counts as removed and the loop goes on; another failure, a
            // dismissed prompt included, ends it with the later items untouched.
            if (!failure.objectGone())
                throw;
        }
    }
}

// Sent without asking for a reply: a reply still due when the process ends would keep its pending
// call alive for good.
SecretService::~SecretService() {
    // With an empty path there is no session to close.
    if (!_session.path().isEmpty())
        QDBusConnection::sessionBus().send(
            method(_session.path(), QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close")));
}

} // namespace corvane

#include "secret_service.moc"
