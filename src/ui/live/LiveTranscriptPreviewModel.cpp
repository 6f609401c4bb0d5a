#include "ui/live/LiveTranscriptPreviewModel.h"

#include "ui/live/LiveListening.h"

#include <algorithm>

namespace velto::ui::live {

FocusWindow focusWindow(const std::vector<LivePassage>& passages, double focusTime) {
    FocusWindow w;
    if (passages.empty()) return w;
    std::optional<size_t> anchor;
    for (size_t i = passages.size(); i-- > 0;)
        if (passages[i].first.start <= focusTime) {
            anchor = i;
            break;
        }
    w.begin = anchor ? (*anchor > focusLeadPassages ? *anchor - focusLeadPassages : 0) : 0;
    w.count = std::min(focusWindowPassages, passages.size() - w.begin);
    w.focused = anchor.value_or(w.begin);
    return w;
}

LiveTranscriptPreviewModel::LiveTranscriptPreviewModel(QObject* parent)
    : QObject(parent), passages_(new transcript::PassageListModel(this)),
      naming_(new transcript::LiveVoiceNamingState(this)) {
    connect(naming_, &transcript::LiveVoiceNamingState::changed, this, &LiveTranscriptPreviewModel::namingChanged);
}

void LiveTranscriptPreviewModel::setWorkspace(MeetingWorkspaceModel* workspace) {
    if (workspace == workspace_) return;
    disconnect(linesConnection_);
    disconnect(inPersonConnection_);
    workspace_ = workspace;
    if (workspace_) {
        linesConnection_ =
            connect(workspace_, &MeetingWorkspaceModel::linesChanged, this, &LiveTranscriptPreviewModel::linesChanged);
        inPersonConnection_ = connect(&workspace_->recorder(), &recorder::MeetingRecorder::inPersonChanged, this,
                                      &LiveTranscriptPreviewModel::inPersonChangeChanged);
    }
    emit workspaceChanged();
    emit inPersonChangeChanged();
    regroup();
}

// QML sets the time and whether there is one apart; the value waits while there is none.
void LiveTranscriptPreviewModel::setHasFocusTime(bool has) {
    wantsFocus_ = has;
    setFocusTime(has ? std::optional<double>(pendingTime_) : std::nullopt);
}

void LiveTranscriptPreviewModel::setFocusTimeValue(double time) {
    pendingTime_ = time;
    if (wantsFocus_) setFocusTime(time);
}

void LiveTranscriptPreviewModel::setFocusTime(std::optional<double> time) {
    if (time) pendingTime_ = *time;
    wantsFocus_ = time.has_value();
    if (time == focusTime_) return;
    focusTime_ = time;
    emit focusTimeChanged();
    regroup();
    if (focusTime_) focusMoved();
}

QString LiveTranscriptPreviewModel::focusedPassageId() const {
    return focusedRow_ >= 0 ? rowIds_[size_t(focusedRow_)].toString(QUuid::WithoutBraces) : QString();
}

void LiveTranscriptPreviewModel::freeze() {
    if (frozen_) return;
    frozen_ = true;
    emit frozenChanged();
}

QVariantMap inPersonChangeValue(const recorder::MeetingRecorder& recorder) {
    const auto& change = recorder.lastInPersonChange();
    if (!change) return {};
    return {{QStringLiteral("enabled"), change->enabled}, {QStringLiteral("at"), change->at}};
}

QVariantMap LiveTranscriptPreviewModel::inPersonChange() const {
    return workspace_ ? inPersonChangeValue(workspace_->recorder()) : QVariantMap();
}

void LiveTranscriptPreviewModel::togglePause() {
    if (workspace_) toggleListening(workspace_->recorder());
}

void LiveTranscriptPreviewModel::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
    if (shown_ && stale_) regroup();
}

void LiveTranscriptPreviewModel::linesChanged() {
    if (!shown_) {
        stale_ = true;
        return;
    }
    regroup();
}

void LiveTranscriptPreviewModel::namingChanged() {
    if (naming_->isOpen() || !frozen_) return;
    frozen_ = false;
    emit frozenChanged();
    regroup();
}

std::pair<std::vector<LivePassage>, std::optional<size_t>> LiveTranscriptPreviewModel::computed() const {
    if (!workspace_) return {};
    if (!focusTime_) return {recentLivePassages(workspace_->lines()), std::nullopt};
    auto all = makeLivePassages(workspace_->lines());
    const auto w = focusWindow(all, *focusTime_);
    std::vector<LivePassage> shown(std::make_move_iterator(all.begin() + std::ptrdiff_t(w.begin)),
                                   std::make_move_iterator(all.begin() + std::ptrdiff_t(w.begin + w.count)));
    std::optional<size_t> focused;
    if (w.focused) focused = *w.focused - w.begin;
    return {std::move(shown), focused};
}

void LiveTranscriptPreviewModel::regroup() {
    stale_ = false;
    if (frozen_) {
        emit rowsChanged();
        return;
    }
    auto [shown, focused] = computed();
    rowIds_.clear();
    for (const auto& p : shown) rowIds_.push_back(p.id());
    focusedRow_ = focused ? int(*focused) : -1;
    passages_->apply(transcript::passageRows(shown, livePassageRow));
    emit rowsChanged();
}

// The place to scroll to is found in the passages of the lines as they are, frozen or not, and
// looked up among the rows shown.
void LiveTranscriptPreviewModel::focusMoved() {
    auto [shown, focused] = computed();
    if (!focused) return;
    const QUuid id = shown[*focused].id();
    const auto at = std::find(rowIds_.begin(), rowIds_.end(), id);
    if (at != rowIds_.end()) emit scrollRequested(int(at - rowIds_.begin()));
}

}  // namespace velto::ui::live
