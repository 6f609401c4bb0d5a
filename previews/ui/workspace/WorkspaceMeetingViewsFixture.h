#pragma once
// The workspace meeting page for previews and view tests (WorkspaceMeetingFixture of
// Velto.Workspace.Previews): Dana signed in on an in-process fake service that holds one meeting of
// the scenario, with its note, notebook and transcript; the page's model over it. `ready` turns
// true once the page's first load has settled for the scenario.
#include "fakes/FakeVeltoService.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "ui/workspace/WorkspaceMeetingPageModel.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::workspace {

class WorkspaceMeetingFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scenario READ scenario WRITE setScenario NOTIFY readyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(velto::ui::workspace::WorkspaceMeetingPageModel* page READ page NOTIFY readyChanged)
public:
    explicit WorkspaceMeetingFixture(QObject* parent = nullptr);
    ~WorkspaceMeetingFixture() override;

    [[nodiscard]] QString scenario() const { return scenario_; }
    // "notes" (a colleague's meeting with a template note and a notebook), "loading", "writing"
    // (a preview streams in), "checking" (a draft note), "transcript" (named speakers and the
    // user's own lines), "deleted", "offline", "voice-note" (untitled, in the user's own words),
    // "in-person", "untitled"; set once, before the page shows.
    void setScenario(const QString& scenario);
    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] WorkspaceMeetingPageModel* page() const { return page_.get(); }
    // What the service was asked, by method and path under its API root.
    Q_INVOKABLE int requests(const QString& method, const QString& path) const;
    // The network goes away or comes back.
    Q_INVOKABLE void setOnline(bool online);

signals:
    void readyChanged();

private:
    QCoro::Task<void> start();

    QString scenario_;
    bool ready_ = false;
    fakes::FakeVeltoService service_;
    std::shared_ptr<api::VeltoClient> client_;
    std::unique_ptr<folders::WorkspaceMeetings> meetings_;
    platform::network::FakeNetworkPathMonitor* monitor_ = nullptr;
    std::unique_ptr<platform::network::Connectivity> connectivity_;
    std::unique_ptr<WorkspaceMeetingPageModel> page_;
    QString userId_;
};

}  // namespace velto::ui::workspace
