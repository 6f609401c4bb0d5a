#include "ui/live/VoiceNoteModalModel.h"

#include "core/Strings.h"
#include "ui/live/LiveListening.h"

namespace velto::ui::live {

using StateKind = recorder::RecorderState::Kind;

VoiceNoteModalModel::VoiceNoteModalModel(QObject* parent) : QObject(parent) {}

void VoiceNoteModalModel::setWorkspace(MeetingWorkspaceModel* workspace) {
    if (workspace == workspace_) return;
    for (const auto& c : connections_) disconnect(c);
    connections_.clear();
    workspace_ = workspace;
    if (auto* r = recorder()) {
        using R = recorder::MeetingRecorder;
        for (auto input : {&R::stateChanged, &R::pausedChanged, &R::audioTakeChanged, &R::isDiscardingVoiceNoteChanged,
                           &R::isPreparingTranscriptionChanged})
            connections_.push_back(connect(r, input, this, &VoiceNoteModalModel::changed));
    }
    emit workspaceChanged();
    emit changed();
}

recorder::MeetingRecorder* VoiceNoteModalModel::recorder() const {
    return workspace_ ? &workspace_->recorder() : nullptr;
}

QString VoiceNoteModalModel::statusText() const {
    const auto* r = recorder();
    if (!r) return core::strings::text("mac.meeting.live.status_transcribing");
    if (r->isDiscardingVoiceNote()) return core::strings::text("mac.voice_modal.cancelling");
    if (r->state().kind == StateKind::finishing) return core::strings::text("mac.meeting.live.status_saving");
    if (r->isPreparingTranscription()) return core::strings::text("mac.meeting.live.status_preparing");
    if (r->isPaused()) return core::strings::text("mac.voice_modal.paused");
    return core::strings::text("mac.meeting.live.status_transcribing");
}

bool VoiceNoteModalModel::canDiscard() const {
    const auto* r = recorder();
    return r && (r->state().kind == StateKind::recording || r->state().kind == StateKind::failed);
}

bool VoiceNoteModalModel::canPause() const {
    const auto* r = recorder();
    return r && r->state().kind == StateKind::recording;
}

bool VoiceNoteModalModel::isPaused() const {
    const auto* r = recorder();
    return r && r->isPaused();
}

bool VoiceNoteModalModel::keepsAudio() const {
    const auto* r = recorder();
    return r && r->isRecordingAudio();
}

bool VoiceNoteModalModel::canToggleKeepAudio() const { return workspace_ && workspace_->canToggleAudioTake(); }

bool VoiceNoteModalModel::showsTimer() const {
    const auto* r = recorder();
    return r && (r->state().kind == StateKind::recording || r->state().kind == StateKind::finishing);
}

bool VoiceNoteModalModel::listeningLineActive() const {
    const auto* r = recorder();
    return r && r->state().kind == StateKind::recording && !r->isPaused() && !r->isPreparingTranscription();
}

bool VoiceNoteModalModel::failed() const {
    const auto* r = recorder();
    return r && r->state().kind == StateKind::failed;
}

QString VoiceNoteModalModel::failureMessage() const { return failed() ? recorder()->state().message : QString(); }

void VoiceNoteModalModel::setKeepAudio(bool keep) {
    if (!workspace_ || keep == keepsAudio() || !canToggleKeepAudio()) return;
    workspace_->toggleAudioTake();
}

void VoiceNoteModalModel::discard() {
    if (!canDiscard()) return;
    workspace_->finish();
}

void VoiceNoteModalModel::finish() {
    if (workspace_) workspace_->end();
}

void VoiceNoteModalModel::togglePause() {
    if (auto* r = recorder()) toggleListening(*r);
}

}  // namespace velto::ui::live
