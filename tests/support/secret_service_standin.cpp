#include "support/secret_service_standin.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <stdexcept>

namespace corvane::test {
namespace {

const QString root = QStringLiteral("/org/freedesktop/secrets");
const QString promptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
using Attributes = QMap<QString, QString>;
using Paths = QList<QDBusObjectPath>;

QVariant pathValue(const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); }
QVariant pathsValue(const QStringList& paths) {
    Paths list;
    for (const QString& path : paths)
        list.append(QDBusObjectPath(path));
    return QVariant::fromValue(list);
}

template <typename T>
T argumentAt(const QDBusMessage& message, int index) {
    return qdbus_cast<T>(message.arguments().value(index));
}

bool matches(const Attributes& item, const Attributes& wanted) {
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (item.value(it.key()) != it.value())
            return false;
    return true;
}

} // namespace

SecretServiceStandIn::SecretServiceStandIn() : _bus(std::make_unique<QProcess>()), _connectionName(QStringLiteral("secret-service-stand-in")) {
    qDBusRegisterMetaType<Attributes>();
    _bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!_bus->waitForReadyRead(10000))
        throw std::runtime_error("the private session bus did not start");
    const QString address = QString::fromUtf8(_bus->readLine().trimmed());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    QDBusConnection connection = QDBusConnection::connectToBus(address, _connectionName);
    if (!connection.registerVirtualObject(root, this, QDBusConnection::SubPath) ||
        !connection.registerService(QStringLiteral("org.freedesktop.secrets")))
        throw std::runtime_error("the stand-in could not take the Secret Service's name");
}

SecretServiceStandIn::~SecretServiceStandIn() {
    QDBusConnection::disconnectFromBus(_connectionName);
    _bus->kill();
    _bus->waitForFinished();
}

bool SecretServiceStandIn::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    calls.append(message.member());
    if (silentOn.contains(message.member()))
        return true;
    if (refused.contains(message.member()))
        return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                        QStringLiteral("refused by the stand-in\n(on purpose)")));
    const std::optional<QDBusMessage> reply = answer(message);
    return reply && connection.send(*reply);
}

std::optional<QDBusMessage> SecretServiceStandIn::answer(const QDBusMessage& message) {
    const QString member = message.member();
    if (member == u"OpenSession")
        return message.createReply({QVariant::fromValue(QDBusVariant(QString())), pathValue(root + QStringLiteral("/session/s1"))});
    if (member == u"SearchItems")
        return search(message);
    if (member == u"Unlock") {
        const Paths objects = argumentAt<Paths>(message, 0);
        const bool needsPrompt = itemsLocked && std::any_of(objects.cbegin(), objects.cend(), [this](const QDBusObjectPath& p) {
            return std::any_of(items.cbegin(), items.cend(), [&](const Item& item) { return item.path == p.path(); });
        });
        if (!needsPrompt)
            return message.createReply({QVariant::fromValue(objects), pathValue(QStringLiteral("/"))});
        return message.createReply({QVariant::fromValue(Paths()), pathValue(prompt([this, objects] {
                                        itemsLocked = false;
                                        return QVariant::fromValue(objects);
                                    }))});
    }
    if (member == u"ReadAlias")
        return message.createReply(pathValue(hasDefaultCollection ? loginCollection : QStringLiteral("/")));
    if (member == u"CreateCollection")
        return createCollection(message);
    if (member == u"CreateItem")
        return createItem(message);
    if (member == u"GetSecret")
        return secretOf(message);
    if (member == u"Delete")
        return remove(message);
    if (member == u"Prompt")
        return runPrompt(message);
    if (member == u"Dismiss") {
        ++promptsDismissed;
        _prompts.remove(message.path());
        return message.createReply();
    }
    if (member == u"Close")
        return message.createReply();
    return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
}

QDBusMessage SecretServiceStandIn::search(const QDBusMessage& message) const {
    const Attributes wanted = argumentAt<Attributes>(message, 0);
    QStringList found;
    for (const Item& item : items)
        if (matches(item.attributes, wanted))
            found.append(item.path);
    return itemsLocked ? message.createReply({pathsValue({}), pathsValue(found)})
                       : message.createReply({pathsValue(found), pathsValue({})});
}

QDBusMessage SecretServiceStandIn::createItem(const QDBusMessage& message) {
    if (!collections.contains(message.path()))
        return message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject"), message.path());
    const QVariantMap properties = argumentAt<QVariantMap>(message, 0);
    Item item{message.path() + QStringLiteral("/%1").arg(++_serial), message.path(),
              qdbus_cast<Attributes>(properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes"))), {}};
    const QDBusArgument secret = message.arguments().value(1).value<QDBusArgument>();
    QDBusObjectPath session;
    QByteArray parameters;
    QString contentType;
    secret.beginStructure();
    secret >> session >> parameters >> item.secret >> contentType;
    secret.endStructure();
    items.push_back(item);
    return message.createReply({pathValue(item.path), pathValue(QStringLiteral("/"))});
}

QDBusMessage SecretServiceStandIn::secretOf(const QDBusMessage& message) const {
    const auto item = std::find_if(items.cbegin(), items.cend(), [&](const Item& i) { return i.path == message.path(); });
    if (item == items.cend())
        return message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject"), message.path());
    QDBusArgument secret;
    secret.beginStructure();
    secret << QDBusObjectPath(root + QStringLiteral("/session/s1")) << QByteArray() << item->secret << QStringLiteral("text/plain");
    secret.endStructure();
    return message.createReply(QVariant::fromValue(secret));
}

QDBusMessage SecretServiceStandIn::remove(const QDBusMessage& message) {
    std::erase_if(items, [&](const Item& item) { return item.path == message.path(); });
    return message.createReply(pathValue(QStringLiteral("/")));
}

QDBusMessage SecretServiceStandIn::createCollection(const QDBusMessage& message) {
    const QString alias = argumentAt<QString>(message, 1);
    return message.createReply({pathValue(QStringLiteral("/")), pathValue(prompt([this, alias] {
                                    const QString created = root + QStringLiteral("/collection/c%1").arg(++_serial);
                                    collections.append(created);
                                    if (alias == u"default")
                                        hasDefaultCollection = true;
                                    return pathValue(created);
                                }))});
}

QString SecretServiceStandIn::prompt(std::function<QVariant()> done) {
    const QString path = root + QStringLiteral("/prompt/p%1").arg(++_serial);
    _prompts.insert(path, std::move(done));
    return path;
}

// Completed follows the reply, as the user's answer would.
QDBusMessage SecretServiceStandIn::runPrompt(const QDBusMessage& message) {
    const auto found = _prompts.constFind(message.path());
    if (found == _prompts.cend())
        return message.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject"), message.path());
    if (promptAnswer != PromptAnswer::ignore) {
        const bool dismissed = promptAnswer == PromptAnswer::dismiss;
        QDBusMessage completed = QDBusMessage::createSignal(message.path(), promptInterface, QStringLiteral("Completed"));
        completed << dismissed << QVariant::fromValue(QDBusVariant(dismissed ? QVariant(QString()) : (*found)()));
        QMetaObject::invokeMethod(
            _bus.get(), [name = _connectionName, completed] { QDBusConnection(name).send(completed); }, Qt::QueuedConnection);
    }
    return message.createReply();
}

} // namespace corvane::test
