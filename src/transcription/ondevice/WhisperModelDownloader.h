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

namespace velto::ondevice {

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

private:
    QCoro::Task<void> fetch(QUrl url, QString target);

    QNetworkAccessManager& network_;
    QUrl endpoint_;
    bool cancelled_ = false;
    QPointer<QNetworkReply> reply_;
};

}  // namespace velto::ondevice
