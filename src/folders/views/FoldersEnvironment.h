#pragma once
// Where the folder views find the folder store, the account, the router and the rest of their
// services: the application fills it before the main window loads; previews and view tests hand
// their models to the views directly.
#include "folders/views/FolderFilingMenuModel.h"
#include "folders/views/FolderPageModel.h"
#include "folders/views/FolderPeopleModel.h"
#include "folders/views/FolderRecapChannelModel.h"
#include "folders/views/FoldersPageModel.h"
#include "folders/views/FromLastTimeModel.h"
#include "folders/views/UpcomingFolderRowModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velto::folders::views {

class FoldersEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool ready READ ready NOTIFY servicesChanged)
    // The follow confirmation line's offer and whether its undo can reach the service.
    Q_PROPERTY(velto::folders::FollowUndo* followUndo READ followUndo NOTIFY servicesChanged)
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)

public:
    static FoldersEnvironment* create(QQmlEngine*, QJSEngine*);
    static FoldersEnvironment& shared();

    [[nodiscard]] bool ready() const { return services_.store != nullptr; }
    [[nodiscard]] const FolderViewServices& services() const { return services_; }
    void setServices(FolderViewServices services);
    [[nodiscard]] FollowUndo* followUndo() const { return services_.store ? &services_.store->followUndo() : nullptr; }
    [[nodiscard]] bool online() const { return services_.online(); }
    // The follow line's Undo: the folder stops following the series it just followed.
    Q_INVOKABLE void undoFollow();
    // The account changed: every section made here reads its permissions and user again.
    void notifyAccountChanged() { emit accountChanged(); }

    // The sharing section's model of a folder the store lists; none for an unknown folder. The
    // caller (the folder page) owns it.
    Q_INVOKABLE velto::folders::views::FolderPeopleModel* peopleModel(const QString& folderId);
    // The folders page's model, new for each showing of the section; a folder page's for its
    // route (the route's "id"). The page owns it; none before the application filled this.
    Q_INVOKABLE velto::folders::views::FoldersPageModel* foldersPage();
    Q_INVOKABLE velto::folders::views::FolderPageModel* folderPage(const QVariantMap& route);
    // A filing menu's model; the menu owns it.
    Q_INVOKABLE velto::folders::views::FolderFilingMenuModel* filingMenu();
    // A summary of a folder's earlier meetings; its view owns it.
    Q_INVOKABLE velto::folders::views::FromLastTimeModel* fromLastTime(const QString& folderId, bool compact);
    // An upcoming event's series row; the recap channel of a folder. Their views own them.
    Q_INVOKABLE velto::folders::views::UpcomingFolderRowModel* upcomingRow();
    Q_INVOKABLE velto::folders::views::FolderRecapChannelModel* recapChannel(const QString& folderId);

signals:
    void servicesChanged();
    void accountChanged();
    void onlineChanged();

private:
    explicit FoldersEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    FolderViewServices services_;
};

}  // namespace velto::folders::views
