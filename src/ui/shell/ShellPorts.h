#pragma once
// What the main window shell reads of the models around it, each as a small interface: the
// signed-in account, the meeting library, the Ask dock, the folder store, the workspace's
// meetings on the service and the meeting in progress. The application adapts its models to
// them; the stand-ins (ShellStandIns.h) serve until a model exists and in tests. Main thread.
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::shell {

class ShellAccount : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::optional<QString> userId() const = 0;
    [[nodiscard]] virtual std::optional<QString> organizationId() const = 0;
    [[nodiscard]] virtual bool can(const QString& capability) const = 0;
    // The account as the sidebar names it (its e-mail and workspace); empty when unknown.
    [[nodiscard]] virtual QString label() const { return {}; }
signals:
    // The user, the organisation or the capabilities changed.
    void changed();
};

struct ShellStoredMeeting {
    QUuid id;
    std::optional<QString> remoteId;
    QString title;
};

class ShellLibrary : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::optional<QString> ownerId() const = 0;
    [[nodiscard]] virtual std::optional<QString> organizationId() const = 0;
    // The library's meetings in its order.
    [[nodiscard]] virtual std::vector<ShellStoredMeeting> meetings() const = 0;
    [[nodiscard]] virtual std::optional<ShellStoredMeeting> storedMeeting(const QUuid& id) const = 0;
signals:
    void ownerIdChanged();
    void organizationIdChanged();
    void meetingsChanged();
};

// A citation in an Ask answer.
struct AskCitation {
    enum class Kind { noteOverview, noteItem, transcript };
    Kind kind = Kind::transcript;
    QString meetingId;                 // the service's meeting id
    std::optional<QString> segmentId;
    std::optional<qint64> startMs;     // where the cited line starts, from the meeting's start
    bool operator==(const AskCitation&) const = default;
};

// An Ask session, by its identifier.
using AskSessionId = QString;

class AskDock : public QObject {
    Q_OBJECT
public:
    enum class Presentation { collapsed, floating, page };
    Q_ENUM(Presentation)
    using QObject::QObject;
    [[nodiscard]] virtual Presentation presentation() const = 0;
    // Notifies only on a change.
    virtual void setPresentation(Presentation value) = 0;
    [[nodiscard]] virtual std::optional<AskSessionId> pinned() const = 0;
    virtual void setPinned(std::optional<AskSessionId> session) = 0;
    // The session of all the account's meetings, made with the label when there is none.
    virtual AskSessionId sessionForAllMeetings(const QString& label) = 0;
    [[nodiscard]] virtual std::optional<AskCitation> citationToOpen() const = 0;
    virtual void setCitationToOpen(std::optional<AskCitation> citation) = 0;
    [[nodiscard]] virtual std::optional<AskSessionId> citationSessionToOpen() const = 0;
    virtual void setCitationSessionToOpen(std::optional<AskSessionId> session) = 0;
    // Stops and forgets every session and collapses the dock.
    virtual void reset() = 0;
signals:
    void presentationChanged();
    void pinnedChanged();
    void citationToOpenChanged();
};

struct FollowQuestion {
    QString folderId, folderName, meetingTitle, seriesUid;
    bool operator==(const FollowQuestion&) const = default;
};

class FolderStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::optional<QString> folderName(const QString& id) const = 0;
    [[nodiscard]] virtual std::optional<FollowQuestion> followQuestion() const = 0;
    // Notifies only on a change.
    virtual void setFollowQuestion(std::optional<FollowQuestion> question) = 0;
    // Clears the question, follows the series and shows the undo offer.
    virtual QCoro::Task<void> follow(FollowQuestion question) = 0;
    // What was just followed while the undo offer stands: its folder name, else none.
    [[nodiscard]] virtual std::optional<QString> followUndoFolder() const = 0;
signals:
    void foldersChanged();
    void followQuestionChanged();
    void followUndoChanged();
};

class WorkspaceMeetings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the meeting is among those loaded (no request).
    [[nodiscard]] virtual bool hasMeeting(const QString& id) const = 0;
    [[nodiscard]] virtual QString meetingTitle(const QString& id) const = 0;
    // Yields whether the meeting is known, asking the service when it is not loaded.
    virtual QCoro::Task<bool> refreshMeeting(QString id) = 0;
signals:
    void meetingsChanged();
};

class MeetingWorkspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // preparing, recording or finishing.
    [[nodiscard]] virtual bool recorderBusy() const = 0;
    // The stored meeting the recorder is finishing, or none.
    [[nodiscard]] virtual std::optional<QUuid> finishingMeetingId() const = 0;
signals:
    void recorderStateChanged();
    void finishingMeetingChanged();
};

}  // namespace velto::ui::shell
