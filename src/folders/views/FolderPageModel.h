#pragma once
// One folder's page, keyed by the folder's id: whether the store holds the folder; its header
// (name, description, the access, meetings and auto-add chips, the archived note, the join row);
// the more menu's rules; the sharing and filing panels; the rename, delete and leave actions;
// and its meetings, loaded with the folder's detail and continuity, searched by title and by the
// first transcript line of a meeting stored here, and opened as local or workspace meetings.
//
// The first transcript lines are read once per load, off the main thread on the library's
// database queue; a search keystroke only compares texts. One workspace meeting opens at a time;
// a row that leaves the list while its meeting opens ends that opening (its answer changes
// nothing). Main thread only.
#include "core/Generation.h"
#include "folders/views/FolderMeetingPickerModel.h"
#include "folders/views/FolderPeopleModel.h"
#include "folders/views/FolderViewServices.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FolderPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes a page's model")
    Q_PROPERTY(QString folderId READ folderId CONSTANT)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The header.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString accessLabel READ accessLabel NOTIFY changed)
    Q_PROPERTY(QString accessIcon READ accessIcon NOTIFY changed)
    Q_PROPERTY(QString meetingsChip READ meetingsChip NOTIFY changed)
    Q_PROPERTY(bool showsAutoAdd READ showsAutoAdd NOTIFY changed)
    Q_PROPERTY(bool archived READ archived NOTIFY changed)
    Q_PROPERTY(bool showsJoin READ showsJoin NOTIFY changed)
    Q_PROPERTY(QString joinTitle READ joinTitle NOTIFY changed)
    Q_PROPERTY(QString joinMessage READ joinMessage NOTIFY changed)
    Q_PROPERTY(QString joinAccessibleName READ joinAccessibleName NOTIFY changed)
    Q_PROPERTY(bool showsAdd READ showsAdd NOTIFY changed)
    // The more menu.
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool showsLeave READ showsLeave NOTIFY changed)
    // The meetings.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool hasMeetings READ hasMeetings NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QVariantList meetings READ meetingRows NOTIFY meetingsChanged)
    Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY meetingsChanged)
    // The rows' shared state: the meeting being fetched, the one whose opening failed and why.
    Q_PROPERTY(QString openingMeeting READ openingMeeting NOTIFY rowStateChanged)
    Q_PROPERTY(QString failedMeetingId READ failedMeetingId NOTIFY rowStateChanged)
    Q_PROPERTY(QString meetingErrorText READ meetingErrorText NOTIFY rowStateChanged)
    // Panels and dialogs.
    Q_PROPERTY(QString panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY panelChanged)
    Q_PROPERTY(velto::folders::views::FolderPeopleModel* people READ people NOTIFY panelChanged)
    Q_PROPERTY(QVariantList seriesRows READ seriesRows NOTIFY changed)
    Q_PROPERTY(bool showsRecap READ showsRecap NOTIFY changed)
    Q_PROPERTY(bool addingMeetings READ addingMeetings WRITE setAddingMeetings NOTIFY addingMeetingsChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY changed)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY changed)
    Q_PROPERTY(QString leaveTitle READ leaveTitle NOTIFY changed)

