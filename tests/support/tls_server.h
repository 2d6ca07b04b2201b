#pragma once

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

namespace corvane::test {

// A TLS server on 127.0.0.1 with a certificate made for this run, answering every request alike.
class TlsServer {
public:
    TlsServer() {
        const QString key = _dir.filePath(QStringLiteral("key.pem"));
        const QString cert = _dir.filePath(QStringLiteral("cert.pem"));
        QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                           QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                           QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                           QStringLiteral("subjectAltName=IP:127.0.0.1")});
        certificate = QSslCertificate::fromPath(cert).value(0);
        QFile keyFile(key);
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        _server.setSslConfiguration(configuration);
        QObject::connect(&_server, &QTcpServer::pendingConnectionAvailable, &_server, [this] { accept(); });
        _server.listen(QHostAddress::LocalHost);
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(_server.serverPort())); }
    QUrl url() const { return baseUrl().resolved(QUrl(QStringLiteral("/user/profile"))); }

    QSslCertificate certificate;
    QByteArray received;

private:
    void accept() {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                received += socket->readAll();
                if (received.contains("\r\n\r\n"))
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"id\":\"u1\"}");
            });
        }
    }

    QTemporaryDir _dir;
    QSslServer _server;
};

} // namespace corvane::test
