#include "ui/shell/ShellStandIns.h"

namespace velto::ui::shell {

std::optional<ShellStoredMeeting> MemoryLibrary::storedMeeting(const QUuid& id) const {
    for (const auto& m : meetings_)
        if (m.id == id) return m;
    return std::nullopt;
}

void MemoryAskDock::setPresentation(Presentation value) {
    if (value == presentation_) return;
    presentation_ = value;
    emit presentationChanged();
}

void MemoryAskDock::setPinned(std::optional<AskSessionId> session) {
    if (session == pinned_) return;
    pinned_ = std::move(session);
    emit pinnedChanged();
}

AskSessionId MemoryAskDock::sessionForAllMeetings(const QString& label) {
    if (!allMeetings_) {
        allMeetings_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        labels_.insert(*allMeetings_, label);
    }
    return *allMeetings_;
}

void MemoryAskDock::setCitationToOpen(std::optional<AskCitation> citation) {
    if (citation == citation_) return;
    citation_ = std::move(citation);
    emit citationToOpenChanged();
}

void MemoryAskDock::reset() {
    ++resets_;
    labels_.clear();
    allMeetings_.reset();
    citation_.reset();
    citationSession_.reset();
    setPinned(std::nullopt);
    setPresentation(Presentation::collapsed);
}

std::optional<QString> MemoryFolderStore::folderName(const QString& id) const {
    const auto it = names_.find(id);
    if (it == names_.end()) return std::nullopt;
    return *it;
}

void MemoryFolderStore::setFollowQuestion(std::optional<FollowQuestion> question) {
    if (question == question_) return;
    question_ = std::move(question);
    emit followQuestionChanged();
}

QCoro::Task<void> MemoryFolderStore::follow(FollowQuestion question) {
    setFollowQuestion(std::nullopt);
    followed_.push_back(question);
    setFollowUndo(question.folderName);
    co_return;
}

QCoro::Task<bool> MemoryWorkspaceMeetings::refreshMeeting(QString id) { co_return titles_.contains(id); }

}  // namespace velto::ui::shell
