#pragma once
// Fetches the pinned files of a Whisper model variant from a model hub into a folder:
// GET {endpoint}/{repository}/resolve/main/{file}. A partial file left by an earlier attempt is
// resumed with a Range request. A file the hub does not have (404) is skipped, so the result can
// lack files; the caller verifies the folder. Runs on the main thread.

#include "transcription/ondevice/WhisperModelFiles.h"

#include <QPointer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace velto::transcription::ondevice {

class DownloadCancelled : public std::runtime_error {
public:
    DownloadCancelled() : std::runtime_error("the download was cancelled") {}
};

class DownloadFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WhisperModelDownloader {
public:
    WhisperModelDownloader(QNetworkAccessManager& network, QUrl endpoint);

    // Downloads into `folder` (created when missing) and returns it. Throws DownloadCancelled
    // after cancel(), DownloadFailed on a network, server or disk error.
    QCoro::Task<QString> download(WhisperModelManifest manifest, QString folder);
    // Ends the download in progress; it then throws DownloadCancelled.
    void cancel();
    // The bytes of every file of the download as far as known: pinned sizes, else what the hub's
    // answers gave (the whole file, also for a resumed one); 0 while a file's size is unknown.
    [[nodiscard]] qint64 expectedBytes() const;

private:
    QCoro::Task<void> fetch(QUrl url, QString target);

    QNetworkAccessManager& network_;
    QUrl endpoint_;
    bool cancelled_ = false;
    QPointer<QNetworkReply> reply_;
    std::vector<qint64> sizes_;  // per pinned file; 0 while unknown
    std::size_t current_ = 0;
};

}  // namespace velto::transcription::ondevice
