#pragma once
// The workspace settings page for previews and view tests (WorkspaceViewsFixture of
// Velto.Workspace.Previews): Dana signed in on an in-process fake service, in the team workspace
// "Northwind Team" with sixty colleagues, a personal workspace and a second team, with the rights a
// scenario gives her; a fake recorder and fake upload counts. `ready` turns true once the page's
// loads have settled for the scenario.
#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"
#include "core/Preferences.h"
#include "fakes/FakeVeltoService.h"
#include "ui/shell/SidebarStandIns.h"
#include "ui/workspace/WorkspaceOwnershipModel.h"
#include "ui/workspace/WorkspaceSettingsModel.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::workspace {

class WorkspaceViewsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scenario READ scenario WRITE setScenario NOTIFY readyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(velto::ui::workspace::WorkspaceSettingsModel* page READ page NOTIFY readyChanged)
    Q_PROPERTY(velto::ui::workspace::WorkspaceOwnershipModel* ownership READ ownership NOTIFY readyChanged)
public:
    explicit WorkspaceViewsFixture(QObject* parent = nullptr);
    ~WorkspaceViewsFixture() override;

    [[nodiscard]] QString scenario() const { return scenario_; }
    // "team", "members-hidden" (no "members.view"), "no-invite", "personal", "switching" (another
    // workspace with meetings waiting), "invite", "rename", "ownership", "busy", "failure",
    // "picker", "confirm", "delete", "delete-waiting"; set once, before the page shows.
    void setScenario(const QString& scenario);
    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] WorkspaceSettingsModel* page() const { return page_.get(); }
    [[nodiscard]] WorkspaceOwnershipModel* ownership() const { return ownership_.get(); }
    // The recorder's state: "idle", "preparing", "recording", "finishing" or "failed".
    Q_INVOKABLE void setRecorder(const QString& state);
    // What the service was asked, by method and path under its API root.
    Q_INVOKABLE int requests(const QString& method, const QString& path) const;

signals:
    void readyChanged();

private:
    struct Uploads final : WaitingUploads {
        std::map<QString, int> counts;
        int waitingMeetings(const QString& organizationId) const override;
    };
    QCoro::Task<void> start();
    // Ends the set-up: ready, with a warning (which fails a view test) when a step never came.
    void settled(const QPointer<WorkspaceViewsFixture>& self, const char* problem);

    QString scenario_;
    bool ready_ = false;
    fakes::FakeVeltoService service_;
    std::shared_ptr<api::InMemoryTokenStore> tokens_;
    std::shared_ptr<api::InMemoryDeviceKeyStore> keys_;
    std::unique_ptr<api::VeltoClient> client_;
    std::unique_ptr<accounts::ClientAccountService> accountService_;
    std::shared_ptr<accounts::MemoryParkedAccountStore> parked_;
    core::Preferences defaults_;
    std::unique_ptr<accounts::AccountStore> store_;
    ui::shell::MemoryCaptureRecorder recorder_;
    Uploads uploads_;
    std::unique_ptr<WorkspaceSettingsModel> page_;
    std::unique_ptr<WorkspaceOwnershipModel> ownership_;
};

}  // namespace velto::ui::workspace
