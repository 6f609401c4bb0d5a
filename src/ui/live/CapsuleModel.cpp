#include "ui/live/CapsuleModel.h"

#include "core/Strings.h"
#include "recorder/MeetingRecorder.h"
#include "ui/live/LivePanelLayout.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcCapsule, "velto.live.capsule")

namespace velto::ui::live {

using StateKind = recorder::RecorderState::Kind;

bool hasLiveMeeting(StateKind state, bool isVoiceNote) {
    if (isVoiceNote) return false;
    return state == StateKind::preparing || state == StateKind::recording || state == StateKind::finishing;
}

CapsuleControls capsuleControls(const CapsuleInputs& in) {
    const bool live = hasLiveMeeting(in.state, in.isVoiceNote);
    CapsuleControls c;
    c.ask = {true, QStringLiteral("velto-logo"), QStringLiteral("mac.panel.capsule.ask"), QStringLiteral("mac.panel.capsule.ask")};
    c.transcript = {true, QString(), QStringLiteral("mac.panel.capsule.open_transcript"),
                    in.isPaused ? QStringLiteral("mac.panel.capsule.open_transcript_paused_a11y")
                                : QStringLiteral("mac.panel.capsule.open_transcript_a11y")};
    const QString write = QStringLiteral("mac.panel.capsule.write_note");
    c.note = {live, QStringLiteral("pencil.simple.line.bold"), write, write};
    const QString audio = in.isRecordingAudio ? QStringLiteral("mac.panel.capsule.stop_recording_audio")
                                              : QStringLiteral("mac.panel.capsule.record_audio");
    c.recordAudio = {in.canToggleAudioTake,
                     in.isRecordingAudio ? QStringLiteral("record.circle.fill") : QStringLiteral("record.circle"), audio,
                     audio};
    c.screenshot = {live && !in.isTakingScreenshot, QStringLiteral("camera.bold"),
                    QStringLiteral("mac.panel.capsule.take_screenshot"),
                    QStringLiteral("mac.panel.capsule.take_screenshot_a11y")};
    const QString listening = in.isPaused ? QStringLiteral("mac.panel.capsule.start_listening")
                                          : QStringLiteral("mac.panel.capsule.stop_listening");
    c.pause = {live, in.isPaused ? QStringLiteral("play.fill") : QStringLiteral("pause.solid"), listening, listening};
    // Ending acts only on a recording meeting (a preparing one has nothing to end yet).
    const QString finish = QStringLiteral("mac.panel.capsule.finish_meeting");
    c.finish = {live && in.state == StateKind::recording, QStringLiteral("stop.fill"), finish, finish};
    if (in.isPreparingTranscription) c.transcriptIcon = kit::AssistantIconState::thinking;
    else if (live && !in.isPaused) c.transcriptIcon = kit::AssistantIconState::listening;
    else c.transcriptIcon = kit::AssistantIconState::notListening;
    c.microphonePercent = int(std::trunc(in.microphoneLevel * 100));
    return c;
}

CapsuleModel::CapsuleModel(QObject* parent) : QObject(parent) { refresh(); }

CapsuleModel::~CapsuleModel() = default;

void CapsuleModel::setWorkspace(MeetingWorkspaceModel* workspace) {
    if (workspace_ == workspace) return;
    if (workspace_) {
        disconnect(workspace_, nullptr, this, nullptr);
        disconnect(workspace_->recorderObject(), nullptr, this, nullptr);
    }
    workspace_ = workspace;
    if (workspace_) {
        using R = recorder::MeetingRecorder;
        auto* r = workspace_->recorderObject();
        for (auto input : {&R::stateChanged, &R::kindChanged, &R::pausedChanged, &R::isPreparingTranscriptionChanged,
                           &R::microphoneLevelChanged, &R::screenshotsChanged, &R::audioTakeChanged})
            connect(r, input, this, &CapsuleModel::refresh);
        connect(workspace_, &MeetingWorkspaceModel::canToggleAudioTakeChanged, this, &CapsuleModel::refresh);
    }
    refresh();
    emit workspaceChanged();
}

void CapsuleModel::setLayout(LivePanelLayout* layout) {
    if (layout_ == layout) return;
    layout_ = layout;
    emit layoutChanged();
}

CapsuleInputs CapsuleModel::inputs() const {
    CapsuleInputs in;
    if (!workspace_) return in;
    const auto& r = workspace_->recorder();
    in.state = r.state().kind;
    in.isVoiceNote = r.isVoiceNote();
    in.isPaused = r.isPaused();
    in.isPreparingTranscription = r.isPreparingTranscription();
    in.microphoneLevel = r.microphoneLevel();
    in.isTakingScreenshot = r.isTakingScreenshot();
    in.isRecordingAudio = r.isRecordingAudio();
    in.canToggleAudioTake = workspace_->canToggleAudioTake();
    return in;
}

void CapsuleModel::refresh() {
    inputs_ = inputs();
    auto made = capsuleControls(inputs_);
    if (made == controls_ && controls_.ask.enabled) return;
    controls_ = std::move(made);
    emit controlsChanged();
}

QVariantMap CapsuleModel::map(const CapsuleControl& control) {
    return {{QStringLiteral("enabled"), control.enabled},
            {QStringLiteral("icon"), control.icon},
            {QStringLiteral("tooltip"), core::strings::text(control.tooltipKey.toStdString())},
            {QStringLiteral("accessibleName"), core::strings::text(control.accessibilityKey.toStdString())}};
}

int CapsuleModel::transcriptIconState() const {
    // VeltoAssistantIcon.State follows AssistantIconState's order.
    return int(controls_.transcriptIcon);
}

QString CapsuleModel::transcriptAccessibleValue() const {
    return core::strings::text("mac.panel.capsule.mic_level_a11y").arg(controls_.microphonePercent);
}

void CapsuleModel::toggleAudioTake() {
    if (!workspace_ || !controls_.recordAudio.enabled) return;
    workspace_->toggleAudioTake();
}

void CapsuleModel::togglePause() {
    if (!workspace_ || !controls_.pause.enabled) return;
    auto& r = workspace_->recorder();
    if (r.isPaused()) r.resume();
    else r.pause();
}

void CapsuleModel::finishMeeting() {
    if (!workspace_ || !controls_.finish.enabled) return;
    workspace_->end();
}

void CapsuleModel::setShutterClosed(bool closed) {
    if (shutterClosed_ == closed) return;
    shutterClosed_ = closed;
    emit shutterClosedChanged();
}

void CapsuleModel::captureScreenshot() {
    if (!workspace_ || !controls_.screenshot.enabled) return;
    [](QPointer<CapsuleModel> self) -> QCoro::Task<void> {
        auto run = self->capturingScreenshot();
        co_await run;
    }(QPointer<CapsuleModel>(this));
}

QCoro::Task<void> CapsuleModel::capturingScreenshot() {
    QPointer<CapsuleModel> self(this);
    QPointer<MeetingWorkspaceModel> workspace = workspace_;
    if (!workspace) co_return;
    if (layout_) layout_->setActiveSurface(std::nullopt);
    setShutterClosed(true);
    auto wait = clock_->sleep(shutterWait);
    co_await wait;
    if (!self || !workspace) co_return;
    setShutterClosed(false);
    auto take = workspace->recorder().takeScreenshot();
    const bool stored = co_await take;
    if (!self || !workspace) co_return;
    QString thumbnail;
    if (stored && !workspace->recorder().screenshots().empty())
        thumbnail = workspace->recorder().screenshots().back().filePath;
    if (!stored) qCInfo(lcCapsule) << "The screenshot was not stored";
    thumbnail_ = thumbnail;
    feedback_ = stored ? Feedback::saved : Feedback::failed;
    ++sequence_;
    emit screenshotFeedbackChanged();
    expireFeedback(self, sequence_);
}

QCoro::Task<void> CapsuleModel::expireFeedback(QPointer<CapsuleModel> self, int sequence) {
    if (!self || self->feedback_ == Feedback::none) co_return;
    auto wait = self->clock_->sleep(toastLife);
    co_await wait;
    // A newer attempt owns the toast now and runs its own wait.
    if (!self || self->sequence_ != sequence) co_return;
    self->feedback_ = Feedback::none;
    self->thumbnail_.clear();
    emit self->screenshotFeedbackChanged();
}

}  // namespace velto::ui::live
