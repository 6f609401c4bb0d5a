#pragma once
// The topic tags of one stored meeting for the tags row under its note. A cloud meeting (stored
// mode "cloud" with a remote id) keeps its tags on the service and is gated by its action map; any
// other meeting keeps them in the library. The page owns the model, not the row: a removal whose
// undo window ends after the row has gone still commits. Everything runs on the main thread.
#include "accounts/MeetingAccess.h"
#include "api/WorkspaceRecords.h"
#include "store/model/StoredMeeting.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <qqmlintegration.h>

namespace velto {
namespace core {
class Clock;
}
namespace api {
class VeltoClient;
}
namespace store {
class MeetingLibrary;
}
}  // namespace velto

namespace velto::notes::views {

class TagNoteWriter;

class MeetingTagsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting page")
    // Each entry: {id, name, pending} in the store's order.
    Q_PROPERTY(QVariantList tags READ tagsForView NOTIFY tagsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasNote READ hasNote WRITE setHasNote NOTIFY hasNoteChanged)
    Q_PROPERTY(bool adding READ adding WRITE setAdding NOTIFY addingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    Q_PROPERTY(bool canTag READ canTag NOTIFY gatesChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY gatesChanged)
    Q_PROPERTY(bool canSuggest READ canSuggest NOTIFY gatesChanged)
    // The line under the chips: the row's problem, else the note writer's; then "no topics".
    Q_PROPERTY(QString problemLine READ problemLine NOTIFY lineChanged)
    Q_PROPERTY(bool showsNoTopics READ showsNoTopics NOTIFY lineChanged)

public:
    struct Inputs {
        store::model::StoredMeeting meeting;
        bool hasNote = false;
        accounts::MeetingAccess access = accounts::MeetingAccess::own();
        int maxTags = 6;
    };
    MeetingTagsModel(Inputs inputs, store::MeetingLibrary* library, std::shared_ptr<api::VeltoClient> client,
                     TagNoteWriter* noteWriter, core::Clock* clock = nullptr, QObject* parent = nullptr);
    ~MeetingTagsModel() override;

    // The remote id of a cloud meeting, asked of the library each time; none for any other.
    [[nodiscard]] std::optional<QString> cloudRemoteId() const;
    [[nodiscard]] bool canTag() const;
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] bool canSuggest() const;

    [[nodiscard]] const std::vector<api::MeetingTag>& tags() const { return tags_; }
    [[nodiscard]] QVariantList tagsForView() const;
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool hasNote() const { return inputs_.hasNote; }
    void setHasNote(bool hasNote);
    [[nodiscard]] bool adding() const { return adding_; }
    void setAdding(bool adding);
    [[nodiscard]] const QString& newName() const { return newName_; }
    void setNewName(const QString& name);
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] bool noTopics() const { return noTopics_; }
    [[nodiscard]] QString problemLine() const;
    [[nodiscard]] bool showsNoTopics() const;
    [[nodiscard]] bool isPending(const QString& tagId) const { return pending_.contains(tagId); }

    // The row comes on screen (true: loads, and again on each change of the note writer's tag
    // revision) or leaves it (false: a running load is dropped; pending removals go on).
    Q_INVOKABLE void setOnScreen(bool onScreen);
    Q_INVOKABLE void loadTags();
    Q_INVOKABLE void startAdding();
    Q_INVOKABLE void submitNewTag();
    Q_INVOKABLE void scheduleRemoval(const QString& tagId);
    Q_INVOKABLE void undoRemoval(const QString& tagId);
    Q_INVOKABLE void suggest();

    // The awaitable forms of the actions.
    QCoro::Task<> load();
    QCoro::Task<> submit();
    QCoro::Task<> suggestNow();
    QCoro::Task<> addTagToStore(QString name);
    QCoro::Task<> removeTagFromStore(api::MeetingTag tag);

    static constexpr std::chrono::milliseconds undoWindow{4000};
    static constexpr std::chrono::milliseconds busyPoll{50};

signals:
    void tagsChanged();
    void busyChanged();
    void hasNoteChanged();
    void addingChanged();
    void newNameChanged();
    void gatesChanged();
    void lineChanged();

private:
    struct Pending {
        std::shared_ptr<bool> cancelled;
        api::MeetingTag tag;
    };
    QCoro::Task<> runRemoval(api::MeetingTag tag, std::shared_ptr<bool> cancelled);
    QCoro::Task<> commitRemoval(api::MeetingTag tag);
    QCoro::Task<> refreshActions();
    [[nodiscard]] bool allows(const QString& feature) const;
    [[nodiscard]] std::vector<api::MeetingTag> readLocalTags() const;
    void setTags(std::vector<api::MeetingTag> tags);
    void tagsChangedByUser(std::vector<api::MeetingTag> tags);
    void setBusy(bool busy);
    void setProblem(std::optional<QString> problem);
    void setNoTopics(bool noTopics);
    void noteWriterChanged();

    Inputs inputs_;
    QPointer<store::MeetingLibrary> library_;
    std::shared_ptr<api::VeltoClient> client_;
    QPointer<TagNoteWriter> noteWriter_;
    core::Clock* clock_;

    std::vector<api::MeetingTag> tags_;
    bool adding_ = false;
    QString newName_;
    bool busy_ = false;
    bool noTopics_ = false;
    std::optional<QString> problem_;
    std::map<QString, Pending> pending_;
    std::optional<accounts::ActionMap> freshActions_;

    bool onScreen_ = false;
    int loadedRevision_ = -1;
    // Every load takes a number; a load that is no longer the latest, or that began before a
    // change of the tags finished, drops its result.
    quint64 loadGeneration_ = 0;
    quint64 changesFinished_ = 0;
};

}  // namespace velto::notes::views
