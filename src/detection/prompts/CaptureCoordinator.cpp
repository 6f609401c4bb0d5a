#include "detection/prompts/CaptureCoordinator.h"

namespace velto::detection::prompts {

using store::model::CallApp;

using recorder::RecorderState;
using recorder::RecordingKind;

std::optional<std::optional<SettingsDestination>> PendingSettingsRequest::take() {
    if (!requested) return std::nullopt;
    auto destination = std::move(this->destination);
    requested = false;
    this->destination.reset();
    return destination;
}

PendingSettingsRequest& pendingSettingsRequest() {
    static PendingSettingsRequest request;
    return request;
}

CaptureCoordinator& CaptureCoordinator::shared() {
    static CaptureCoordinator* instance = new CaptureCoordinator();
    return *instance;
}

CaptureCoordinator::CaptureCoordinator(QObject* parent) : QObject(parent) {}

bool CaptureCoordinator::isRecording() const { return recorder && recorder->isBusy(); }

void CaptureCoordinator::bringMainWindowForward() {
    if (openMainWindow) openMainWindow();
    if (activateApplication) activateApplication();
}

void CaptureCoordinator::open(std::optional<SettingsDestination> destination) {
    auto& request = pendingSettingsRequest();
    request.requested = true;
    request.destination = std::move(destination);
    bringMainWindowForward();
    emit openSettingsRequested();
}

void CaptureCoordinator::ensurePanel() {
    if (panel_ || !recorder || !makePanel) return;
    panel_ = makePanel();
}

void CaptureCoordinator::setHiddenFromShare(bool hidden) {
    ensurePanel();
    if (!panel_) return;
    panel_->setHiddenFromShare(hidden);
    panel_->setExcludedFromCapture(hidden);
}

void CaptureCoordinator::toggleHiddenFromShare() {
    ensurePanel();
    if (!panel_) return;
    setHiddenFromShare(!panel_->isHiddenFromShare());
}

void CaptureCoordinator::applyPanelShortcuts() {
    ensurePanel();
    if (!panel_) return;
    panel_->registerPanelHotKeys();
    const bool hidden = panel_->isHiddenFromShare();
    panel_->setHiddenFromShare(hidden);
    panel_->setExcludedFromCapture(hidden);
}

bool CaptureCoordinator::startMeeting(std::optional<QString> title, bool activate, std::optional<CallApp> callApp,
                                      bool panelKeptOut) {
    if (!recorder || !signedIn || !permissions) return false;
    // A recording that is finishing, or a start asked to end once it records, takes no start:
    // this one waits and is launched once that recording has finished.
    const bool ending = recorder->stateKind() == RecorderState::Kind::finishing || stopAfterStart_;
    if (recorder->isBusy() && ending && signedInNow()) {
        setPending(stopAfterStart_, PendingStart{std::move(title), activate, callApp, panelKeptOut});
        return true;
    }
    if (recorder->isBusy()) return recorder->kind() == RecordingKind::meeting;
    if (!signedInNow()) {
        bringMainWindowForward();
        return false;
    }
    permissions->refreshPermissions();
    if (!permissions->essentialsGranted()) {
        permissions->setReviewRequested(true);
        bringMainWindowForward();
        return false;
    }
    panelKeptOut_ = panelKeptOut;
    ensurePanel();
    // A panel shown and hidden again at once would be mapped, and on X11 take the focus from the
    // window that keeps it: one kept out is not shown at all.
    if (panel_ && panelKeptOut) panel_->orderOut();
    else if (panel_) panel_->show(activate);

    std::optional<detection::calendar::CalendarEvent> event;
    if (upcoming) event = upcoming->currentEvent(clock->now());
    if (!title && event) title = event->title;
    std::optional<QString> folderId;
    if (folderForEvent && event) folderId = folderForEvent(*event);
    std::optional<QString> seriesId;
    if (event && event->isRecurring) seriesId = event->iCalUID;
    runMeetingStart(QPointer<CaptureCoordinator>(this), recorder, std::move(title), std::move(folderId),
                    std::move(seriesId), callApp);
    return true;
}

QCoro::Task<> CaptureCoordinator::runMeetingStart(QPointer<CaptureCoordinator> self, RecorderPort* recorder,
                                                  std::optional<QString> title, std::optional<QString> folderId,
                                                  std::optional<QString> seriesId, std::optional<CallApp> callApp) {
    {
        auto starting = recorder->start(std::move(title), RecordingKind::meeting, std::move(folderId),
                                        std::move(seriesId), callApp);
        co_await starting;
    }
    if (!self) co_return;
    if (self->stopAfterStart_) {
        self->carryOutPendingPresses();
        co_return;
    }
    if (!recorder->isBusy() || recorder->kind() != RecordingKind::meeting || self->panelKeptOut_) co_return;
    self->ensurePanel();
    if (self->panel_) self->panel_->showWithoutActivating();
}

void CaptureCoordinator::keepPanelOut() {
    if (startAfterFinish_) {
        // For the start that waits: this recording's panel is left as it is.
        startAfterFinish_->keepPanelOut = true;
        return;
    }
    panelKeptOut_ = true;
    if (panel_) panel_->orderOut();
}

bool CaptureCoordinator::startVoiceNote() {
    if (!recorder || !signedIn || !permissions) return false;
    if (recorder->isBusy()) return false;
    if (!signedInNow()) {
        bringMainWindowForward();
        return false;
    }
    permissions->refreshPermissions();
    if (permissions->microphoneGranted()) {
        runVoiceNoteStart(recorder);
        return true;
    }
    permissions->setReviewRequested(true);
    bringMainWindowForward();
    return false;
}

QCoro::Task<> CaptureCoordinator::runVoiceNoteStart(RecorderPort* recorder) {
    auto starting = recorder->start(std::nullopt, RecordingKind::voiceNote, std::nullopt, std::nullopt, std::nullopt);
    co_await starting;
}

void CaptureCoordinator::setPending(bool stopAfterStart, std::optional<PendingStart> startAfterFinish) {
    const bool changed = stopAfterStart != stopAfterStart_ || startAfterFinish.has_value() != startAfterFinish_.has_value();
    stopAfterStart_ = stopAfterStart;
    startAfterFinish_ = std::move(startAfterFinish);
    if (changed) emit pendingPressesChanged();
}

void CaptureCoordinator::carryOutPendingPresses() {
    if (!recorder) return;
    const auto kind = recorder->stateKind();
    if (stopAfterStart_) {
        if (kind == RecorderState::Kind::preparing) return;
        setPending(false, std::move(startAfterFinish_));
        // A start that failed has nothing to stop; a start asked after the end goes ahead.
        if (kind == RecorderState::Kind::recording) {
            endRecording();
            return;
        }
    }
    if (!startAfterFinish_ || recorder->isBusy()) return;
    auto start = std::move(*startAfterFinish_);
    setPending(false, std::nullopt);
    startMeeting(std::move(start.title), start.activate, start.callApp, start.keepPanelOut);
}

void CaptureCoordinator::stopMeeting() {
    if (!recorder) return;
    if (startAfterFinish_) {
        // The end of a meeting that was only waiting to start: it is not started.
        setPending(stopAfterStart_, std::nullopt);
        return;
    }
    if (recorder->stateKind() == RecorderState::Kind::preparing) {
        // Stopped as soon as it records (a stop now would find nothing to stop).
        setPending(true, std::nullopt);
        return;
    }
    endRecording();
}

void CaptureCoordinator::endRecording() {
    if (noteWriter) noteWriter->meetingDidFinish(recorder->meetingId());
    runFinish(QPointer<CaptureCoordinator>(this), recorder);
}

QCoro::Task<> CaptureCoordinator::runFinish(QPointer<CaptureCoordinator> self, RecorderPort* recorder) {
    if (!self) co_return;
    auto finishing = self->finishRecording(*recorder);
    co_await finishing;
}

QCoro::Task<> CaptureCoordinator::finishRecording(RecorderPort& recorder) {
    QPointer<CaptureCoordinator> self(this);
    {
        auto stopping = recorder.stop(true);
        co_await stopping;
    }
    if (!self) co_return;
    const bool idle = recorder.stateKind() == RecorderState::Kind::idle;
    if (idle && panel_) panel_->orderOut();
    const auto finished = recorder.lastFinished();
    if (idle && finished) {
        carryOutPendingPresses();
        if (noteWriter) {
            auto writing = noteWriter->writeAfterMeeting(*finished);
            co_await writing;
        }
        co_return;
    }
    if (noteWriter) noteWriter->clearFinishing();
    carryOutPendingPresses();
}

}  // namespace velto::detection::prompts
