#pragma once
#include "ui/meeting/MeetingPageServices.h"

#include <map>
#include <optional>
#include <vector>

namespace velto::ui::meeting {

// A note writer whose fields a preview or a test sets by hand. Its write records the meeting and
// ends at once.
class ScriptedPageNoteWriter final : public PageNoteWriter {
    Q_OBJECT
public:
    using PageNoteWriter::PageNoteWriter;
    std::optional<QUuid> writing() const override { return writing_; }
    std::optional<QUuid> pending() const override { return pending_; }
    State state() const override { return state_; }
    QString failureMessage() const override { return message_; }
    std::optional<QUuid> failedMeeting() const override { return failedMeeting_; }
    std::optional<store::model::MeetingNote> draft(const QUuid& meetingId) const override;
    std::optional<api::NotePreview> preview(const QUuid& meetingId) const override;
    QCoro::Task<> write(store::model::StoredMeeting meeting, std::optional<QString> templateId) override;
    void clearFailure() override;

    void setWriting(std::optional<QUuid> id);
    void setPending(std::optional<QUuid> id);
    void fail(std::optional<QUuid> meeting, QString message);
    void setDraft(const QUuid& meetingId, std::optional<store::model::MeetingNote> note);
    void setPreview(const QUuid& meetingId, std::optional<api::NotePreview> preview);
    [[nodiscard]] const std::vector<std::pair<QUuid, std::optional<QString>>>& writes() const { return writes_; }

private:
    std::optional<QUuid> writing_, pending_, failedMeeting_;
    State state_ = State::idle;
    QString message_;
    std::map<QUuid, store::model::MeetingNote> drafts_;
    std::map<QUuid, api::NotePreview> previews_;
    std::vector<std::pair<QUuid, std::optional<QString>>> writes_;
};

}  // namespace velto::ui::meeting
