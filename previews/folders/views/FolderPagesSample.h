#pragma once
// The folders page and a folder's page over the development service's demo folders, at the
// samples' fixed time, signed in as the demo user, for the previews and the view tests. The store
// shows the demo lists and the team folder's detail as if the service had answered; its client
// points at a closed loopback port, so a change it sends fails.
#include "folders/views/FolderFilingMenuModel.h"
#include "folders/views/FolderPageModel.h"
#include "folders/views/FoldersPageModel.h"
#include "folders/views/FromLastTimeModel.h"
#include "folders/views/FoldersSample.h"
#include "folders/views/FolderRecapChannelModel.h"
#include "folders/views/UpcomingFolderRowModel.h"

#include <QObject>
#include <memory>
#include <qqmlintegration.h>

namespace velto::folders::views {

class FolderPagesSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "list" (the demo folders, one to join, one archived), "empty" (nothing yet) or "joinable"
    // (no folder of one's own, one to join).
    Q_PROPERTY(QString lists MEMBER lists_ NOTIFY setupChanged)
    // The folder page's folder: "fld_team" by default; an unknown id shows the unavailable view.
    Q_PROPERTY(QString folderId MEMBER folderId_ NOTIFY setupChanged)
    Q_PROPERTY(bool online READ online WRITE setOnline NOTIFY onlineChanged)
    Q_PROPERTY(velto::folders::views::FoldersPageModel* foldersPage READ foldersPage NOTIFY modelsChanged)
    Q_PROPERTY(velto::folders::views::FolderPageModel* folderPage READ folderPage NOTIFY modelsChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)  // routes the router holds
    Q_PROPERTY(velto::folders::FollowUndo* followUndo READ followUndo NOTIFY modelsChanged)
    // What the summary of earlier meetings holds: "both" (decisions and open actions), "decisions",
    // "open", "nothing" (earlier meetings, nothing open), "first" (no earlier meeting) or "loading".
    Q_PROPERTY(QString summary MEMBER summary_ NOTIFY setupChanged)
    // Whether this computer holds a few meetings in no folder, for the meeting picker; and how
    // many the library lists so far (it reads them in the background).
    Q_PROPERTY(bool storedMeetings MEMBER storedMeetings_ NOTIFY setupChanged)
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY libraryChanged)
    Q_PROPERTY(velto::folders::views::FromLastTimeModel* fromLastTime READ fromLastTime NOTIFY modelsChanged)
    // The upcoming event of the series row: "followed" (an occurrence of the weekly standup, which
    // the team folder follows) or "unfollowed" (a recurring design review no folder follows).
    Q_PROPERTY(QString series MEMBER series_ NOTIFY setupChanged)
    Q_PROPERTY(velto::folders::views::UpcomingFolderRowModel* upcomingRow READ upcomingRow NOTIFY modelsChanged)
    // A filing menu over the demo folders (its owner's inputs are the view's).
    Q_PROPERTY(velto::folders::views::FolderFilingMenuModel* filingMenu READ filingMenu NOTIFY modelsChanged)
    // The connections that take messages for the recap channel: "one" (the demo chat), "two"
    // (and a second workspace of it) or "none"; and whether the folder page's folder loses its
    // recap destination ("" keeps the seed's).
    Q_PROPERTY(QString recapTargets MEMBER recapTargets_ NOTIFY setupChanged)
    Q_PROPERTY(bool withoutDestination MEMBER withoutDestination_ NOTIFY setupChanged)
    // The seed's Leadership folder among the person's own, where a viewer may not file.
    Q_PROPERTY(bool withViewerFolder MEMBER withViewerFolder_ NOTIFY setupChanged)
    Q_PROPERTY(velto::folders::views::FolderRecapChannelModel* recapChannel READ recapChannel NOTIFY modelsChanged)

public:
    explicit FolderPagesSample(QObject* parent = nullptr);
    ~FolderPagesSample() override;
    FoldersPageModel* foldersPage();
    FolderPageModel* folderPage();
    FromLastTimeModel* fromLastTime();
    UpcomingFolderRowModel* upcomingRow();
    FolderFilingMenuModel* filingMenu();
    FolderRecapChannelModel* recapChannel();
    [[nodiscard]] int libraryCount() const;
    [[nodiscard]] bool online() const { return online_; }
    void setOnline(bool online);
    [[nodiscard]] int depth() const;
    FollowUndo* followUndo();
    // Offers to undo the demo team folder's follow of the weekly standup.
    Q_INVOKABLE void showFollow();

signals:
    void setupChanged();
    void modelsChanged();
    void onlineChanged();
    void depthChanged();
    void libraryChanged();

private:
    void build();

    QString lists_ = QStringLiteral("list");
    QString folderId_ = QStringLiteral("fld_team");
    QString summary_ = QStringLiteral("both");
    bool storedMeetings_ = false;
    bool online_ = true;
    QString series_ = QStringLiteral("followed");
    QString recapTargets_ = QStringLiteral("one");
    bool withoutDestination_ = false;
    bool withViewerFolder_ = false;
    std::unique_ptr<sample::Backing> backing_;
    std::unique_ptr<integrations::views::MessagePorts> ports_;
    std::unique_ptr<UpcomingFolderRowModel> upcomingRow_;
    std::unique_ptr<FolderFilingMenuModel> filingMenu_;
    std::unique_ptr<FolderRecapChannelModel> recapChannel_;
    std::unique_ptr<FoldersPageModel> foldersPage_;
    std::unique_ptr<FolderPageModel> folderPage_;
    std::unique_ptr<FromLastTimeModel> fromLastTime_;
};

}  // namespace velto::folders::views
