#include "ui/meeting/MeetingPageServices.h"

#include "notes/views/MeetingTagsModel.h"

namespace velto::ui {

std::unique_ptr<notes::MeetingTagsModel> MeetingPageServices::makeTagsModel(const StoredMeeting&, accounts::MeetingAccess, bool) {
    return nullptr;
}

std::optional<MeetingNote> StandInPageNoteWriter::draft(const QUuid& meetingId) const {
    const auto it = drafts_.find(meetingId);
    return it == drafts_.end() ? std::nullopt : std::optional<MeetingNote>(it->second);
}

std::optional<api::NotePreview> StandInPageNoteWriter::preview(const QUuid& meetingId) const {
    const auto it = previews_.find(meetingId);
    return it == previews_.end() ? std::nullopt : std::optional<api::NotePreview>(it->second);
}

QCoro::Task<> StandInPageNoteWriter::write(StoredMeeting meeting, std::optional<QString> templateId) {
    writes_.emplace_back(meeting.id, std::move(templateId));
    co_return;
}

void StandInPageNoteWriter::clearFailure() {
    if (state_ != State::failed) return;
    state_ = State::idle;
    emit changed();
}

void StandInPageNoteWriter::setWriting(std::optional<QUuid> id) {
    if (id == writing_) return;
    writing_ = id;
    if (id) state_ = State::writing;
    else if (state_ == State::writing) state_ = State::idle;
    emit changed();
    emit writingChanged();
}

void StandInPageNoteWriter::setPending(std::optional<QUuid> id) {
    pending_ = id;
    emit changed();
}

void StandInPageNoteWriter::fail(std::optional<QUuid> meeting, QString message) {
    failedMeeting_ = meeting;
    message_ = std::move(message);
    state_ = State::failed;
    emit changed();
}

void StandInPageNoteWriter::setDraft(const QUuid& meetingId, std::optional<MeetingNote> note) {
    if (note) drafts_[meetingId] = *note;
    else drafts_.erase(meetingId);
    emit changed();
}

void StandInPageNoteWriter::setPreview(const QUuid& meetingId, std::optional<api::NotePreview> preview) {
    if (preview) previews_[meetingId] = *preview;
    else previews_.erase(meetingId);
    emit changed();
}

}  // namespace velto::ui
