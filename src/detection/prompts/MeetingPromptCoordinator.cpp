#include "detection/prompts/MeetingPromptCoordinator.h"

#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"

#include <QMetaObject>

namespace velto::detection::prompts {

using store::model::CallApp;

using diagnostics::analytics::PromptAnswer;

MeetingPromptCoordinator::MeetingPromptCoordinator(detection::MeetingDetector& detector, RecorderPort& recorder,
                                                   std::function<bool()> signedIn, QObject* accountStore,
                                                   const char* accountChangedSignal,
                                                   detection::CallDetectionPreferences& preferences,
                                                   std::unique_ptr<MeetingPromptPanel> panel,
                                                   CaptureCoordinator& capture, QObject* parent)
    : QObject(parent), detector_(detector), recorder_(recorder), signedIn_(std::move(signedIn)),
      preferences_(preferences), panel_(std::move(panel)), capture_(capture) {
    using D = detection::MeetingDetector;
    connect(&detector_, &D::offerChanged, this, &MeetingPromptCoordinator::scheduleRefresh);
    connect(&detector_, &D::callEndedChanged, this, &MeetingPromptCoordinator::scheduleRefresh);
    connect(&detector_, &D::followsCallChanged, this, &MeetingPromptCoordinator::scheduleRefresh);
    connect(&detector_, &D::followedCallChanged, this, &MeetingPromptCoordinator::scheduleRefresh);
    connect(&recorder_, &RecorderPort::stateChanged, this, &MeetingPromptCoordinator::scheduleRefresh);
    if (accountStore && accountChangedSignal)
        connect(accountStore, accountChangedSignal, this, SLOT(scheduleRefreshSlot()));
}

MeetingPromptCoordinator::~MeetingPromptCoordinator() = default;

void MeetingPromptCoordinator::start() {
    if (started_) return;
    started_ = true;
    refresh();
}

void MeetingPromptCoordinator::scheduleRefresh() {
    if (!started_ || refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<MeetingPromptCoordinator>(this)] {
            if (!self) return;
            self->refreshQueued_ = false;
            self->refresh();
        },
        Qt::QueuedConnection);
}

CallApp MeetingPromptCoordinator::callAppOf(const detection::Meeting& offer) {
    return detection::callAppForService(offer.service, offer.source.startsWith(QLatin1String("page:")));
}

QString MeetingPromptCoordinator::ignoreTitle(detection::MeetingService service) {
    return core::strings::format("mac.detection.prompt.ignore_service", {detection::displayName(service)});
}

void MeetingPromptCoordinator::refresh() {
    if (detector_.followsCall()) {
        if (const auto app = detector_.followedCall(); app && recorder_.isBusy()) recorder_.noteCallApp(*app);
    }
    if (detector_.callEnded() && recorder_.isBusy()) {
        QPointer<MeetingPromptCoordinator> self(this);
        CaptureCoordinator* capture = &capture_;
        panel_->showEnded([self] { keepRecording(self); }, [self, capture] { stopRecording(self, *capture); });
        return;
    }
    const auto& offer = detector_.offer();
    if (offer && signedIn_ && signedIn_() && !recorder_.isBusy()) {
        const QString app = rawText(callAppOf(*offer));
        if (counted_ != offer->source) {
            counted_ = offer->source;
            if (analytics.shown) analytics.shown(app);
        }
        QPointer<MeetingPromptCoordinator> self(this);
        const detection::Meeting meeting = *offer;
        panel_->showOffer(
            meeting, ignoreTitle(meeting.service), [self, meeting] { answerTranscribe(self, meeting); },
            [self, app] { answerNotNow(self, app); },
            [self, app, service = meeting.service] { answerTurnOff(self, app, service); });
        return;
    }
    panel_->hide();
    counted_.reset();
}

MeetingPromptCoordinator::Analytics& MeetingPromptCoordinator::fallbackAnalytics() {
    static Analytics analytics;
    return analytics;
}

void MeetingPromptCoordinator::answerTranscribe(QPointer<MeetingPromptCoordinator> self,
                                                const detection::Meeting& offer) {
    const CallApp app = callAppOf(offer);
    auto& analytics = self ? self->analytics : fallbackAnalytics();
    if (analytics.answered) analytics.answered(rawText(app), PromptAnswer::transcribe);
    if (!self) return;
    self->detector_.dismissOffer();
    self->capture_.startMeeting(std::nullopt, false, app);
}

void MeetingPromptCoordinator::answerNotNow(QPointer<MeetingPromptCoordinator> self, const QString& callApp) {
    auto& analytics = self ? self->analytics : fallbackAnalytics();
    if (analytics.answered) analytics.answered(callApp, PromptAnswer::notNow);
    if (!self) return;
    self->detector_.dismissOffer();
}

void MeetingPromptCoordinator::answerTurnOff(QPointer<MeetingPromptCoordinator> self, const QString& callApp,
                                             detection::MeetingService service) {
    auto& analytics = self ? self->analytics : fallbackAnalytics();
    if (analytics.answered) analytics.answered(callApp, PromptAnswer::turnOff);
    if (!self) return;
    self->preferences_.setEnabled(false, detection::CallDetectionPreferences::sourceOf(service));
    self->detector_.dismissOffer();
}

void MeetingPromptCoordinator::keepRecording(QPointer<MeetingPromptCoordinator> self) {
    if (self) self->detector_.markCallEndHandled();
}

void MeetingPromptCoordinator::stopRecording(QPointer<MeetingPromptCoordinator> self, CaptureCoordinator& capture) {
    if (self) self->detector_.markCallEndHandled();
    capture.stopMeeting();
}

}  // namespace velto::detection::prompts
