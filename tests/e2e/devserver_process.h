#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace corvane::test {

// The development backend as a child process on a free port with a fresh database.
class DevserverProcess {
public:
    DevserverProcess() {
        _process.setProgram(QStringLiteral(CORVANE_DEVSERVER));
        _process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                               _dir.filePath(QStringLiteral("devserver.sqlite")), QStringLiteral("--reset")});
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.start();
        static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        while (_port == 0 && _process.waitForReadyRead(10000)) {
            _output += _process.readAllStandardOutput();
            if (const auto match = listening.match(QString::fromUtf8(_output)); match.hasMatch())
                _port = match.captured(1).toUShort();
        }
    }
    ~DevserverProcess() {
        _process.terminate();
        if (!_process.waitForFinished(5000))
            _process.kill();
    }
    DevserverProcess(const DevserverProcess&) = delete;
    DevserverProcess& operator=(const DevserverProcess&) = delete;

    bool isRunning() const { return _port != 0; }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port)); }
    QByteArray output() {
        _output += _process.readAllStandardOutput();
        return _output;
    }

private:
    QTemporaryDir _dir;
    QProcess _process;
    QByteArray _output;
    quint16 _port = 0;
};

} // namespace corvane::test
