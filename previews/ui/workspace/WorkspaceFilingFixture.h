#pragma once
// The filing sheet of a workspace meeting for previews and view tests (WorkspaceFilingFixture of
// Velto.Workspace.Previews): Dana signed in on an in-process fake service whose folders offer
// "Weekly standup" one folder it is in, one to join, one that refuses filing with its message and
// one that may follow its series; a folder store over a temporary library, handed to the folder
// views too (their line of a series just followed); a fake network monitor.
#include "fakes/FakeVeltoService.h"
#include "fakes/FolderRoutes.h"
#include "ui/workspace/WorkspaceFilingModel.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::store {
class AppDatabase;
class MeetingLibrary;
}
namespace velto::platform::network {
class Connectivity;
class FakeNetworkPathMonitor;
}
namespace velto::folders {
class FolderStore;
}
namespace velto::core {
class Preferences;
}

namespace velto::ui::workspace {

class WorkspaceFilingFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scenario READ scenario WRITE setScenario NOTIFY readyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(velto::ui::workspace::WorkspaceFilingModel* sheet READ sheet NOTIFY readyChanged)
public:
    explicit WorkspaceFilingFixture(QObject* parent = nullptr);
    ~WorkspaceFilingFixture() override;

    [[nodiscard]] QString scenario() const { return scenario_; }
    // "list", "empty", "failed" (the load fails), "offline", "working" (a filing waits 12 s on
    // the service), "follow" (filed into Clients: the question is up), "followed" (answered yes) or
    // "follow-failed" (yes, and the service refused); set once.
    void setScenario(const QString& scenario);
    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] WorkspaceFilingModel* sheet() const { return sheet_.get(); }
    Q_INVOKABLE void setOnline(bool online);
    // What the service was asked, by method and path under its API root.
    Q_INVOKABLE int requests(const QString& method, const QString& path) const;
    // The next follow of a series fails on the service.
    Q_INVOKABLE void failNextFollow();

signals:
    void readyChanged();

private:
    QCoro::Task<void> start();

    QString scenario_;
    bool ready_ = false;
    fakes::FakeVeltoService service_;
    fakes::FolderRoutes folderRoutes_{service_};
    std::shared_ptr<api::VeltoClient> client_;
    QTemporaryDir temp_;
    std::unique_ptr<core::Preferences> preferences_;
    std::shared_ptr<store::AppDatabase> db_;
    std::unique_ptr<store::MeetingLibrary> library_;
    platform::network::FakeNetworkPathMonitor* monitor_ = nullptr;
    std::unique_ptr<platform::network::Connectivity> connectivity_;
    std::unique_ptr<folders::FolderStore> folders_;
    std::unique_ptr<WorkspaceFilingModel> sheet_;
};

}  // namespace velto::ui::workspace
