#include "ui/live/CompanionTranscriptModel.h"

#include "ui/live/LivePassages.h"

namespace velto::ui::live {

CompanionTranscriptModel::CompanionTranscriptModel(QObject* parent)
    : QObject(parent), naming_(new transcript::LiveVoiceNamingState(this)),
      passages_(new transcript::PassageListModel(this)) {
    connect(naming_, &transcript::LiveVoiceNamingState::changed, this, &CompanionTranscriptModel::namingChanged);
}

void CompanionTranscriptModel::setWorkspace(MeetingWorkspaceModel* workspace) {
    if (workspace == workspace_) return;
    disconnect(linesConnection_);
    workspace_ = workspace;
    if (workspace_)
        linesConnection_ = connect(workspace_, &MeetingWorkspaceModel::linesChanged, this, &CompanionTranscriptModel::regroup);
    emit workspaceChanged();
    regroup();
}

void CompanionTranscriptModel::freeze() {
    if (frozen_) return;
    frozen_ = true;
    emit frozenChanged();
}

void CompanionTranscriptModel::namingChanged() {
    if (naming_->isOpen() || !frozen_) return;
    frozen_ = false;
    emit frozenChanged();
    regroup();
}

void CompanionTranscriptModel::regroup() {
    const bool has = hasLines();
    if (has != hadLines_) {
        hadLines_ = has;
        emit hasLinesChanged();
    }
    if (frozen_) return;
    if (!workspace_) {
        passages_->apply({});
        return;
    }
    passages_->apply(transcript::passageRows(recentLivePassages(workspace_->lines()), livePassageRow));
}

}  // namespace velto::ui::live
