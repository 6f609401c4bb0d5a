#pragma once
// The share control of a stored meeting's header: for a cloud meeting whose access allows
// "share", the link dropdown (copy a link of a scope, manage the links, send a recap); otherwise
// the file dropdown. Its label, help and items follow the shared sharing model.

#include "accounts/MeetingAccess.h"
#include "ui/meeting/ShareServices.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace velto::ui::meeting {

class ShareControlModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting page")
    Q_PROPERTY(bool hasNote READ hasNote WRITE setHasNote NOTIFY changed)
    Q_PROPERTY(bool usesLinkDropdown READ usesLinkDropdown NOTIFY changed)
    Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY changed)
    Q_PROPERTY(QString linkSymbol READ linkSymbol NOTIFY changed)
    Q_PROPERTY(bool linkEnabled READ linkEnabled NOTIFY changed)
    Q_PROPERTY(QString linkHelp READ linkHelp NOTIFY changed)
    Q_PROPERTY(QString fileHelp READ fileHelp NOTIFY changed)
    Q_PROPERTY(int activeLinkCount READ activeLinkCount NOTIFY changed)
    Q_PROPERTY(bool showsManage READ showsManage NOTIFY changed)
    Q_PROPERTY(bool showsSendRecap READ showsSendRecap NOTIFY changed)
    Q_PROPERTY(bool managingLinks READ managingLinks NOTIFY changed)
    Q_PROPERTY(bool sendingRecap READ sendingRecap NOTIFY changed)
    // The sheets' content exists: a published cloud meeting.
    Q_PROPERTY(bool sheetsHaveContent READ sheetsHaveContent NOTIFY changed)
    Q_PROPERTY(QString remoteId READ remoteId NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY changed)
    // The file a share wrote that nothing on the desktop could show: where it was written.
    Q_PROPERTY(QString writtenFile READ writtenFile NOTIFY changed)
    Q_PROPERTY(bool hasWrittenFile READ hasWrittenFile NOTIFY changed)

public:
    explicit ShareControlModel(QObject* parent = nullptr);

    void setSharing(MeetingSharingPort* sharing);
    void setClipboard(kit::TextClipboard* clipboard) { clipboard_ = clipboard; }
    void setPostingTargets(const PostingTargets* targets);
    void setMeeting(const store::model::StoredMeeting& meeting);
    void setAccess(const accounts::MeetingAccess& access);
    [[nodiscard]] const store::model::StoredMeeting& meeting() const { return meeting_; }

    [[nodiscard]] bool hasNote() const { return hasNote_; }
    void setHasNote(bool hasNote);
    [[nodiscard]] bool usesLinkDropdown() const;
    [[nodiscard]] bool isCloud() const;
    [[nodiscard]] bool isPublished() const { return meeting_.remoteId.has_value(); }
    [[nodiscard]] bool sharingAllowed() const { return access_.allows(QStringLiteral("share")); }
    [[nodiscard]] bool sendRecapAllowed() const { return access_.allows(QStringLiteral("send_recap")); }
    [[nodiscard]] QString linkLabel() const;
    [[nodiscard]] QString linkSymbol() const;
    [[nodiscard]] bool linkEnabled() const;
    [[nodiscard]] QString linkHelp() const;
    [[nodiscard]] QString fileHelp() const;
    [[nodiscard]] int activeLinkCount() const;
    [[nodiscard]] bool showsManage() const { return activeLinkCount() >= 1; }
    [[nodiscard]] bool showsSendRecap() const;
    [[nodiscard]] bool managingLinks() const { return managingLinks_; }
    [[nodiscard]] bool sendingRecap() const { return sendingRecap_; }
    [[nodiscard]] bool sheetsHaveContent() const { return isCloud() && isPublished(); }
    [[nodiscard]] QString remoteId() const { return meeting_.remoteId.value_or(QString()); }
    [[nodiscard]] QString failure() const;
    [[nodiscard]] bool hasFailure() const;
    [[nodiscard]] QString writtenFile() const;
    [[nodiscard]] bool hasWrittenFile() const;

    // The link dropdown came on screen: its links load again.
    Q_INVOKABLE void dropdownShown();
    // A copy item: 0 the note, 1 the transcript, 2 both.
    Q_INVOKABLE void copyLink(int scope);
    Q_INVOKABLE void manageLinks();
    // However the links sheet closed, the links load again so the count follows.
    Q_INVOKABLE void linksSheetClosed();
    Q_INVOKABLE void sendRecap();
    Q_INVOKABLE void recapSheetClosed();
    Q_INVOKABLE void shareFile();
    // The failure alert closed.
    Q_INVOKABLE void dismissFailure();
    // The written file's path onto the clipboard; true when the clipboard took it.
    Q_INVOKABLE bool copyWrittenPath();
    // The alert that says where the file was written closed.
    Q_INVOKABLE void dismissWrittenFile();

    // What dropdownShown and linksSheetClosed start (tests await it).
    QCoro::Task<> reloadLinks();

signals:
    void changed();

private:
    void notify();

    QPointer<MeetingSharingPort> sharing_;
    QMetaObject::Connection sharingConnection_;
    const PostingTargets* targets_ = nullptr;
    kit::TextClipboard* clipboard_ = &kit::SystemClipboard::shared();
    store::model::StoredMeeting meeting_;
    accounts::MeetingAccess access_ = accounts::MeetingAccess::own();
    bool hasNote_ = false;
    bool managingLinks_ = false;
    bool sendingRecap_ = false;
};

}  // namespace velto::ui::meeting
