#include "app/updates/FeedUpdater.h"

#include "app/updates/UpdateFeed.h"
#include "core/Preferences.h"
#include "core/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <coroutine>
#include <qcoro/qcoronetworkreply.h>

namespace velto::app::updates {

Q_DECLARE_LOGGING_CATEGORY(lcUpdates)

namespace {

// One answer from a driver's reply, awaited by the cycle; later answers are ignored.
template <typename T>
class Answer {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiting;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();

public:
    std::function<void(T)> reply() const {
        return [state = state_](T value) {
            if (state->value) return;
            state->value = std::move(value);
            if (auto waiting = std::exchange(state->waiting, {})) waiting.resume();
        };
    }
    std::function<void()> acknowledgement() const {
        return [answer = reply()] { answer(T{}); };
    }
    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state_->waiting = handle; }
    T await_resume() { return *state_->value; }
};

const char* kDownloadName = "update.tar.gz";
const char* kProgramName = "velto";
const char* kInstalledMarker = "installed-build";

}  // namespace

FeedUpdater::FeedUpdater(Options options, UserDriver& driver, UpdaterDelegate& delegate, QObject* parent)
    : Updater(parent),
      options_(std::move(options)),
      driver_(driver),
      delegate_(delegate),
      clock_(options_.clock ? *options_.clock : core::Clock::system()) {
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

FeedUpdater::~FeedUpdater() {
    if (inFlight_) inFlight_->abort();
}

void FeedUpdater::start() {
    if (started_) return;
    if (!isAllowedUpdateAddress(options_.feed)) throw UpdaterError("the update feed is not an HTTPS address");
    try {
        publicKey_ = decodePublicKey(options_.publicKey);
    } catch (const FeedError&) {
        throw UpdaterError("no valid public key to check updates with (VELTO_UPDATE_PUBLIC_KEY)");
    }
    started_ = true;
    emit canCheckForUpdatesChanged();
    loop(QPointer<FeedUpdater>(this));

    // The first start of a build this updater installed says so once.
    const QString marker = QDir(options_.versionsFolder).filePath(QLatin1String(kInstalledMarker));
    QFile installed(marker);
    if (installed.open(QIODevice::ReadOnly) && QString::fromUtf8(installed.readAll()).trimmed() == options_.runningBuild.trimmed()) {
        installed.close();
        QFile::remove(marker);
        QPointer<FeedUpdater> self(this);
        QMetaObject::invokeMethod(
            this, [self] { if (self) self->driver_.showUpdateInstalledAndRelaunched(true, [] {}); }, Qt::QueuedConnection);
    }
}

QCoro::Task<> FeedUpdater::loop(QPointer<FeedUpdater> self) {
    while (self) {
        auto sleep = self->clock_.sleepCountingSuspend(std::chrono::hours(24));
        co_await sleep;
        if (!self) co_return;
        self->checkForUpdatesInBackground();
    }
}

void FeedUpdater::setSession(bool value) {
    if (session_ == value) return;
    session_ = value;
    emit sessionInProgressChanged();
    emit canCheckForUpdatesChanged();
}

void FeedUpdater::begin(CheckKind kind) {
    if (!started_) return;
    if (session_) {
        if (kind == CheckKind::userInitiated) driver_.showUpdateInFocus();
        return;
    }
    std::exception_ptr refusal;
    if (!delegate_.mayPerformUpdateCheck(kind, refusal)) {
        qCInfo(lcUpdates, "Update check refused");
        delegate_.didFinishUpdateCycle(kind, refusal);
        return;
    }
    setSession(true);
    cycle(QPointer<FeedUpdater>(this), kind);
}

void FeedUpdater::end(CheckKind kind, std::exception_ptr error) {
    driver_.dismissUpdateInstallation();
    setSession(false);
    delegate_.didFinishUpdateCycle(kind, error);
}

QString FeedUpdater::skippedBuild() const {
    if (options_.preferences) {
        const auto stored = options_.preferences->value(kSkippedBuildKey);
        return stored && stored->is_string() ? QString::fromStdString(stored->get<std::string>()) : QString();
    }
    return skipped_;
}

void FeedUpdater::skip(const QString& build) {
    if (options_.preferences) options_.preferences->setValue(kSkippedBuildKey, build.toStdString());
    else skipped_ = build;
}

QCoro::Task<QByteArray> FeedUpdater::fetch(QUrl url, bool reportProgress, std::shared_ptr<bool> cancelled) {
    QPointer<FeedUpdater> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network_.get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    inFlight_ = reply;
    if (reportProgress) {
        auto told = std::make_shared<qint64>(0);
        auto lengthTold = std::make_shared<bool>(false);
        connect(reply, &QNetworkReply::downloadProgress, this, [this, told, lengthTold](qint64 received, qint64 total) {
            if (!*lengthTold && total > 0) {
                *lengthTold = true;
                driver_.showDownloadDidReceiveExpectedContentLength(total);
            }
            if (received > *told) driver_.showDownloadDidReceiveData(received - std::exchange(*told, received));
        });
    }
    co_await reply;
    if (self) self->inFlight_ = nullptr;
    if (*cancelled) throw UpdaterError("cancelled");
    if (!isAllowedUpdateAddress(reply->url())) throw UpdaterError("the update was redirected to an address that is not HTTPS");
    if (reply->error() != QNetworkReply::NoError)
        throw UpdaterError(QStringLiteral("the update server could not be reached (%1)").arg(reply->errorString()).toStdString());
    co_return reply->readAll();
}

QCoro::Task<> FeedUpdater::cycle(QPointer<FeedUpdater> self, CheckKind kind) {
    const bool user = kind == CheckKind::userInitiated;
    auto cancelled = std::make_shared<bool>(false);
    const auto cancel = [self, cancelled] {
        *cancelled = true;
        if (self && self->inFlight_) self->inFlight_->abort();
    };
    std::optional<UpdaterError> failed;
    // After each step: true when the cycle ends there (the updater gone, the user cancelled, or an
    // error, which is shown and acknowledged for a check the user asked for).
    const auto stopsHere = [&]() -> QCoro::Task<bool> {
        if (!self) co_return true;
        if (*cancelled) {
            self->end(kind, nullptr);
            co_return true;
        }
        if (!failed) co_return false;
        qCInfo(lcUpdates, "Update check failed: %s", failed->what());
        const auto failure = std::make_exception_ptr(*failed);
        if (user) {
            Answer<bool> seen;
            self->driver_.showUpdaterError(QString::fromUtf8(failed->what()), seen.acknowledgement());
            co_await seen;
        }
        if (self) self->end(kind, failure);
        co_return true;
    };

    if (user) self->driver_.showUserInitiatedUpdateCheck(cancel);
    UpdateItem item;
    try {
        auto fetching = self->fetch(self->options_.feed, false, cancelled);
        const QByteArray body = co_await fetching;
        if (!self) co_return;
        item = parseUpdateFeed(body, self->options_.feed);
    } catch (const std::exception& error) {
        failed.emplace(error.what());
    }
    auto settling = stopsHere();
    if (co_await settling) co_return;

    // The build number names the folder: digits only, never the feed's text as it stands.
    const QString build = QString::number(item.build.trimmed().toULongLong());
    const bool newer = isNewerBuild(item.build, self->options_.runningBuild);
    if (!newer || (kind == CheckKind::background && build == self->skippedBuild())) {
        if (user) {
            Answer<bool> seen;
            self->driver_.showUpdateNotFound(core::strings::text("mac.update.standard.up_to_date"), seen.acknowledgement());
            co_await seen;
        }
        if (self) self->end(kind, nullptr);
        co_return;
    }
    self->delegate_.didFindValidUpdate(item);
    if (kind == CheckKind::information) {
        self->end(kind, nullptr);
        co_return;
    }

    const QString versionFolder = QDir(self->options_.versionsFolder).filePath(build);
    const QString program = QDir(versionFolder).filePath(QLatin1String(kProgramName));
    const bool unpacked = QFileInfo(program).isExecutable();
    Answer<UserChoice> choice;
    self->driver_.showUpdateFound(item, {unpacked ? UpdateStage::downloaded : UpdateStage::notDownloaded, user},
                                  choice.reply());
    const UserChoice chosen = co_await choice;
    if (!self) co_return;
    if (chosen == UserChoice::skip) self->skip(build);
    if (chosen != UserChoice::install || item.informationOnly) {
        self->end(kind, nullptr);
        co_return;
    }

    if (!unpacked) {
        try {
            self->driver_.showDownloadInitiated(cancel);
            auto downloading = self->fetch(item.artefact, true, cancelled);
            const QByteArray bytes = co_await downloading;
            if (!self) co_return;
            // Kept under a fixed name while it is checked; the feed's names choose no path.
            QDir().mkpath(self->options_.cacheFolder);
            QSaveFile file(QDir(self->options_.cacheFolder).filePath(QLatin1String(kDownloadName)));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                throw UpdaterError("the download could not be kept in the cache");
            verifyArtefact(bytes, item, self->publicKey_);
            self->driver_.showDownloadDidStartExtractingUpdate();
            QDir().mkpath(self->options_.versionsFolder);
            const QString partial = versionFolder + QStringLiteral(".partial");
            QDir(partial).removeRecursively();
            unpackArtefact(bytes, partial);
            if (!QFileInfo(QDir(partial).filePath(QLatin1String(kProgramName))).isExecutable()) {
                QDir(partial).removeRecursively();
                throw UpdaterError("the update holds no Velto program");
            }
            QDir(versionFolder).removeRecursively();
            if (!QDir().rename(partial, versionFolder)) throw UpdaterError("the update could not be put in place");
            QFile::remove(QDir(self->options_.cacheFolder).filePath(QLatin1String(kDownloadName)));
            self->driver_.showExtractionReceivedProgress(1.0);
        } catch (const std::exception& error) {
            failed.emplace(error.what());
        }
        auto settling = stopsHere();
        if (co_await settling) co_return;
    }

    Answer<UserChoice> ready;
    self->driver_.showReadyToInstallAndRelaunch(ready.reply());
    const UserChoice readyChoice = co_await ready;
    if (!self) co_return;
    if (readyChoice != UserChoice::install) {
        self->end(kind, nullptr);  // the unpacked build stays for the next time
        co_return;
    }
    Answer<bool> resumed;
    if (self->delegate_.shouldPostponeRelaunch(resumed.acknowledgement())) co_await resumed;
    if (!self) co_return;
    qCInfo(lcUpdates, "Installing build %s", qPrintable(build));
    self->driver_.showInstallingUpdate(false, [] {});
    QSaveFile marker(QDir(self->options_.versionsFolder).filePath(QLatin1String(kInstalledMarker)));
    if (marker.open(QIODevice::WriteOnly)) {
        marker.write(build.toUtf8());
        marker.commit();
    }
    if (self->options_.relaunch) self->options_.relaunch(program);
    self->end(kind, nullptr);
}

}  // namespace velto::app::updates
