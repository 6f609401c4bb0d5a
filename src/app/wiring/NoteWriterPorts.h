#pragma once
// The note writer as the capture coordinator, the meeting page and the tags row see it: small
// adapters that forward to the one NoteWriter of the graph.
#include "detection/prompts/CapturePorts.h"
#include "notes/writer/NoteWriter.h"
#include "ui/meeting/MeetingPageServices.h"
#include "notes/views/TagNoteWriter.h"

#include <QPointer>

namespace velto::app::wiring {

class CaptureNoteWriter final : public detection::prompts::NoteWriterPort {
public:
    explicit CaptureNoteWriter(notes::writer::NoteWriter& writer) : writer_(writer) {}
    void meetingDidFinish(const std::optional<QUuid>& meetingId) override { writer_.meetingDidFinish(meetingId); }
    QCoro::Task<> writeAfterMeeting(QUuid meetingId) override;
    void clearFinishing() override { writer_.clearFinishing(); }

private:
    notes::writer::NoteWriter& writer_;
};

class PageNoteWriterAdapter final : public ui::meeting::PageNoteWriter {
    Q_OBJECT
public:
    explicit PageNoteWriterAdapter(notes::writer::NoteWriter& writer, QObject* parent = nullptr);
    std::optional<QUuid> writing() const override;
    std::optional<QUuid> pending() const override;
    State state() const override;
    QString failureMessage() const override;
    std::optional<QUuid> failedMeeting() const override;
    std::optional<store::model::MeetingNote> draft(const QUuid& meetingId) const override;
    // The streamed preview as text: the overview, then each item on its own line.
    std::optional<api::NotePreview> preview(const QUuid& meetingId) const override;
    QCoro::Task<> write(store::model::StoredMeeting meeting, std::optional<QString> templateId) override;
    void clearFailure() override;

private:
    QPointer<notes::writer::NoteWriter> writer_;
};

class TagNoteWriterAdapter final : public velto::notes::views::TagNoteWriter {
    Q_OBJECT
public:
    explicit TagNoteWriterAdapter(notes::writer::NoteWriter& writer, QObject* parent = nullptr);
    QCoro::Task<std::vector<api::MeetingTag>> suggestTags(store::model::StoredMeeting meeting) override;
    int tagRevision() const override;
    std::optional<QString> tagProblem(const QUuid& meetingId) const override;
    bool hasEmptyTopics(const QUuid& meetingId) const override;

private:
    QPointer<notes::writer::NoteWriter> writer_;
};

}  // namespace velto::app::wiring
