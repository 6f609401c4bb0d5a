#pragma once
// The home timeline's topic filter: the topics (workspace tags and the library's own tags, one per
// normalised key), the selected topic and, for it, the service's meetings and the local meeting ids
// that carry it. One instance per home page, on the main thread.
//
// Calls may overlap: every load and every selection takes a new ticket, and an answer that returns
// after a later call of the same kind has started is dropped, so a slow answer for an earlier topic
// never lands in the lists of the topic now selected.
#include "api/WorkspaceRecords.h"
#include "workspace/WorkspaceTopics.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

namespace velto {
namespace api {
class VeltoClient;
}
namespace store {
class MeetingLibrary;
}
}  // namespace velto

namespace velto::ui::home {

struct Topic {
    QString name;
    QString key;  // the normalised name; unique within the list, the topic's identity
    std::optional<QString> serverTagId;
    [[nodiscard]] const QString& id() const { return key; }
    bool operator==(const Topic&) const = default;
};

class TopicFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home page")
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY problemChanged)
    Q_PROPERTY(int topicCount READ topicCount NOTIFY topicsChanged)

public:
    // client: the service client for the workspace tags and a tag's meetings; may be null (local
    // topics only).
    explicit TopicFilter(api::VeltoClient* client, QObject* parent = nullptr);

    [[nodiscard]] const std::vector<Topic>& topics() const { return topics_; }
    [[nodiscard]] const std::optional<Topic>& selected() const { return selected_; }
    [[nodiscard]] const std::vector<api::WorkspaceMeeting>& workspace() const { return workspace_; }
    [[nodiscard]] const std::set<QUuid>& local() const { return local_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }

    [[nodiscard]] bool hasSelection() const { return selected_.has_value(); }
    [[nodiscard]] QString selectedName() const { return selected_ ? selected_->name : QString(); }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }
    [[nodiscard]] bool hasProblem() const { return problem_.has_value(); }
    [[nodiscard]] int topicCount() const { return int(topics_.size()); }

    // Rebuilds the topics: the service's tags first (a tag counted below one meeting is skipped),
    // then the library's popular names; drops a selection whose key is gone, with its lists.
    QCoro::Task<void> load(store::MeetingLibrary* library, bool useService);
    // Selects a topic (or none): the local ids at once, then the service's meetings of its tag.
    QCoro::Task<void> select(std::optional<Topic> topic, store::MeetingLibrary* library);

signals:
    void topicsChanged();
    void selectedChanged();
    void workspaceChanged();
    void localChanged();
    void loadingChanged();
    void problemChanged();

private:
    void setTopics(std::vector<Topic> value);
    void setSelected(std::optional<Topic> value);
    void setWorkspace(std::vector<api::WorkspaceMeeting> value);
    void setLocal(std::set<QUuid> value);
    void setLoading(bool value);
    void setProblem(std::optional<QString> value);

    velto::workspace::WorkspaceTopics service_;
    std::vector<Topic> topics_;
    std::optional<Topic> selected_;
    std::vector<api::WorkspaceMeeting> workspace_;
    std::set<QUuid> local_;
    bool loading_ = false;
    std::optional<QString> problem_;
    uint64_t loadTicket_ = 0;
    uint64_t selectTicket_ = 0;   // every selection, and a load that drops the selection
    uint64_t selectStarted_ = 0;  // the latest selection's ticket
};

}  // namespace velto::ui::home
