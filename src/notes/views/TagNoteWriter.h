#pragma once
// What the tags row reads of the note writer: its tag suggestion, the revision it raises each
// time it stores a meeting's tags, the last tag failure per meeting and the meetings whose last
// topic result came back empty. `changed` is emitted whenever any of the three fields changes.
#include "api/WorkspaceRecords.h"
#include "store/model/StoredMeeting.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUuid>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace velto::notes {

class TagNoteWriter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<std::vector<api::MeetingTag>> suggestTags(StoredMeeting meeting) = 0;
    [[nodiscard]] virtual int tagRevision() const = 0;
    [[nodiscard]] virtual std::optional<QString> tagProblem(const QUuid& meetingId) const = 0;
    [[nodiscard]] virtual bool hasEmptyTopics(const QUuid& meetingId) const = 0;

signals:
    void changed();
};

// A note writer standing in until the real one is wired: fields set by hand, suggestions answered
// by a settable function (none: fails with "mac.notes_writer.tags_failed").
class StandInTagNoteWriter final : public TagNoteWriter {
    Q_OBJECT
public:
    using TagNoteWriter::TagNoteWriter;
    using Suggest = std::function<QCoro::Task<std::vector<api::MeetingTag>>(StoredMeeting)>;

    QCoro::Task<std::vector<api::MeetingTag>> suggestTags(StoredMeeting meeting) override;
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

}  // namespace velto::notes
