#pragma once
// The menu that files one meeting into folders or takes it out of them: its button's label, the
// folders by qualified name with the filed ones ticked, the rules of filing on the service and
// offline, the new-folder group with its alert, and, for a meeting of a calendar series, the
// items that make a filed folder follow the series or stop. The menu never files the meeting
// itself: a choice goes to its owner through setFolder. Main thread only.
#include "folders/views/FolderViewServices.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FolderFilingMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes a filing menu's model")
    // The owner's inputs.
    Q_PROPERTY(QStringList folderIds READ folderIds WRITE setFolderIds NOTIFY changed)
    Q_PROPERTY(QString seriesUid READ seriesUid WRITE setSeriesUid NOTIFY changed)
    Q_PROPERTY(QString seriesTitle READ seriesTitle WRITE setSeriesTitle NOTIFY changed)
    Q_PROPERTY(bool onlyManaged READ onlyManaged WRITE setOnlyManaged NOTIFY changed)
    Q_PROPERTY(bool filesOnServer READ filesOnServer WRITE setFilesOnServer NOTIFY changed)
    Q_PROPERTY(QString titleOverride READ titleOverride WRITE setTitleOverride NOTIFY changed)
    // Whether the owner's setFolder makes the folder follow the series (the agenda's row): its
    // alert then offers only the series button.
    Q_PROPERTY(bool ownerFilesSeries READ ownerFilesSeries WRITE setOwnerFilesSeries NOTIFY changed)
    // What the menu shows.
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool showsOfflineNotice READ showsOfflineNotice NOTIFY changed)
    Q_PROPERTY(bool showsEmptyNotice READ showsEmptyNotice NOTIFY changed)
    Q_PROPERTY(QVariantList items READ itemRows NOTIFY changed)
    // The same rows as ids in order and by id: the menu's rows stay put while only their ticks,
    // texts or states change (a row remade under the pointer would lose its click).
    Q_PROPERTY(QStringList itemIds READ itemIds NOTIFY changed)
    Q_PROPERTY(QVariantMap itemsById READ itemsById NOTIFY changed)
    Q_PROPERTY(bool showsNewGroup READ showsNewGroup NOTIFY changed)
    Q_PROPERTY(bool newEnabled READ newEnabled NOTIFY changed)
    Q_PROPERTY(QString newTooltip READ newTooltip NOTIFY changed)
    Q_PROPERTY(QString newRefusal READ newRefusal NOTIFY changed)
    Q_PROPERTY(QVariantList seriesItems READ seriesRows NOTIFY changed)
    Q_PROPERTY(QStringList seriesIds READ seriesIds NOTIFY changed)
    Q_PROPERTY(QVariantMap seriesById READ seriesById NOTIFY changed)
    // The new-folder alert.
    Q_PROPERTY(bool naming READ naming NOTIFY namingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY namingChanged)
    Q_PROPERTY(bool showsSeriesButton READ hasSeries NOTIFY changed)
    Q_PROPERTY(bool showsPlainButton READ showsPlainButton NOTIFY changed)
    Q_PROPERTY(QString seriesButtonTitle READ seriesButtonTitle NOTIFY changed)
    Q_PROPERTY(QString plainButtonTitle READ plainButtonTitle NOTIFY changed)

public:
    explicit FolderFilingMenuModel(FolderViewServices services, QObject* parent = nullptr);

    [[nodiscard]] QStringList folderIds() const { return folderIds_; }
    void setFolderIds(const QStringList& ids);
    [[nodiscard]] QString seriesUid() const { return seriesUid_; }
    void setSeriesUid(const QString& uid);
    [[nodiscard]] QString seriesTitle() const { return seriesTitle_; }
    void setSeriesTitle(const QString& title);
    [[nodiscard]] bool onlyManaged() const { return onlyManaged_; }
    void setOnlyManaged(bool only);
    [[nodiscard]] bool filesOnServer() const { return filesOnServer_; }
    void setFilesOnServer(bool onServer);
    [[nodiscard]] QString titleOverride() const { return titleOverride_; }
    void setTitleOverride(const QString& title);
    [[nodiscard]] bool ownerFilesSeries() const { return ownerFilesSeries_; }
    void setOwnerFilesSeries(bool files);

    [[nodiscard]] bool hasSeries() const { return !seriesUid_.isEmpty(); }
    [[nodiscard]] bool online() const { return services_.online(); }
    [[nodiscard]] QString label() const;
    [[nodiscard]] bool showsOfflineNotice() const { return filesOnServer_ && !online(); }
    [[nodiscard]] bool showsEmptyNotice() const;
    // The listed folders: active, managed ones only when asked, by qualified name.
    [[nodiscard]] std::vector<api::Folder> listedFolders() const;
    [[nodiscard]] QVariantList itemRows() const;
    [[nodiscard]] QStringList itemIds() const { return idsOf(itemRows()); }
    [[nodiscard]] QVariantMap itemsById() const { return byId(itemRows()); }
    [[nodiscard]] std::optional<accounts::model::PolicyFeature> creation() const;
    [[nodiscard]] bool showsNewGroup() const { return creation().has_value(); }
    [[nodiscard]] bool newEnabled() const;
    [[nodiscard]] QString newTooltip() const;
    [[nodiscard]] QString newRefusal() const;
    [[nodiscard]] QVariantList seriesRows() const;
    [[nodiscard]] QStringList seriesIds() const { return idsOf(seriesRows()); }
    [[nodiscard]] QVariantMap seriesById() const { return byId(seriesRows()); }
    [[nodiscard]] bool naming() const { return naming_; }
    [[nodiscard]] QString newName() const { return newName_; }
    void setNewName(const QString& name);
    [[nodiscard]] bool showsPlainButton() const { return !(hasSeries() && ownerFilesSeries_); }
    [[nodiscard]] QString seriesButtonTitle() const;
    [[nodiscard]] QString plainButtonTitle() const;

    // A folder item: files the meeting there, or takes it out when it is filed there.
    Q_INVOKABLE void choose(const QString& folderId);
    // A series item: the filed folder follows the series, or stops.
    Q_INVOKABLE void chooseSeries(const QString& folderId);
    Q_INVOKABLE void startNaming();
    // The alert's buttons: create with the series or without, or cancel.
    Q_INVOKABLE void create(bool withSeries);
    Q_INVOKABLE void cancelNaming();

signals:
    void changed();
    void namingChanged();
    // The owner's filing action: add true files the meeting into the folder, false takes it out.
    void setFolder(const QString& folderId, bool add);

private:
    static QStringList idsOf(const QVariantList& rows);
    static QVariantMap byId(const QVariantList& rows);
    [[nodiscard]] bool filed(const QString& folderId) const { return folderIds_.contains(folderId); }
    QCoro::Task<void> createAndFile(QString name, std::optional<QString> seriesUid);
    void endNaming();

    FolderViewServices services_;
    QStringList folderIds_;
    QString seriesUid_;
    QString seriesTitle_;
    bool onlyManaged_ = false;
    bool filesOnServer_ = false;
    QString titleOverride_;
    bool ownerFilesSeries_ = false;
    bool naming_ = false;
    QString newName_;
};

}  // namespace velto::folders::views
