#include "accounts/SignInCallbackChannel.h"

#include "core/Logging.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace velto::accounts {

VELTO_LOGGING_CATEGORY(lcSignInChannel, "velto.auth")

namespace {
bool peerIsThisUser(QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::getuid();
}
}  // namespace

SignInCallbackChannel::SignInCallbackChannel(QString path, Handler handler, QObject* parent)
    : QObject(parent), path_(std::move(path)), handler_(std::move(handler)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SignInCallbackChannel::onNewConnection);
}

SignInCallbackChannel::~SignInCallbackChannel() { server_.close(); }

QString SignInCallbackChannel::defaultPath(const QString& scheme) {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + scheme +
           QStringLiteral(".signin");
}

bool SignInCallbackChannel::listen() {
    if (server_.isListening()) return true;
    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(200)) {
            probe.disconnectFromServer();
            return false;  // another instance receives the callbacks
        }
    }
    QLocalServer::removeServer(path_);
    if (!server_.listen(path_)) {
        qCWarning(lcSignInChannel, "cannot listen for sign-in callbacks: %s", qPrintable(server_.errorString()));
        return false;
    }
    return true;
}

void SignInCallbackChannel::onNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            qCWarning(lcSignInChannel, "refused a sign-in callback from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        QPointer<SignInCallbackChannel> self(this);
        auto deliver = [this, self, socket, buffer] {
            if (!self) return;
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0) return;
            const QByteArray line = buffer->left(end);
            buffer->clear();
            socket->disconnectFromServer();
            if (textHandler_) {
                const QString text = QString::fromUtf8(line);
                if (text.toUtf8() == line) textHandler_(text);  // well-formed UTF-8 only
                return;
            }
            const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
            if (url.isValid() && handler_) handler_(url);
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, deliver] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes) {
                qCWarning(lcSignInChannel, "refused an oversized sign-in callback");
                buffer->clear();
                socket->abort();
                return;
            }
            deliver();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool SignInCallbackChannel::forward(const QUrl& url, const QString& path, int timeoutMs) {
    return forwardText(QString::fromLatin1(url.toEncoded()), path, timeoutMs);
}

bool SignInCallbackChannel::forwardText(const QString& text, const QString& path, int timeoutMs) {
    const QByteArray line = text.toUtf8();
    if (line.contains('\n') || line.size() >= kMaxMessageBytes) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace velto::accounts
