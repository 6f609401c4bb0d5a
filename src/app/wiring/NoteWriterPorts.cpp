#include "app/wiring/NoteWriterPorts.h"

#include "core/Strings.h"

namespace velto::app::wiring {

using store::model::MeetingNote;
using store::model::StoredMeeting;

QCoro::Task<> CaptureNoteWriter::writeAfterMeeting(QUuid meetingId) {
    auto writing = writer_.writeAfterMeeting(meetingId);
    co_await writing;
}

PageNoteWriterAdapter::PageNoteWriterAdapter(notes::writer::NoteWriter& writer, QObject* parent)
    : PageNoteWriter(parent), writer_(&writer) {
    for (auto signal : {&notes::writer::NoteWriter::stateChanged, &notes::writer::NoteWriter::pendingChanged,
                        &notes::writer::NoteWriter::failedMeetingChanged, &notes::writer::NoteWriter::draftsChanged,
                        &notes::writer::NoteWriter::previewsChanged})
        connect(&writer, signal, this, &PageNoteWriter::changed);
    connect(&writer, &notes::writer::NoteWriter::writingChanged, this, [this] {
        emit writingChanged();
        emit changed();
    });
}

std::optional<QUuid> PageNoteWriterAdapter::writing() const { return writer_ ? writer_->writing() : std::nullopt; }
std::optional<QUuid> PageNoteWriterAdapter::pending() const { return writer_ ? writer_->pending() : std::nullopt; }

ui::meeting::PageNoteWriter::State PageNoteWriterAdapter::state() const {
    if (!writer_) return State::idle;
    switch (writer_->state().kind) {
    case notes::writer::NoteWriter::State::Kind::writing:
        return State::writing;
    case notes::writer::NoteWriter::State::Kind::failed:
        return State::failed;
    case notes::writer::NoteWriter::State::Kind::idle:
        break;
    }
    return State::idle;
}

QString PageNoteWriterAdapter::failureMessage() const { return writer_ ? writer_->state().message : QString(); }
std::optional<QUuid> PageNoteWriterAdapter::failedMeeting() const {
    return writer_ ? writer_->failedMeeting() : std::nullopt;
}
std::optional<MeetingNote> PageNoteWriterAdapter::draft(const QUuid& meetingId) const {
    return writer_ ? writer_->draft(meetingId) : std::nullopt;
}

std::optional<api::NotePreview> PageNoteWriterAdapter::preview(const QUuid& meetingId) const {
    return writer_ ? writer_->preview(meetingId) : std::nullopt;
}

QCoro::Task<> PageNoteWriterAdapter::write(StoredMeeting meeting, std::optional<QString> templateId) {
    if (!writer_) co_return;
    auto writing = writer_->write(std::move(meeting), std::move(templateId));
    co_await writing;
}

void PageNoteWriterAdapter::clearFailure() {
    if (writer_) writer_->clearFailure();
}

TagNoteWriterAdapter::TagNoteWriterAdapter(notes::writer::NoteWriter& writer, QObject* parent)
    : TagNoteWriter(parent), writer_(&writer) {
    for (auto signal : {&notes::writer::NoteWriter::tagRevisionChanged, &notes::writer::NoteWriter::tagProblemsChanged,
                        &notes::writer::NoteWriter::emptyTopicsChanged})
        connect(&writer, signal, this, &TagNoteWriter::changed);
}

QCoro::Task<std::vector<api::MeetingTag>> TagNoteWriterAdapter::suggestTags(StoredMeeting meeting) {
    if (!writer_) throw notes::writer::NoteWriterRefusal(core::strings::text("mac.meeting.policy.could_not_check_before_sending"));
    auto suggesting = writer_->suggestTags(std::move(meeting));
    co_return co_await suggesting;
}

int TagNoteWriterAdapter::tagRevision() const { return writer_ ? writer_->tagRevision() : 0; }
std::optional<QString> TagNoteWriterAdapter::tagProblem(const QUuid& meetingId) const {
    return writer_ ? writer_->tagProblem(meetingId) : std::nullopt;
}
bool TagNoteWriterAdapter::hasEmptyTopics(const QUuid& meetingId) const {
    return writer_ && writer_->hasEmptyTopics(meetingId);
}

}  // namespace velto::app::wiring
