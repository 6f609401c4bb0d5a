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

SignInCallbackChannel::Listening SignInCallbackChannel::listen() {
    if (server_.isListening()) return Listening::listening;
    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(200)) {
            probe.disconnectFromServer();
            return Listening::anotherInstance;
        }
        // Only a missing socket or one nobody listens on is free to take: a holder that does not
        // accept in time (busy, or its queue full) still lives, and removing its socket would let
        // two instances run on one store.
        const auto error = probe.error();
        if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) {
            qCWarning(lcSignInChannel, "the instance at %s does not accept: %s", qPrintable(path_),
                      qPrintable(probe.errorString()));
            return Listening::anotherInstance;
        }
    }
    QLocalServer::removeServer(path_);
    if (!server_.listen(path_)) {
        qCWarning(lcSignInChannel, "cannot listen for sign-in callbacks: %s", qPrintable(server_.errorString()));
        return Listening::unavailable;
    }
    return Listening::listening;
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

bool SignInCallbackChannel::canForward(const QString& text) {
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) return false;
    return text.toUtf8().size() < kMaxMessageBytes;
}

bool SignInCallbackChannel::forward(const QUrl& url, const QString& path, int timeoutMs) {
    return forwardText(QString::fromLatin1(url.toEncoded()), path, timeoutMs) == Forwarding::forwarded;
}

SignInCallbackChannel::Forwarding SignInCallbackChannel::forwardText(const QString& text, const QString& path,
                                                                     int timeoutMs) {
    if (!canForward(text)) return Forwarding::refused;
    const QByteArray line = text.toUtf8();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return Forwarding::unreachable;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Forwarding::unreachable;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return Forwarding::forwarded;
}

SignInCallbackChannel::HandOver SignInCallbackChannel::handOver(const QStringList& messages, const QString& path,
                                                                int timeoutMs) {
    HandOver out;
    for (const QString& message : messages) {
        switch (forwardText(message, path, timeoutMs)) {
        case Forwarding::forwarded: ++out.forwarded; break;
        case Forwarding::refused: out.refused.push_back(message); break;
        case Forwarding::unreachable: out.unreachable = true; break;
        }
    }
    return out;
}

}  // namespace velto::accounts
