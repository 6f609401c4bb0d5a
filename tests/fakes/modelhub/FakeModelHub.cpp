#include "fakes/modelhub/FakeModelHub.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace velto::test {

FakeModelHub::FakeModelHub(QObject* parent) : QObject(parent) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

FakeModelHub::~FakeModelHub() = default;

QUrl FakeModelHub::endpoint() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void FakeModelHub::serve(const QString& repository, const QString& path, const QByteArray& content) {
    files_.insert(QLatin1Char('/') + repository + QStringLiteral("/resolve/main/") + path, content);
}

void FakeModelHub::failWith(const QString& repository, const QString& path, int status) {
    failures_.insert(QLatin1Char('/') + repository + QStringLiteral("/resolve/main/") + path, status);
}

void FakeModelHub::throttle(int bytes, int intervalMs) {
    pieceBytes_ = bytes;
    intervalMs_ = intervalMs;
}

void FakeModelHub::handle(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) return;
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n")) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QUrl(QString::fromUtf8(requestLine.value(1))).path();
    QByteArray range;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("range:")) range = line.mid(6).trimmed();
    }
    requests_.push_back({path, range});
    emit requestReceived(path);

    auto respond = [socket](int status, const QByteArray& reason, const QByteArray& headers, const QByteArray& body) {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + headers +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
        return body;
    };
    QByteArray body;
    if (failures_.contains(path)) {
        respond(failures_.value(path), "Failed", {}, {});
        socket->disconnectFromHost();
        return;
    }
    if (!files_.contains(path)) {
        respond(404, "Not Found", {}, {});
        socket->disconnectFromHost();
        return;
    }
    const QByteArray& content = files_[path];
    qint64 from = 0;
    if (range.startsWith("bytes=")) from = range.mid(6, range.indexOf('-') - 6).toLongLong();
    if (from > 0 && from < content.size()) {
        body = respond(206, "Partial Content",
                       "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(content.size() - 1) +
                           '/' + QByteArray::number(content.size()) + "\r\n",
                       content.mid(from));
    } else {
        body = respond(200, "OK", "Content-Type: application/octet-stream\r\n", content);
    }
    if (pieceBytes_ <= 0) {
        socket->write(body);
        bytesSent_ += body.size();
        socket->disconnectFromHost();
        return;
    }
    // Slowed down: one piece per tick until the body is sent or the client goes away.
    auto* timer = new QTimer(socket);
    auto offset = std::make_shared<qint64>(0);
    QPointer<QTcpSocket> guard(socket);
    connect(timer, &QTimer::timeout, socket, [this, timer, guard, body, offset] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        const QByteArray piece = body.mid(*offset, pieceBytes_);
        guard->write(piece);
        bytesSent_ += piece.size();
        *offset += piece.size();
        if (*offset >= body.size()) {
            timer->stop();
            guard->disconnectFromHost();
        }
    });
    timer->start(intervalMs_);
}

}  // namespace velto::test
