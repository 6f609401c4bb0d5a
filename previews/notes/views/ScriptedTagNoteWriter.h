#pragma once
#include "notes/views/TagNoteWriter.h"

#include <functional>
#include <map>
#include <set>

namespace velto::notes::views {

// A tag writer that a preview or a test scripts: fields set by hand, suggestions answered by a
// settable function (none: fails with "mac.notes_writer.tags_failed").
class ScriptedTagNoteWriter final : public TagNoteWriter {
    Q_OBJECT
public:
    using TagNoteWriter::TagNoteWriter;
    using Suggest = std::function<QCoro::Task<std::vector<api::MeetingTag>>(store::model::StoredMeeting)>;

    QCoro::Task<std::vector<api::MeetingTag>> suggestTags(store::model::StoredMeeting meeting) override;
    [[nodiscard]] int tagRevision() const override { return revision_; }
    [[nodiscard]] std::optional<QString> tagProblem(const QUuid& meetingId) const override;
    [[nodiscard]] bool hasEmptyTopics(const QUuid& meetingId) const override { return empty_.contains(meetingId); }

    void setSuggest(Suggest suggest) { suggest_ = std::move(suggest); }
    void raiseRevision();
    void setTagProblem(const QUuid& meetingId, std::optional<QString> problem);
    void setEmptyTopics(const QUuid& meetingId, bool empty);

private:
    Suggest suggest_;
    int revision_ = 0;
    std::map<QUuid, QString> problems_;
    std::set<QUuid> empty_;
};

}  // namespace velto::notes::views
