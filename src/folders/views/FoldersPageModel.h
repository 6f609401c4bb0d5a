#pragma once
// The folders section's page: the user's folders that are not archived, filtered by the search
// text; the workspace's folders still to join; the archived ones apart and never filtered; the
// creation of a folder, which opens at once; and a refresh of the store each time the page shows
// and each time the application becomes active. Everything is derived from the store, the
// account and the connectivity monitor on every read; the page's own state is the search text,
// the archived group's expansion and the folders whose join is under way.
#include "folders/views/FolderViewServices.h"

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FoldersPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes the page's model")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool showsArchived READ showsArchived WRITE setShowsArchived NOTIFY showsArchivedChanged)
    Q_PROPERTY(QVariantList visibleFolders READ visibleFolderRows NOTIFY changed)
    Q_PROPERTY(QVariantList joinableFolders READ joinableFolderRows NOTIFY changed)
    Q_PROPERTY(QVariantList archivedFolders READ archivedFolderRows NOTIFY changed)
    Q_PROPERTY(bool hasFolders READ hasFolders NOTIFY changed)
    Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY changed)
    Q_PROPERTY(QString joinableCount READ joinableCount NOTIFY changed)
    Q_PROPERTY(QString archivedTitle READ archivedTitle NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // Creation: the button exists with the feature; it is enabled when the feature allows and the
    // application is online.
    Q_PROPERTY(bool showsCreate READ showsCreate NOTIFY changed)
    Q_PROPERTY(bool showsHeaderCreate READ showsHeaderCreate NOTIFY changed)
    Q_PROPERTY(bool createEnabled READ createEnabled NOTIFY changed)
    Q_PROPERTY(QString createHelp READ createHelp NOTIFY changed)
    Q_PROPERTY(QString policyLine READ policyLine NOTIFY changed)

public:
    FoldersPageModel(FolderViewServices services, QObject* parent = nullptr);

    [[nodiscard]] QString query() const { return query_; }
    void setQuery(const QString& query);
    [[nodiscard]] bool showsArchived() const { return showsArchived_; }
    void setShowsArchived(bool shows);

    [[nodiscard]] std::vector<api::Folder> visibleFolders() const;
    [[nodiscard]] std::vector<api::Folder> joinableFolders() const;
    [[nodiscard]] std::vector<api::Folder> archivedFolders() const;
    [[nodiscard]] QVariantList visibleFolderRows() const;
    [[nodiscard]] QVariantList joinableFolderRows() const;
    [[nodiscard]] QVariantList archivedFolderRows() const;
    [[nodiscard]] bool hasFolders() const;
    [[nodiscard]] bool showsNoMatch() const;
    [[nodiscard]] QString joinableCount() const;
    [[nodiscard]] QString archivedTitle() const;
    [[nodiscard]] bool online() const { return services_.online(); }
    [[nodiscard]] QString problem() const { return services_.store ? services_.store->problemText() : QString(); }
    [[nodiscard]] std::optional<accounts::model::PolicyFeature> creation() const;
    [[nodiscard]] bool showsCreate() const { return creation().has_value(); }
    [[nodiscard]] bool showsHeaderCreate() const { return showsCreate() && hasFolders(); }
    [[nodiscard]] bool createEnabled() const;
    [[nodiscard]] QString createHelp() const;
    [[nodiscard]] QString policyLine() const;
    [[nodiscard]] const QSet<QString>& joining() const { return joining_; }

    // A folder row's details: its local meeting count, its last meeting's day, the series it
    // follows and its audience; a shared row's: the service's count, the owner and the role.
    [[nodiscard]] QString details(const api::Folder& folder) const;
    [[nodiscard]] static QString sharedDetails(const api::Folder& folder);

    // The page came on screen: the store reloads.
    Q_INVOKABLE void show();
    Q_INVOKABLE void open(const QString& folderId);
    // A shared folder's join: at most one at a time per folder.
    Q_INVOKABLE void join(const QString& folderId);
    // Whether the dialog's create button may create this name.
    Q_INVOKABLE bool canCreateNamed(const QString& name) const { return !name.trimmed().isEmpty(); }
    // Creates the private folder of that name and opens it.
    Q_INVOKABLE void create(const QString& name);

signals:
    void changed();
    void queryChanged();
    void showsArchivedChanged();

private:
    QCoro::Task<void> joinFolder(api::Folder folder);
    QCoro::Task<void> createFolder(QString name);
    [[nodiscard]] QVariantMap row(const api::Folder& folder) const;

    FolderViewServices services_;
    QString query_;
    bool showsArchived_ = false;
    QSet<QString> joining_;
};

// Whether `text` contains `query` under the user's locale, ignoring case (not diacritics).
bool containsIgnoringCase(const QString& text, const QString& query);
// The texts joined with a space, U+00B7 and a space.
QString joinedWithDots(const QStringList& parts);

}  // namespace velto::folders::views
