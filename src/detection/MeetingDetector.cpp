#include "detection/MeetingDetector.h"

#include "core/AppConfig.h"
#include "core/Logging.h"
#include "detection/MicrophoneUsers.h"

#include <QUrl>
#include <stdexcept>
#include <unistd.h>

VELTO_LOGGING_CATEGORY(lcDetection, "velto.detection")

namespace velto::detection {

using store::model::CallApp;

namespace {
const QString kPagePrefix = QStringLiteral("page:");

bool beginsWithAny(const std::set<std::string>& ids, const std::vector<std::string>& prefixes) {
    for (const auto& id : ids)
        for (const auto& prefix : prefixes)
            if (id.starts_with(prefix)) return true;
    return false;
}
}  // namespace

QString rawText(Trigger trigger) {
    switch (trigger) {
    case Trigger::appOnMicrophone: return QStringLiteral("the app is using the microphone");
    case Trigger::leaveButton: return QStringLiteral("the page shows its leave button");
    case Trigger::pageWithMicrophone: return QStringLiteral("the page is open and a browser is using the microphone");
    case Trigger::pageOpen: return QStringLiteral("the page is open");
    }
    return {};
}

std::optional<Trigger> triggerFromText(QStringView text) {
    for (auto t : {Trigger::appOnMicrophone, Trigger::leaveButton, Trigger::pageWithMicrophone, Trigger::pageOpen})
        if (rawText(t) == text) return t;
    return std::nullopt;
}

// --- Scanner ---

Scanner::Scanner(MicrophoneUsers microphoneUsers, platform::accessibility::Accessibility& accessibility, std::string ownIdentifier)
    : microphoneUsers_(std::move(microphoneUsers)),
      accessibility_(accessibility),
      ownIdentifier_(std::move(ownIdentifier)),
      pages_(accessibility) {}

ScanResult Scanner::scan(const std::set<MeetingService>& ignored, bool probePages) {
    ScanResult result;
    try {
        for (auto& id : microphoneUsers_())
            if (ownIdentifier_.empty() || !id.starts_with(ownIdentifier_)) result.micUsers.insert(id);
    } catch (...) {
        result.micUsers.clear();
    }

    // Call applications: from the process list alone, in identifier order.
    for (const auto& id : result.micUsers) {
        for (const auto& row : callAppPrefixes()) {
            if (!id.starts_with(row.prefix)) continue;
            if (!ignored.contains(row.service)) {
                result.meeting = Meeting{row.service, displayName(row.service), QString::fromStdString(row.prefix),
                                         Trigger::appOnMicrophone};
                return result;
            }
            break;
        }
    }

    if (!accessibility_.trusted()) {
        // Forget where manual accessibility was asked for, so it is asked again once trusted.
        pages_.enabled.clear();
        return result;
    }
    const bool browserOnMicrophone = beginsWithAny(result.micUsers, browserMicrophonePrefixes());
    for (const auto& page : pages_.meetingPages()) {
        if (ignored.contains(page.service)) continue;
        Trigger trigger;
        if (!probePages) {
            trigger = Trigger::pageOpen;
        } else if (page.service == MeetingService::googleMeet) {
            const auto buttons = speakers::readers::BrowserMeetingPages::findCallControlButton(page.page);
            if (!CallJoin::hasJoined(buttons, browserOnMicrophone)) continue;
            trigger = buttons == std::optional<bool>(true) ? Trigger::leaveButton : Trigger::pageWithMicrophone;
        } else if (browserOnMicrophone) {
            trigger = Trigger::pageWithMicrophone;
        } else {
            continue;
        }
        QString source = kPagePrefix;
        if (const auto url = speakers::readers::BrowserMeetingPages::pageURL(page.page)) {
            source += QUrl(QString::fromStdString(*url)).path(QUrl::FullyEncoded);
        } else {
            source += displayName(page.service);
        }
        result.meeting = Meeting{page.service, displayName(page.service), source, trigger};
        return result;
    }
    return result;
}

// --- MeetingDetector ---

Scanner::MicrophoneUsers MeetingDetector::soundServerUsers(std::shared_ptr<platform::audio::SoundServer> server) {
    const int64_t pid = ::getpid();
    return [server = std::move(server), pid] {
        if (!server) return std::set<std::string>{};
        return runningAudioInputIdentifiers(*server, pid);
    };
}

MeetingDetector::MeetingDetector(CallDetectionPreferences& preferences, Environment environment, QObject* parent)
    : QObject(parent), preferences_(preferences), clock_(environment.clock ? environment.clock : &core::Clock::system()) {
    auto own = environment.ownIdentifier.empty() ? core::AppConfig::appBundleIdentifier().toStdString() : environment.ownIdentifier;
    if (!environment.accessibility) throw std::invalid_argument("MeetingDetector needs an accessibility service");
    scanner_ = std::make_unique<Scanner>(std::move(environment.microphoneUsers), *environment.accessibility,
                                         std::move(own));
    queue_ = std::make_unique<core::SerialQueue>(QStringLiteral("velto.detection"));
}

MeetingDetector::~MeetingDetector() {
    // A scan in flight finishes before the scanner goes; the loop then finds the detector gone.
    queue_.reset();
    scanner_.reset();
}

double MeetingDetector::now() const {
    return std::chrono::duration<double>(clock_->bootTime()).count();
}

void MeetingDetector::start(std::function<bool()> isBusy, std::function<bool()> isRecordingMeeting) {
    if (poller_) return;
    isBusy_ = std::move(isBusy);
    isRecordingMeeting_ = std::move(isRecordingMeeting);
    poller_.emplace(pollLoop(QPointer<MeetingDetector>(this)));
}

QCoro::Task<> MeetingDetector::pollLoop(QPointer<MeetingDetector> self) {
    for (;;) {
        if (!self) co_return;
        const bool busy = self->isBusy_ && self->isBusy_();
        const bool recording = self->isRecordingMeeting_ && self->isRecordingMeeting_();
        const auto ignored = self->preferences_.ignoredServices();
        Scanner* scanner = self->scanner_.get();
        auto scan = self->queue_->run([scanner, ignored, busy] { return scanner->scan(ignored, !busy); });
        ScanResult result = co_await scan;
        if (!self) co_return;
        self->offerIfNeeded(result, busy);
        self->watchCallEnd(result, recording);
        core::Clock* clock = self->clock_;
        auto sleep = clock->sleepCountingSuspend(recording ? recordingPeriod : idlePeriod);
        co_await sleep;
    }
}

bool MeetingDetector::isStillDismissed(const QString& key, double date, double now,
                                       const std::set<std::string>& micUsers) {
    if (key.startsWith(kPagePrefix)) return now - date < pageDismissalSeconds;
    const auto prefix = key.toStdString();
    for (const auto& id : micUsers)
        if (id.starts_with(prefix)) return true;
    return false;
}

void MeetingDetector::offerIfNeeded(const ScanResult& result, bool busy) {
    const double t = now();
    auto dismissed = dismissed_;
    if (result.meeting && (busy || dismissed.contains(result.meeting->source))) dismissed[result.meeting->source] = t;
    std::erase_if(dismissed, [&](const auto& entry) {
        return !isStillDismissed(entry.first, entry.second, t, result.micUsers);
    });
    setDismissed(std::move(dismissed));

    if (busy || !result.meeting || dismissed_.contains(result.meeting->source)) {
        setOffer(std::nullopt);
        return;
    }
    if (offer_ != result.meeting) {
        qCInfo(lcDetection).noquote() << QStringLiteral("offering to take notes: %1 — %2")
                                             .arg(result.meeting->name, rawText(result.meeting->trigger));
    }
    setOffer(result.meeting);
}

void MeetingDetector::watchCallEnd(const ScanResult& result, bool recording) {
    if (!recording) {
        callWatch_.reset();
        emit callWatchChanged();
        setCallEnded(false);
        setFollowsCall(false);
        setFollowedCall(std::nullopt);
        return;
    }
    if (result.meeting) {
        const bool page = result.meeting->source.startsWith(kPagePrefix);
        if (page) {
            callWatch_.follow(browserMicrophonePrefixes());
        } else {
            callWatch_.follow({result.meeting->source.toStdString()});
        }
        if (!followedCall_ && callWatch_.holders) setFollowedCall(callAppForService(result.meeting->service, page));
    }
    setFollowsCall(callWatch_.holders.has_value());
    const bool ended = callWatch_.update(result.micUsers, now());
    emit callWatchChanged();
    const bool stops = preferences_.stopsWhenCallEnds();
    if (ended) {
        if (!callEnded_) {
            qCInfo(lcDetection).noquote() << QStringLiteral("recorded call let go of the microphone — %1")
                                                 .arg(stops ? QStringLiteral("counting down")
                                                            : QStringLiteral("stopping is off"));
        }
        setCallEnded(stops);
    } else if (callEnded_) {
        qCInfo(lcDetection) << "recorded call took the microphone back — countdown cancelled";
        setCallEnded(false);
    }
}

void MeetingDetector::dismissOffer() {
    if (offer_) {
        auto dismissed = dismissed_;
        dismissed[offer_->source] = now();
        setDismissed(std::move(dismissed));
    }
    setOffer(std::nullopt);
}

void MeetingDetector::markCallEndHandled() {
    qCInfo(lcDetection) << "call end handled — not asked again for this call";
    callWatch_.keep();
    emit callWatchChanged();
    setCallEnded(false);
}

void MeetingDetector::setOffer(std::optional<Meeting> offer) {
    if (offer == offer_) return;
    offer_ = std::move(offer);
    emit offerChanged();
}

void MeetingDetector::setCallEnded(bool ended) {
    if (ended == callEnded_) return;
    callEnded_ = ended;
    emit callEndedChanged();
}

void MeetingDetector::setFollowsCall(bool follows) {
    if (follows == followsCall_) return;
    followsCall_ = follows;
    emit followsCallChanged();
}

void MeetingDetector::setFollowedCall(std::optional<CallApp> app) {
    if (app == followedCall_) return;
    followedCall_ = app;
    emit followedCallChanged();
}

void MeetingDetector::setDismissed(std::map<QString, double> dismissed) {
    if (dismissed == dismissed_) return;
    dismissed_ = std::move(dismissed);
    emit dismissedChanged();
}

}  // namespace velto::detection
