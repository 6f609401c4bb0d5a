#include "transcription/ondevice/WhisperModelDownloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <qcoro/qcoronetworkreply.h>

namespace velto::transcription::ondevice {

namespace {
// A pinned path must stay inside the variant folder.
bool isSafeRelativePath(const QString& path) {
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\'))) return false;
    for (const auto& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    }
    return true;
}
}  // namespace

WhisperModelDownloader::WhisperModelDownloader(QNetworkAccessManager& network, QUrl endpoint)
    : network_(network), endpoint_(std::move(endpoint)) {}

void WhisperModelDownloader::cancel() {
    cancelled_ = true;
    if (reply_) reply_->abort();
}

qint64 WhisperModelDownloader::expectedBytes() const {
    qint64 total = 0;
    for (const qint64 size : sizes_) {
        if (size <= 0) return 0;
        total += size;
    }
    return total;
}

QCoro::Task<QString> WhisperModelDownloader::download(WhisperModelManifest manifest, QString folder) {
    cancelled_ = false;
    if (!QDir().mkpath(folder)) throw DownloadFailed("cannot create " + folder.toStdString());
    sizes_.clear();
    for (const auto& file : manifest.files) sizes_.push_back(file.size.value_or(0));
    for (std::size_t i = 0; i < manifest.files.size(); ++i) {
        const auto& file = manifest.files[i];
        current_ = i;
        if (cancelled_) throw DownloadCancelled();
        if (!isSafeRelativePath(file.path)) throw DownloadFailed("unsafe file name " + file.path.toStdString());
        const QString target = QDir(folder).filePath(file.path);
        if (file.size && QFileInfo(target).size() == *file.size) continue;  // already complete
        QUrl url = endpoint_;
        url.setPath(endpoint_.path() + QLatin1Char('/') + manifest.repository + QStringLiteral("/resolve/main/") + file.path);
        auto fetching = fetch(url, target);
        co_await fetching;
    }
    if (cancelled_) throw DownloadCancelled();
    co_return folder;
}

QCoro::Task<void> WhisperModelDownloader::fetch(QUrl url, QString target) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString partial = target + QStringLiteral(".part");
    QFile out(partial);
    if (!out.open(QIODevice::ReadWrite)) throw DownloadFailed("cannot write " + partial.toStdString());
    const qint64 have = out.size();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    if (have > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + "-");
    QNetworkReply* reply = network_.get(request);
    reply_ = reply;
    bool positioned = false;
    bool writeFailed = false;
    auto writeAvailable = [&] {
        if (!positioned) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status == 0) return;
            // 206 continues the partial file; any other answer starts it over.
            if (status == 206) {
                out.seek(have);
            } else {
                out.resize(0);
                out.seek(0);
            }
            positioned = true;
            // The whole file's size: "Content-Range: bytes a-b/total" of a resumed answer, else
            // its length. A pinned size stays as it is.
            if (current_ < sizes_.size() && sizes_[current_] <= 0) {
                qint64 whole = 0;
                const QByteArray range = reply->rawHeader("Content-Range");
                if (status == 206 && range.contains('/')) whole = range.mid(range.lastIndexOf('/') + 1).trimmed().toLongLong();
                if (whole <= 0) {
                    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                    if (length > 0) whole = length + (status == 206 ? have : 0);
                }
                if (whole > 0) sizes_[current_] = whole;
            }
        }
        const QByteArray chunk = reply->readAll();
        if (out.write(chunk) != chunk.size()) writeFailed = true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, writeAvailable);
    auto finished = qCoro(reply).waitForFinished();
    co_await finished;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = reply->error();
    const QString errorText = reply->errorString();
    if (error == QNetworkReply::NoError) writeAvailable();
    reply->deleteLater();
    reply_.clear();
    if (cancelled_ || error == QNetworkReply::OperationCanceledError) throw DownloadCancelled();
    if (status == 404) {
        out.close();
        QFile::remove(partial);
        co_return;  // the hub lacks this file; verification reports it
    }
    if (error != QNetworkReply::NoError) throw DownloadFailed(errorText.toStdString());
    if (status != 200 && status != 206) throw DownloadFailed("the model hub answered " + std::to_string(status));
    if (writeFailed || !out.flush()) throw DownloadFailed("cannot write " + partial.toStdString());
    out.close();
    QFile::remove(target);
    if (!QFile::rename(partial, target)) throw DownloadFailed("cannot move " + partial.toStdString());
}

}  // namespace velto::transcription::ondevice
