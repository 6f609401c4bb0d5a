#pragma once
// The sheet that adds many meetings to one folder: the meetings stored here and those the loaded
// workspace pages list, as one list newest first (a stored copy of a service meeting once, voice
// notes never), without those already in the folder, searched by title; the service's filing
// rules, a meeting's own right fetched when the list does not carry it, and the add run: the
// service files its meetings, the database the memberships, then the store reads again. Main
// thread only.
#include "folders/MeetingFolders.h"
#include "folders/views/FolderViewServices.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::folders::views {

class FolderMeetingPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the folders environment makes a meeting picker's model")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString audience READ audience NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // {id, title, line, date, enabled, selected, checking, tooltip} of each shown candidate.
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)
    // "" while rows show, else "noMatch", "allAdded" or "empty".
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool loadMoreEnabled READ loadMoreEnabled NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(bool addEnabled READ addEnabled NOTIFY changed)

public:
    struct Candidate {
        QString id;  // "local:" and the stored meeting's id, or "remote:" and the service's
        QString title;
        QDateTime date;
        std::optional<QUuid> localId;
        BulkFiling::Item<QString> filing;
    };

    FolderMeetingPickerModel(FolderViewServices services, QString folderId, QObject* parent = nullptr);

    [[nodiscard]] std::optional<api::Folder> folder() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString audience() const;
    [[nodiscard]] QString query() const { return query_; }
    void setQuery(const QString& query);

    // Made again after the library, the workspace pages or the folders change.
    [[nodiscard]] const std::vector<Candidate>& candidates() const;
    [[nodiscard]] std::vector<Candidate> available() const;
    [[nodiscard]] std::vector<Candidate> shown() const;
    [[nodiscard]] std::vector<Candidate> selectedCandidates() const;
    [[nodiscard]] bool selectable(const Candidate& candidate) const;
    [[nodiscard]] QVariantList rowList() const;
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] bool loadMoreEnabled() const { return online() && !working_; }
    [[nodiscard]] QString failure() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool online() const { return services_.online(); }
    [[nodiscard]] bool working() const { return working_; }
    [[nodiscard]] bool isSelected(const QString& id) const { return selected_.contains(id); }
    [[nodiscard]] bool isChecking(const QString& id) const { return checking_.contains(id); }
    [[nodiscard]] QString selectionText() const;
    [[nodiscard]] QString addLabel() const;
    [[nodiscard]] bool addEnabled() const;
    [[nodiscard]] const QHash<QString, QString>& firstLines() const { return firstLines_; }

    // Reads the first transcript line of every stored candidate once, on the database queue.
    QCoro::Task<void> readFirstLines();
    // A row's click: a tick, or first the meeting's own filing right when the list lacks it.
    Q_INVOKABLE void click(const QString& id);
    Q_INVOKABLE void showAll() { setQuery(QString()); }
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void add() { addSelected(); }
    Q_INVOKABLE void cancel();
    QCoro::Task<void> check(QString id);
    QCoro::Task<void> addSelected();

signals:
    void changed();
    void dismissed();

private:
    void invalidate();
    [[nodiscard]] std::vector<Candidate> makeCandidates() const;
    // A membership row written on the library's database queue; the failure's text, or none.
    QCoro::Task<std::optional<QString>> writeMembership(QUuid meetingId);

    FolderViewServices services_;
    QString folderId_;
    QString query_;
    QSet<QString> selected_;
    QSet<QString> checking_;
    bool working_ = false;
    std::optional<QString> failure_;
    QHash<QString, QString> firstLines_;
    mutable std::optional<std::vector<Candidate>> candidates_;
};

}  // namespace velto::folders::views
