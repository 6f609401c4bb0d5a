#pragma once
// The updater over Velto's own feed (UpdateFeed.h): a background check at start and every 24 h
// (suspend counts), information and user-initiated checks on request, each a cycle shown through
// the user driver and answered by the delegate. Installing downloads the artefact into the cache
// under a fixed name, checks its length, SHA-256 and signature, unpacks it into
// <data>/versions/<build>, and hands that build's "velto" program to `relaunch` once the delegate
// lets it: the application starts it as it quits.
//
// Main thread only.
#include "app/updates/UpdaterFramework.h"
#include "core/Clock.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QNetworkReply;

namespace velto::core {
class Preferences;
}

namespace velto::app::updates {

class FeedUpdater : public Updater {
    Q_OBJECT
public:
    struct Options {
        QUrl feed;
        QString publicKey;            // base64, 32 bytes
        QString runningBuild;         // the build number ("VeltoBuildNumber")
        QString cacheFolder;          // the download goes here as "update.tar.gz"
        QString versionsFolder;       // each build unpacked into a folder of its number
        std::function<void(const QString& program)> relaunch;
        core::Preferences* preferences = nullptr;  // the skipped build; none: kept in memory
        core::Clock* clock = nullptr;
    };

    FeedUpdater(Options options, UserDriver& driver, UpdaterDelegate& delegate, QObject* parent = nullptr);
    ~FeedUpdater() override;

    void start() override;
    void checkForUpdatesInBackground() override { begin(CheckKind::background); }
    void checkForUpdateInformation() override { begin(CheckKind::information); }
    void checkForUpdates() override { begin(CheckKind::userInitiated); }
    [[nodiscard]] bool canCheckForUpdates() const override { return started_ && !session_; }
    [[nodiscard]] bool sessionInProgress() const override { return session_; }

    static constexpr const char* kSkippedBuildKey = "updates.skippedBuild";

private:
    void begin(CheckKind kind);
    void setSession(bool value);
    void end(CheckKind kind, std::exception_ptr error);
    QString skippedBuild() const;
    void skip(const QString& build);

    static QCoro::Task<> cycle(QPointer<FeedUpdater> self, CheckKind kind);
    static QCoro::Task<> loop(QPointer<FeedUpdater> self);
    // GET with the allowed-address rule kept across redirects; throws UpdaterError.
    QCoro::Task<QByteArray> fetch(QUrl url, bool reportProgress, std::shared_ptr<bool> cancelled);

    Options options_;
    UserDriver& driver_;
    UpdaterDelegate& delegate_;
    core::Clock& clock_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> inFlight_;
    QByteArray publicKey_;
    QString skipped_;
    bool started_ = false;
    bool session_ = false;
};

}  // namespace velto::app::updates
