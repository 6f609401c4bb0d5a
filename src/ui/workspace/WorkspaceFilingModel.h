#pragma once
// The sheet that files one workspace meeting into the workspace's folders: every folder the service
// offers for the meeting, each with its checkbox (filed or not), or its join button where the
// folder takes meetings only from its members; after a filing into a folder that may follow the
// meeting's series, the question whether it should. Each change goes to the service at once and
// the list is then read again; nothing is kept locally. When the sheet goes away the folder store
// reloads its list. Made fresh for each showing by the workspace meeting page. Main thread only.
#include "api/FolderRecords.h"
#include "core/Generation.h"
#include "folders/MeetingFiling.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}
namespace velto::folders {
class FolderStore;
}
namespace velto::platform::network {
class Connectivity;
}

namespace velto::ui::workspace {

class WorkspaceFilingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workspace meeting page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    // False until the first load has ended.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // One map per filing, in the service's order: folderId, name, audience, message, contains, and
    // the row's one control ("progress", "join" with joinLabel, or "checkbox") with its enabled.
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)
    Q_PROPERTY(QString working READ workingText NOTIFY changed)
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    // The question whether the folder just filed into should follow the meeting's series.
    Q_PROPERTY(bool asksToFollow READ asksToFollow NOTIFY changed)
    Q_PROPERTY(QString followBody READ followBody NOTIFY changed)

public:
    // client: the signed-in account's; folders: the store that follows a series and reloads its list
    // when the sheet goes away (none: neither happens); connectivity: none for the process's monitor.
    WorkspaceFilingModel(std::shared_ptr<api::VeltoClient> client, folders::FolderStore* folders, QString meetingId,
                         QString meetingTitle, std::optional<QString> seriesUid,
                         platform::network::Connectivity* connectivity = nullptr, QObject* parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] bool online() const;
    [[nodiscard]] bool loaded() const { return rows_.has_value(); }
    [[nodiscard]] const std::optional<std::vector<api::FolderFiling>>& rows() const { return rows_; }
    [[nodiscard]] QVariantList rowList() const;
    [[nodiscard]] const std::optional<QString>& working() const { return working_; }
    [[nodiscard]] QString workingText() const { return working_.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }
    [[nodiscard]] const std::optional<api::FolderFiling>& follow() const { return follow_; }
    [[nodiscard]] bool asksToFollow() const { return follow_.has_value(); }
    [[nodiscard]] QString followBody() const;

    // The feature that decides a row's checkbox: remove when the meeting is in the folder, else add.
    static const accounts::model::PolicyFeature& governing(const api::FolderFiling& row);
    // A folder the meeting is not in, whose filing waits for the user to join it.
    static bool isJoinRow(const api::FolderFiling& row);

    // The sheet came on screen (its list loads) / left it (its load's answer is dropped and the
    // folder store reloads).
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // A row's checkbox, join button and the follow question's answers; each runs to its end.
    Q_INVOKABLE void toggleFiling(const QString& folderId);
    Q_INVOKABLE void joinAndReload(const QString& folderId);
    Q_INVOKABLE void followSeries();
    Q_INVOKABLE void declineFollow();
    // The Done button and Escape.
    Q_INVOKABLE void done() { emit dismissed(); }

    QCoro::Task<void> loadFilings(std::optional<core::Generation::Token> sheet = std::nullopt);
    QCoro::Task<void> toggle(api::FolderFiling row);
    QCoro::Task<void> join(api::FolderFiling row);
    QCoro::Task<void> followSeries(api::FolderFiling row);

signals:
    void changed();
    void dismissed();

private:
    [[nodiscard]] std::optional<api::FolderFiling> row(const QString& folderId) const;
    void setWorking(std::optional<QString> folderId);

    // The filing calls go through filing_ over client_, which the sheet keeps alive.
    std::shared_ptr<api::VeltoClient> client_;
    folders::MeetingFiling filing_;
    QPointer<folders::FolderStore> folders_;
    QString meetingId_, meetingTitle_;
    std::optional<QString> seriesUid_;
    platform::network::Connectivity* connectivity_;
    std::optional<std::vector<api::FolderFiling>> rows_;
    std::optional<QString> working_, problem_;
    std::optional<api::FolderFiling> follow_;
    core::Generation sheet_;
};

}  // namespace velto::ui::workspace
