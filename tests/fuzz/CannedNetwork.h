#pragma once
// A network access manager that answers every request itself, with a status and a body handed
// over in pieces of given sizes (one event-loop turn apart), so the client's readers see the same
// signals as from a real socket, without one.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <vector>

namespace velto::fuzz {

struct CannedAnswer {
    int status = 200;
    QByteArray body;
    std::vector<qsizetype> pieces;  // sizes of the pieces; the rest comes in one last piece
    bool breakOff = false;          // the connection fails after the body
};

class CannedReply final : public QNetworkReply {
    Q_OBJECT
public:
    CannedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, CannedAnswer answer, QObject* parent);

    void abort() override;
    [[nodiscard]] qint64 bytesAvailable() const override;
    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void head();
    void feed();

    CannedAnswer answer_;
    qsizetype released_ = 0;  // bytes of the body handed over so far
    qsizetype read_ = 0;      // bytes of the body read so far
    size_t piece_ = 0;
};

class CannedAccessManager final : public QNetworkAccessManager {
    Q_OBJECT
public:
    CannedAnswer answer;
    int requests = 0;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override;
};

}  // namespace velto::fuzz
