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
#include <optional>
#include <vector>

namespace velto::notes::views {

class TagNoteWriter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<std::vector<api::MeetingTag>> suggestTags(store::model::StoredMeeting meeting) = 0;
    [[nodiscard]] virtual int tagRevision() const = 0;
    [[nodiscard]] virtual std::optional<QString> tagProblem(const QUuid& meetingId) const = 0;
    [[nodiscard]] virtual bool hasEmptyTopics(const QUuid& meetingId) const = 0;

signals:
    void changed();
};

}  // namespace velto::notes::views
