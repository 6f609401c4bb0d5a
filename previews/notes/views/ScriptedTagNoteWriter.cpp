#include "notes/views/ScriptedTagNoteWriter.h"

#include "core/Strings.h"

#include <stdexcept>

namespace velto::notes::views {

using store::model::StoredMeeting;

QCoro::Task<std::vector<api::MeetingTag>> ScriptedTagNoteWriter::suggestTags(StoredMeeting meeting) {
    if (!suggest_) throw std::runtime_error(core::strings::text("mac.notes_writer.tags_failed").toStdString());
    auto tags = co_await suggest_(meeting);
    problems_.erase(meeting.id);
    raiseRevision();
    co_return tags;
}

std::optional<QString> ScriptedTagNoteWriter::tagProblem(const QUuid& meetingId) const {
    auto found = problems_.find(meetingId);
    if (found == problems_.end()) return std::nullopt;
    return found->second;
}

void ScriptedTagNoteWriter::raiseRevision() {
    ++revision_;
    emit changed();
}

void ScriptedTagNoteWriter::setTagProblem(const QUuid& meetingId, std::optional<QString> problem) {
    if (problem) problems_[meetingId] = *problem;
    else problems_.erase(meetingId);
    emit changed();
}

void ScriptedTagNoteWriter::setEmptyTopics(const QUuid& meetingId, bool empty) {
    if (empty) empty_.insert(meetingId);
    else empty_.erase(meetingId);
    emit changed();
}

}  // namespace velto::notes::views
