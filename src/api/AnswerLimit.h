#pragma once
// Ends a reply whose answer outgrows its limit: a head that announces more (Content-Length), or
// more bytes waiting to be read than the limit. The reply is aborted from the event loop (never
// inside its own signal); exceeded() tells its reader why it ended.
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

namespace velto::api {

class AnswerLimit : public QObject {
public:
    AnswerLimit(QNetworkReply* reply, qint64 limit) : reply_(reply), limit_(limit) {
        connect(reply, &QNetworkReply::metaDataChanged, this, &AnswerLimit::check);
        connect(reply, &QNetworkReply::readyRead, this, &AnswerLimit::check);
    }
    // Also looks at what the reply holds now (its signals may not have been delivered yet).
    bool exceeded() {
        check();
        return exceeded_;
    }
    [[nodiscard]] qint64 limit() const { return limit_; }

private:
    void check() {
        if (exceeded_ || !reply_) return;
        bool announced = false;
        const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (!(announced && length > limit_) && reply_->bytesAvailable() <= limit_) return;
        exceeded_ = true;
        QMetaObject::invokeMethod(
            reply_.data(),
            [reply = reply_] {
                if (reply && !reply->isFinished()) reply->abort();
            },
            Qt::QueuedConnection);
    }
    QPointer<QNetworkReply> reply_;
    qint64 limit_;
    bool exceeded_ = false;
};

}  // namespace velto::api
