#pragma once
// The workspace meeting page with its title row's actions for previews and view tests
// (WorkspaceActionsFixture of Velto.Workspace.Previews): Dana signed in on an in-process fake
// service that holds her meeting "Customer call: Contoso" with a note, two active share links (one
// with an expiry) and a turned-off one, and the folders it may be filed into; the page's model with
// a scripted clipboard, the workspace's meeting list and a router that shows the page.
#include "fakes/FakeVeltoService.h"
#include "fakes/FolderRoutes.h"
#include "ui/kit/TextClipboard.h"
#include "ui/workspace/WorkspaceMeetingPageModel.h"
#include "api/VeltoClient.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::folders {
class WorkspaceMeetings;
}
namespace velto::platform::network {
class Connectivity;
class FakeNetworkPathMonitor;
}
namespace velto::ui::shell {
class AppRouter;
}

namespace velto::ui::workspace {

class WorkspaceActionsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scenario READ scenario WRITE setScenario NOTIFY readyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(velto::ui::workspace::WorkspaceMeetingPageModel* page READ page NOTIFY readyChanged)
    Q_PROPERTY(QString clipboardText READ clipboardText NOTIFY clipboardChanged)
    Q_PROPERTY(int routeDepth READ routeDepth NOTIFY routeChanged)
    Q_PROPERTY(int listedMeetings READ listedMeetings NOTIFY routeChanged)
public:
    explicit WorkspaceActionsFixture(QObject* parent = nullptr);
    ~WorkspaceActionsFixture() override;

    [[nodiscard]] QString scenario() const { return scenario_; }
    // "menus" (every action allowed), "copied" (a link was just copied), "only-file" (the map
    // allows filing alone), "offline", "delete-fails" (the service refuses the deletion); set once.
    void setScenario(const QString& scenario);
    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] WorkspaceMeetingPageModel* page() const { return page_.get(); }
    [[nodiscard]] QString clipboardText() const { return clipboard_.texts.join(QLatin1Char('\n')); }
    [[nodiscard]] int routeDepth() const;
    [[nodiscard]] int listedMeetings() const;
    Q_INVOKABLE int requests(const QString& method, const QString& path) const;

signals:
    void readyChanged();
    void clipboardChanged();
    void routeChanged();

private:
    struct Clipboard final : ui::kit::TextClipboard {
        WorkspaceActionsFixture* owner = nullptr;
        QStringList texts;
        void clear() override;
        bool putText(const QString& text) override;
    };
    QCoro::Task<void> start();

    QString scenario_;
    bool ready_ = false;
    fakes::FakeVeltoService service_;
    fakes::FolderRoutes folderRoutes_{service_};
    std::shared_ptr<api::VeltoClient> client_;
    std::unique_ptr<folders::WorkspaceMeetings> meetings_;
    std::unique_ptr<ui::shell::AppRouter> router_;
    platform::network::FakeNetworkPathMonitor* monitor_ = nullptr;
    std::unique_ptr<platform::network::Connectivity> connectivity_;
    Clipboard clipboard_;
    std::unique_ptr<WorkspaceMeetingPageModel> page_;
};

}  // namespace velto::ui::workspace
