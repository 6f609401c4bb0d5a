#include "folders/views/FoldersEnvironment.h"

#include "platform/network/Connectivity.h"

#include <QQmlEngine>

namespace velto::folders::views {

FoldersEnvironment& FoldersEnvironment::shared() {
    static auto* environment = new FoldersEnvironment;
    return *environment;
}

FoldersEnvironment* FoldersEnvironment::create(QQmlEngine*, QJSEngine*) {
    auto* environment = &shared();
    QQmlEngine::setObjectOwnership(environment, QQmlEngine::CppOwnership);
    return environment;
}

void FoldersEnvironment::setServices(FolderViewServices services) {
    if (services_.connectivity) disconnect(services_.connectivity, nullptr, this, nullptr);
    services_ = std::move(services);
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this,
                &FoldersEnvironment::onlineChanged);
    emit servicesChanged();
    emit onlineChanged();
}

void FoldersEnvironment::undoFollow() {
    if (services_.store && online()) services_.store->undoFollow();
}

FolderPeopleModel* FoldersEnvironment::peopleModel(const QString& folderId) {
    if (!services_.store) return nullptr;
    auto folder = services_.store->folder(folderId);
    if (!folder) return nullptr;
    auto* model = new FolderPeopleModel(services_, std::move(*folder));
    connect(this, &FoldersEnvironment::accountChanged, model, &FolderPeopleModel::accountChanged);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

FoldersPageModel* FoldersEnvironment::foldersPage() {
    if (!services_.store) return nullptr;
    auto* model = new FoldersPageModel(services_);
    connect(this, &FoldersEnvironment::accountChanged, model, &FoldersPageModel::changed);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

FolderPageModel* FoldersEnvironment::folderPage(const QVariantMap& route) {
    if (!services_.store) return nullptr;
    auto* model = new FolderPageModel(services_, route.value(QStringLiteral("id")).toString());
    connect(this, &FoldersEnvironment::accountChanged, model, &FolderPageModel::changed);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

FolderFilingMenuModel* FoldersEnvironment::filingMenu() {
    if (!services_.store) return nullptr;
    auto* model = new FolderFilingMenuModel(services_);
    connect(this, &FoldersEnvironment::accountChanged, model, &FolderFilingMenuModel::changed);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

FromLastTimeModel* FoldersEnvironment::fromLastTime(const QString& folderId, bool compact) {
    if (!services_.store) return nullptr;
    auto* model = new FromLastTimeModel(services_);
    model->setFolderId(folderId);
    model->setCompact(compact);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

UpcomingFolderRowModel* FoldersEnvironment::upcomingRow() {
    if (!services_.store) return nullptr;
    auto* model = new UpcomingFolderRowModel(services_);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

FolderRecapChannelModel* FoldersEnvironment::recapChannel(const QString& folderId) {
    if (!services_.store) return nullptr;
    auto* model = new FolderRecapChannelModel(services_, services_.messages, folderId);
    connect(this, &FoldersEnvironment::accountChanged, model, &FolderRecapChannelModel::changed);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    return model;
}

}  // namespace velto::folders::views
