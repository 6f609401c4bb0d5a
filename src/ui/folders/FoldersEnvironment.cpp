#include "ui/folders/FoldersEnvironment.h"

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
    services_ = std::move(services);
    emit servicesChanged();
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

}  // namespace velto::folders::views
