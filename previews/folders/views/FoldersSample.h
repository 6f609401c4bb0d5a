#pragma once
// A folder's sharing section over the development service's demo folders, at a fixed time
// (Wednesday 16 December 2026, 09:30 UTC), signed in as the demo user, for the previews and the
// view tests. Its service client points at a closed loopback port: a change it sends fails.
#include "folders/views/FolderPeopleModel.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <qqmlintegration.h>

namespace velto {
namespace core {
class Preferences;
}
namespace store {
class AppDatabase;
class MeetingLibrary;
}  // namespace store
}  // namespace velto
namespace velto::platform::network {
class FakeNetworkPathMonitor;
}
namespace velto::ui::shell {
class AppRouter;
}

namespace velto::folders::views {

// The samples' demo data and time: the development service's "folders" seed, one folder of it
// (an empty object for an unknown id), and a clock standing still at the sample's moment.
namespace sample {
nlohmann::json seedFolders();
nlohmann::json seedFolder(const nlohmann::json& folders, const char* id);
std::unique_ptr<core::Clock> clock();

// What the samples stand on: the still clock, a library on a database in a temporary folder,
// signed in as the demo user, a folder store whose client points at a closed loopback port, a
// connectivity the sample switches and a router without animations.
struct Backing {
    explicit Backing(bool online);
    ~Backing();
    void setOnline(bool online);
    FolderViewServices services() const;

    QTemporaryDir dir;
    std::unique_ptr<core::Clock> clock;
    std::unique_ptr<core::Preferences> preferences;
    std::shared_ptr<store::AppDatabase> database;
    std::unique_ptr<store::MeetingLibrary> library;
    platform::network::FakeNetworkPathMonitor* monitor = nullptr;
    std::unique_ptr<platform::network::Connectivity> connectivity;
    std::unique_ptr<FolderStore> store;
    std::unique_ptr<ui::shell::AppRouter> router;
};
}  // namespace sample

class FoldersSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "manager" (a top-level folder visible by link), "viewer", "subfolder", "empty" (managed,
    // nobody added) or "team" (the demo team folder as it is).
    Q_PROPERTY(QString scenario MEMBER scenario_ NOTIFY setupChanged)
    Q_PROPERTY(bool withDetail MEMBER withDetail_ NOTIFY setupChanged)
    Q_PROPERTY(bool online READ online WRITE setOnline NOTIFY onlineChanged)
    Q_PROPERTY(velto::folders::views::FolderPeopleModel* model READ model NOTIFY modelChanged)
    Q_PROPERTY(int opened READ opened NOTIFY openedChanged)  // folders the router opened

public:
    explicit FoldersSample(QObject* parent = nullptr);
    ~FoldersSample() override;
    FolderPeopleModel* model();
    [[nodiscard]] bool online() const { return online_; }
    void setOnline(bool online);
    [[nodiscard]] int opened() const;
    // Gives the sample folder a group, as a sharing change answered by the service would.
    Q_INVOKABLE void addSampleGroup();

signals:
    void setupChanged();
    void modelChanged();
    void onlineChanged();
    void openedChanged();

private:
    QString scenario_ = QStringLiteral("manager");
    bool withDetail_ = true;
    bool online_ = true;
    std::unique_ptr<sample::Backing> backing_;
    std::unique_ptr<FolderPeopleModel> model_;
    QString folderId_;
};

}  // namespace velto::folders::views