public:
    FolderPageModel(FolderViewServices services, QString folderId, QObject* parent = nullptr);

    [[nodiscard]] QString folderId() const { return folderId_; }
    [[nodiscard]] std::optional<api::Folder> folder() const;
    [[nodiscard]] bool found() const { return folder().has_value(); }
    [[nodiscard]] bool online() const { return services_.online(); }
    [[nodiscard]] QString problem() const { return services_.store ? services_.store->problemText() : QString(); }

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString description() const;
    [[nodiscard]] QString accessLabel() const;
    [[nodiscard]] QString accessIcon() const;
    [[nodiscard]] int64_t meetingCount() const;
    [[nodiscard]] QString meetingsChip() const;
    [[nodiscard]] bool showsAutoAdd() const;
    [[nodiscard]] bool archived() const;
    [[nodiscard]] bool showsJoin() const;
    [[nodiscard]] QString joinTitle() const;
    [[nodiscard]] QString joinMessage() const;
    [[nodiscard]] QString joinAccessibleName() const;
    [[nodiscard]] bool showsAdd() const;
    [[nodiscard]] bool canManage() const;
    [[nodiscard]] bool showsLeave() const;

    [[nodiscard]] bool loaded() const { return continuity_.has_value(); }
    [[nodiscard]] bool hasMeetings() const { return continuity_ && !continuity_->meetings.empty(); }
    [[nodiscard]] const std::optional<FolderContinuity>& continuity() const { return continuity_; }
    [[nodiscard]] QString query() const { return query_; }
    void setQuery(const QString& query);
    [[nodiscard]] std::vector<FolderContinuity::Meeting> filteredMeetings() const;
    [[nodiscard]] QVariantList meetingRows() const;
    [[nodiscard]] bool showsNoMatch() const { return hasMeetings() && filteredMeetings().empty(); }
    [[nodiscard]] QString openingMeeting() const { return openingMeeting_.value_or(QString()); }
    [[nodiscard]] QString failedMeetingId() const { return failedMeeting_.value_or(QString()); }
    [[nodiscard]] QString meetingErrorText() const { return meetingError_.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& failedMeeting() const { return failedMeeting_; }
    [[nodiscard]] const std::optional<QString>& meetingError() const { return meetingError_; }
    // The first transcript lines of the local meetings, by the listed meeting's id.
    [[nodiscard]] const QHash<QString, QString>& firstLines() const { return firstLines_; }

    [[nodiscard]] QString panel() const { return panel_; }
    [[nodiscard]] QString panelTitle() const;
    [[nodiscard]] FolderPeopleModel* people() const { return people_; }
    [[nodiscard]] QString seriesTitle(const QString& uid) const;
    [[nodiscard]] QVariantList seriesRows() const;
    [[nodiscard]] bool showsRecap() const;
    [[nodiscard]] bool addingMeetings() const { return addingMeetings_; }
    void setAddingMeetings(bool adding);
    [[nodiscard]] QString deleteTitle() const;
    [[nodiscard]] QString deleteMessage() const;
    [[nodiscard]] QString leaveTitle() const;

    // The page came on screen: loads once the store holds the folder (at once when it does).
    Q_INVOKABLE void show();
    // Reads the detail and the continuity again; goes back when a folder it knew is gone.
    QCoro::Task<void> load();
    Q_INVOKABLE void startLoad() { load(); }
    // Shows meetings the caller already holds (a preview's sample data) as a completed load.
    void setContinuity(FolderContinuity continuity);
    // "sharing" or "filing"; any other name closes the panel.
    Q_INVOKABLE void openPanel(const QString& name);
    Q_INVOKABLE void closePanel() { openPanel(QString()); }
    // The meeting picker's model for this folder, its stored meetings' first lines being read;
    // the picker owns it.
    Q_INVOKABLE velto::folders::views::FolderMeetingPickerModel* meetingPicker();
    Q_INVOKABLE void rename(const QString& newName);
    Q_INVOKABLE void toggleArchived();
    Q_INVOKABLE void join();
    Q_INVOKABLE void stopFollowing(const QString& seriesUid);
    // Deletes the folder; goes back only once the service has deleted it.
    QCoro::Task<void> deleteFolder();
    Q_INVOKABLE void confirmDelete() { deleteFolder(); }
    // Leaves the folder; goes back only when it is out of reach afterwards.
    QCoro::Task<void> leave();
    Q_INVOKABLE void confirmLeave() { leave(); }
    // A row's press or retry.
    Q_INVOKABLE void openMeeting(const QString& meetingId);
    // A row left the view (scrolled away): an opening of its meeting ends unseen.
    Q_INVOKABLE void rowGone(const QString& meetingId);

signals:
    void changed();
    void meetingsChanged();
    void rowStateChanged();
    void queryChanged();
    void panelChanged();
    void addingMeetingsChanged();

private:
    QCoro::Task<void> fetchWorkspaceMeeting(QString meetingId, core::Generation::Token token);
    QCoro::Task<void> readFirstLines(FolderContinuity continuity);
    void goBack();

    FolderViewServices services_;
    QString folderId_;
    std::optional<FolderContinuity> continuity_;
    QHash<QString, QString> firstLines_;
    QString query_;
    QString panel_;
    QPointer<FolderPeopleModel> people_;
    bool addingMeetings_ = false;
    bool waitsForFolder_ = false;
    std::optional<QString> openingMeeting_;
    std::optional<QString> failedMeeting_;
    std::optional<QString> meetingError_;
    core::Generation opening_;
    core::Generation lines_;
};

}  // namespace velto::folders::views
