#include "CannedNetwork.h"

#include <QTimer>
#include <algorithm>

namespace velto::fuzz {

CannedReply::CannedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, CannedAnswer answer, QObject* parent)
    : QNetworkReply(parent), answer_(std::move(answer)) {
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QTimer::singleShot(0, this, &CannedReply::head);
}

void CannedReply::head() {
    if (isFinished()) return;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer_.status);
    if (answer_.status >= 400) setError(answer_.status >= 500 ? InternalServerError : ContentAccessDenied,
                                        QStringLiteral("HTTP %1").arg(answer_.status));
    emit metaDataChanged();
    feed();
}

void CannedReply::feed() {
    if (isFinished()) return;
    const qsizetype left = answer_.body.size() - released_;
    qsizetype size = left;
    if (piece_ < answer_.pieces.size()) size = std::clamp<qsizetype>(answer_.pieces[piece_++], 0, left);
    released_ += size;
    if (size > 0) emit readyRead();
    if (released_ < answer_.body.size()) {
        QTimer::singleShot(0, this, &CannedReply::feed);
        return;
    }
    if (answer_.breakOff) {
        setError(RemoteHostClosedError, QStringLiteral("closed"));
        emit errorOccurred(RemoteHostClosedError);
    }
    setFinished(true);
    emit finished();
}

void CannedReply::abort() {
    if (isFinished()) return;
    setError(OperationCanceledError, QStringLiteral("aborted"));
    setFinished(true);
    emit errorOccurred(OperationCanceledError);
    emit finished();
}

qint64 CannedReply::bytesAvailable() const { return (released_ - read_) + QNetworkReply::bytesAvailable(); }

qint64 CannedReply::readData(char* data, qint64 maxSize) {
    const qint64 n = std::min<qint64>(maxSize, released_ - read_);
    if (n <= 0) return isFinished() ? -1 : 0;
    std::copy_n(answer_.body.constData() + read_, n, data);
    read_ += n;
    return n;
}

QNetworkReply* CannedAccessManager::createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) {
    ++requests;
    return new CannedReply(operation, request, answer, this);
}

}  // namespace velto::fuzz
