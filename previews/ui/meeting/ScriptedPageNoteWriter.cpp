#include "ui/meeting/ScriptedPageNoteWriter.h"

namespace velto::ui::meeting {

using store::model::MeetingNote;
using store::model::StoredMeeting;

std::optional<MeetingNote> ScriptedPageNoteWriter::draft(const QUuid& meetingId) const {
    const auto it = drafts_.find(meetingId);
    return it == drafts_.end() ? std::nullopt : std::optional<MeetingNote>(it->second);
}

std::optional<api::NotePreview> ScriptedPageNoteWriter::preview(const QUuid& meetingId) const {
    const auto it = previews_.find(meetingId);
    return it == previews_.end() ? std::nullopt : std::optional<api::NotePreview>(it->second);
}

QCoro::Task<> ScriptedPageNoteWriter::write(StoredMeeting meeting, std::optional<QString> templateId) {
    writes_.emplace_back(meeting.id, std::move(templateId));
    co_return;
}

void ScriptedPageNoteWriter::clearFailure() {
    if (state_ != State::failed) return;
    state_ = State::idle;
    emit changed();
}

void ScriptedPageNoteWriter::setWriting(std::optional<QUuid> id) {
    if (id == writing_) return;
    writing_ = id;
    if (id) state_ = State::writing;
    else if (state_ == State::writing) state_ = State::idle;
    emit changed();
    emit writingChanged();
}

void ScriptedPageNoteWriter::setPending(std::optional<QUuid> id) {
    pending_ = id;
    emit changed();
}

void ScriptedPageNoteWriter::fail(std::optional<QUuid> meeting, QString message) {
    failedMeeting_ = meeting;
    message_ = std::move(message);
    state_ = State::failed;
    emit changed();
}

void ScriptedPageNoteWriter::setDraft(const QUuid& meetingId, std::optional<MeetingNote> note) {
    if (note) drafts_[meetingId] = *note;
    else drafts_.erase(meetingId);
    emit changed();
}

void ScriptedPageNoteWriter::setPreview(const QUuid& meetingId, std::optional<api::NotePreview> preview) {
    if (preview) previews_[meetingId] = *preview;
    else previews_.erase(meetingId);
    emit changed();
}

}  // namespace velto::ui::meeting
