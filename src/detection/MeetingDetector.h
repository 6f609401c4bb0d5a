#pragma once
// Notices calls without being asked. Every 2 s (1 s while a meeting records) it looks at which
// programs hold the microphone, whether one of them is a known call application, and which meeting
// pages are open in web browsers. It publishes an offer to take notes while a call is seen that
// the user has not answered and the recorder is free, and, while a meeting records, whether the
// recorded call has let go of the microphone. It shows nothing and never starts or stops the
// recorder: the prompt coordinator observes it and reports the user's answers back.
//
// The detector lives on the main thread; each scan runs on its own serial queue
// ("velto.detection"), one at a time.

#include "core/Clock.h"
#include "core/SerialQueue.h"
#include "detection/CallDetectionPreferences.h"
#include "detection/CallEndWatch.h"
#include "detection/CallServices.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/audio/SoundServer.h"
#include "speakers/readers/BrowserMeetingPages.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <qcoro/qcorotask.h>

namespace velto::detection {

// What made a call count; the text forms are what the log shows.
enum class Trigger { appOnMicrophone, leaveButton, pageWithMicrophone, pageOpen };
QString rawText(Trigger trigger);
std::optional<Trigger> triggerFromText(QStringView text);

struct Meeting {
    MeetingService service;
    QString name;    // the service's display name
    // Identifies the call for dismissal and call-end watching: the matched call-application
    // prefix ("us.zoom."), or "page:" + the page address's percent-encoded path (+ the display
    // name when the page has no readable address).
    QString source;
    Trigger trigger;
    friend bool operator==(const Meeting&, const Meeting&) = default;
};

struct ScanResult {
    // Identifiers of the programs whose audio input runs, without this application's own.
    std::set<std::string> micUsers;
    std::optional<Meeting> meeting;
};

// One look at the microphone and the browsers. Used from one thread at a time.
class Scanner {
public:
    using MicrophoneUsers = std::function<std::set<std::string>()>;
    Scanner(MicrophoneUsers microphoneUsers, platform::accessibility::Accessibility& accessibility, std::string ownIdentifier);

    // Call applications first, in identifier order, then the browsers' meeting pages. Pages are
    // probed for their call buttons only when `probePages`; otherwise an open page counts as is.
    ScanResult scan(const std::set<MeetingService>& ignored, bool probePages);

    [[nodiscard]] speakers::readers::BrowserMeetingPages& pages() { return pages_; }

private:
    MicrophoneUsers microphoneUsers_;
    platform::accessibility::Accessibility& accessibility_;
    std::string ownIdentifier_;
    speakers::readers::BrowserMeetingPages pages_;
};

class MeetingDetector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasOffer READ hasOffer NOTIFY offerChanged)
    Q_PROPERTY(bool callEnded READ callEnded NOTIFY callEndedChanged)
    Q_PROPERTY(bool followsCall READ followsCall NOTIFY followsCallChanged)

public:
    struct Environment {
        // The identifiers on the microphone (see runningAudioInputIdentifiers); called on the
        // scanner's queue.
        Scanner::MicrophoneUsers microphoneUsers;
        platform::accessibility::Accessibility* accessibility = nullptr;
        core::Clock* clock = &core::Clock::system();
        // Identifiers that begin with it are this application's own; appBundleIdentifier() when empty.
        std::string ownIdentifier;
    };
    // Microphone users read from the sound server, this process left out.
    static Scanner::MicrophoneUsers soundServerUsers(std::shared_ptr<platform::audio::SoundServer> server);

    MeetingDetector(CallDetectionPreferences& preferences, Environment environment, QObject* parent = nullptr);
    ~MeetingDetector() override;

    // Starts the poll loop once; later calls do nothing. Before each pass the loop asks, on the
    // main thread, whether the recorder is busy (preparing, recording or finishing) and whether it
    // records a meeting (not a voice note).
    void start(std::function<bool()> isBusy, std::function<bool()> isRecordingMeeting);
    [[nodiscard]] bool isStarted() const { return poller_.has_value(); }

    [[nodiscard]] const std::optional<Meeting>& offer() const { return offer_; }
    [[nodiscard]] bool hasOffer() const { return offer_.has_value(); }
    // The recorded call let go of the microphone and the preferences ask to stop when it does.
    [[nodiscard]] bool callEnded() const { return callEnded_; }
    // The call-end watch knows which programs carry the recorded call.
    [[nodiscard]] bool followsCall() const { return followsCall_; }
    // The call application of the recorded call, set once per recording.
    [[nodiscard]] std::optional<store::model::CallApp> followedCall() const { return followedCall_; }
    [[nodiscard]] const CallEndWatch& callWatch() const { return callWatch_; }
    // Dismissed calls by source, with when each was last dismissed or seen again (boot-time seconds).
    [[nodiscard]] const std::map<QString, double>& dismissed() const { return dismissed_; }

    // The user answered the offer (or its prompt timed out): the call is not offered again while
    // it goes on.
    void dismissOffer();
    // The user answered the meeting-ended prompt: no end is reported again for this recording.
    void markCallEndHandled();

    // One pass's steps, for the loop (and tests).
    void offerIfNeeded(const ScanResult& result, bool busy);
    void watchCallEnd(const ScanResult& result, bool recording);
    // A page key holds for 600 s after its date; an application key while a microphone user begins
    // with it.
    static bool isStillDismissed(const QString& key, double date, double now, const std::set<std::string>& micUsers);

    static constexpr std::chrono::milliseconds idlePeriod{2000};
    static constexpr std::chrono::milliseconds recordingPeriod{1000};
    static constexpr double pageDismissalSeconds = 600;

signals:
    void offerChanged();
    void callEndedChanged();
    void followsCallChanged();
    void followedCallChanged();
    void callWatchChanged();
    void dismissedChanged();

private:
    static QCoro::Task<> pollLoop(QPointer<MeetingDetector> self);
    [[nodiscard]] double now() const;
    void setOffer(std::optional<Meeting> offer);
    void setCallEnded(bool ended);
    void setFollowsCall(bool follows);
    void setFollowedCall(std::optional<store::model::CallApp> app);
    void setDismissed(std::map<QString, double> dismissed);

    CallDetectionPreferences& preferences_;
    core::Clock* clock_;
    std::function<bool()> isBusy_;
    std::function<bool()> isRecordingMeeting_;
    std::optional<Meeting> offer_;
    bool callEnded_ = false;
    bool followsCall_ = false;
    std::optional<store::model::CallApp> followedCall_;
    CallEndWatch callWatch_;
    std::map<QString, double> dismissed_;
    std::optional<QCoro::Task<>> poller_;
    // The queue is declared after the scanner so that it finishes a running scan before the
    // scanner goes.
    std::unique_ptr<Scanner> scanner_;
    std::unique_ptr<core::SerialQueue> queue_;
};

}  // namespace velto::detection
