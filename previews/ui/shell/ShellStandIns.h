#pragma once
// In-memory models behind the shell's interfaces: they serve the window until the Ask dock, the
// folder store and the workspace's meetings are built, and they serve previews and tests.
#include "ui/shell/ShellPorts.h"

#include <QHash>
#include <QQmlEngine>
#include <vector>

namespace velto::ui::shell {

class MemoryAccount : public ShellAccount {
    Q_OBJECT
public:
    using ShellAccount::ShellAccount;
    std::optional<QString> userId() const override { return user_; }
    std::optional<QString> organizationId() const override { return organization_; }
    bool can(const QString& capability) const override { return capabilities_.contains(capability); }
    QString label() const override { return user_.value_or(QString()); }
    void set(std::optional<QString> user, std::optional<QString> organization) {
        user_ = std::move(user);
        organization_ = std::move(organization);
        emit changed();
    }
    void setCapabilities(QStringList capabilities) {
        capabilities_ = std::move(capabilities);
        emit changed();
    }

private:
    std::optional<QString> user_, organization_;
    QStringList capabilities_;
};

class MemoryLibrary : public ShellLibrary {
    Q_OBJECT
public:
    using ShellLibrary::ShellLibrary;
    std::optional<QString> ownerId() const override { return owner_; }
    std::optional<QString> organizationId() const override { return organization_; }
    std::vector<ShellStoredMeeting> meetings() const override { return meetings_; }
    std::optional<ShellStoredMeeting> storedMeeting(const QUuid& id) const override;
    void setMeetings(std::vector<ShellStoredMeeting> meetings) {
        meetings_ = std::move(meetings);
        emit meetingsChanged();
    }
    void setOwner(std::optional<QString> owner) {
        if (owner == owner_) return;
        owner_ = std::move(owner);
        emit ownerIdChanged();
    }
    void setOrganization(std::optional<QString> organization) {
        if (organization == organization_) return;
        organization_ = std::move(organization);
        emit organizationIdChanged();
    }

private:
    std::optional<QString> owner_, organization_;
    std::vector<ShellStoredMeeting> meetings_;
};

class MemoryAskDock : public AskDock {
    Q_OBJECT
public:
    using AskDock::AskDock;
    Presentation presentation() const override { return presentation_; }
    void setPresentation(Presentation value) override;
    std::optional<AskSessionId> pinned() const override { return pinned_; }
    void setPinned(std::optional<AskSessionId> session) override;
    AskSessionId sessionForAllMeetings(const QString& label) override;
    std::optional<AskCitation> citationToOpen() const override { return citation_; }
    void setCitationToOpen(std::optional<AskCitation> citation) override;
    std::optional<AskSessionId> citationSessionToOpen() const override { return citationSession_; }
    void setCitationSessionToOpen(std::optional<AskSessionId> session) override { citationSession_ = std::move(session); }
    void reset() override;
    [[nodiscard]] int resets() const { return resets_; }
    [[nodiscard]] QString labelOf(const AskSessionId& id) const { return labels_.value(id); }

private:
    Presentation presentation_ = Presentation::collapsed;
    std::optional<AskSessionId> pinned_, citationSession_;
    std::optional<AskCitation> citation_;
    QHash<QString, QString> labels_;
    std::optional<AskSessionId> allMeetings_;
    int resets_ = 0;
};

class MemoryFolderStore : public FolderStore {
    Q_OBJECT
public:
    using FolderStore::FolderStore;
    std::optional<QString> folderName(const QString& id) const override;
    std::optional<FollowQuestion> followQuestion() const override { return question_; }
    void setFollowQuestion(std::optional<FollowQuestion> question) override;
    QCoro::Task<void> follow(FollowQuestion question) override;
    std::optional<QString> followUndoFolder() const override { return undo_; }
    void setFolders(QHash<QString, QString> names) {
        names_ = std::move(names);
        emit foldersChanged();
    }
    void setFollowUndo(std::optional<QString> folder) {
        undo_ = std::move(folder);
        emit followUndoChanged();
    }
    [[nodiscard]] const std::vector<FollowQuestion>& followed() const { return followed_; }

private:
    QHash<QString, QString> names_;
    std::optional<FollowQuestion> question_;
    std::optional<QString> undo_;
    std::vector<FollowQuestion> followed_;
};

class MemoryWorkspaceMeetings : public WorkspaceMeetings {
    Q_OBJECT
public:
    using WorkspaceMeetings::WorkspaceMeetings;
    bool hasMeeting(const QString& id) const override { return titles_.contains(id); }
    QString meetingTitle(const QString& id) const override { return titles_.value(id); }
    QCoro::Task<bool> refreshMeeting(QString id) override;
    void setMeetings(QHash<QString, QString> titles) {
        titles_ = std::move(titles);
        emit meetingsChanged();
    }
    // Keeps one more meeting (a search hit about to open).
    void remember(const QString& id, const QString& title) {
        if (titles_.value(id) == title && titles_.contains(id)) return;
        titles_.insert(id, title);
        emit meetingsChanged();
    }

private:
    QHash<QString, QString> titles_;
};

class MemoryMeetingWorkspace : public MeetingWorkspace {
    Q_OBJECT
public:
    using MeetingWorkspace::MeetingWorkspace;
    bool recorderBusy() const override { return busy_; }
    std::optional<QUuid> finishingMeetingId() const override { return finishing_; }
    void setBusy(bool busy) {
        busy_ = busy;
        emit recorderStateChanged();
    }
    void setFinishing(std::optional<QUuid> id) {
        finishing_ = id;
        emit finishingMeetingChanged();
    }

private:
    bool busy_ = false;
    std::optional<QUuid> finishing_;
};

}  // namespace velto::ui::shell
