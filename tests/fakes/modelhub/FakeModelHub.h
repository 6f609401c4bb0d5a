#pragma once
// A model hub on 127.0.0.1 for tests: serves files at /{repository}/resolve/main/{path} over plain
// HTTP/1.1, answers Range requests with 206, 404 for unknown files, and can be slowed down (a
// number of bytes every few milliseconds) so that a download can be cancelled part-way.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace velto::test {

class FakeModelHub : public QObject {
    Q_OBJECT
public:
    explicit FakeModelHub(QObject* parent = nullptr);
    ~FakeModelHub() override;

    // The base URL to hand the downloader ("http://127.0.0.1:<port>").
    [[nodiscard]] QUrl endpoint() const;

    // Serves `content` at /{repository}/resolve/main/{path}.
    void serve(const QString& repository, const QString& path, const QByteArray& content);
    // Answers this status (with an empty body) for the file instead.
    void failWith(const QString& repository, const QString& path, int status);
    // Sends bodies in pieces of `bytes` every `intervalMs` (0 bytes: all at once).
    void throttle(int bytes, int intervalMs);

    struct Request {
        QString path;
        QByteArray range;
    };
    [[nodiscard]] const QList<Request>& requests() const { return requests_; }
    // Bytes of bodies sent so far.
    [[nodiscard]] qint64 bytesSent() const { return bytesSent_; }

signals:
    void requestReceived(const QString& path);

private:
    void handle(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, QByteArray> files_;
    QHash<QString, int> failures_;
    QList<Request> requests_;
    int pieceBytes_ = 0;
    int intervalMs_ = 0;
    qint64 bytesSent_ = 0;
};

}  // namespace velto::test
