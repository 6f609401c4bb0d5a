#pragma once
// A folder's sharing section over the development service's demo folders, at a fixed time
// (Wednesday 16 December 2026, 09:30 UTC), signed in as the demo user, for the previews and the
// view tests. Its service client points at a closed loopback port: a change it sends fails.
#include "ui/folders/FolderPeopleModel.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <qqmlintegration.h>

namespace velto {
class Preferences;
namespace store {
class AppDatabase;
class MeetingLibrary;
}  // namespace store
}  // namespace velto
namespace velto::platform::network {
class FakeNetworkPathMonitor;
}

namespace velto::folders::views {

// The samples' demo data and time: the development service's "folders" seed, one folder of it
// (an empty object for an unknown id), and a clock standing still at the sample's moment.
namespace sample {
nlohmann::json seedFolders();
nlohmann::json seedFolder(const nlohmann::json& folders, const char* id);
std::unique_ptr<Clock> clock();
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
    QTemporaryDir dir_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Preferences> preferences_;
    std::shared_ptr<store::AppDatabase> database_;
    std::unique_ptr<store::MeetingLibrary> library_;
    std::unique_ptr<FolderStore> store_;
    platform::network::FakeNetworkPathMonitor* monitor_ = nullptr;
    std::unique_ptr<platform::network::Connectivity> connectivity_;
    std::unique_ptr<ui::shell::AppRouter> router_;
    std::unique_ptr<FolderPeopleModel> model_;
    QString folderId_;
};

}  // namespace velto::folders::views
