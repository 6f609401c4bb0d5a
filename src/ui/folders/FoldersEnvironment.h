#pragma once
// Where the folder views find the folder store, the account, the router and the rest of their
// services: the application fills it before the main window loads; previews and view tests hand
// their models to the views directly.
#include "ui/folders/FolderPeopleModel.h"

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

public:
    static FoldersEnvironment* create(QQmlEngine*, QJSEngine*);
    static FoldersEnvironment& shared();

    [[nodiscard]] bool ready() const { return services_.store != nullptr; }
    [[nodiscard]] const FolderViewServices& services() const { return services_; }
    void setServices(FolderViewServices services);
    // The account changed: every section made here reads its permissions and user again.
    void notifyAccountChanged() { emit accountChanged(); }

    // The sharing section's model of a folder the store lists; none for an unknown folder. The
    // caller (the folder page) owns it.
    Q_INVOKABLE velto::folders::views::FolderPeopleModel* peopleModel(const QString& folderId);

signals:
    void servicesChanged();
    void accountChanged();

private:
    explicit FoldersEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    FolderViewServices services_;
};

}  // namespace velto::folders::views
