#pragma once
// MeetingAskPaneModel: the Ask pane of the meeting being recorded. It owns no conversation: it
// works on the one session the dock store keeps for the recorder's local meeting id, and every
// question it sends carries the meeting's service id (never the local one). Everything it shows
// is read afresh from the recorder, the store, the account and the session on each use; only the
// view's own state (evidence shown, selection, focus, the last refused attachment) is kept here.
//
// The sends, retries and attaches are tasks on the main thread that outlive the pane; the
// preparation of the meeting's session is the pane's own and starts again on a new meeting id.
// Main thread only.
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "api/AskRecords.h"
#include "ask/AskDockStore.h"
#include "ask/AskSession.h"
#include "core/Generation.h"
#include "recorder/MeetingRecorder.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}

namespace velto::ask::pane {

// The meeting the pane is about: its local id (which keys its conversation) and, while a cloud
// meeting records, its id on the service. The recorder's in the application.
class PaneMeeting : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::optional<QUuid> meetingId() const = 0;
    [[nodiscard]] virtual std::optional<QString> liveCloudMeetingId() const = 0;
signals:
    void meetingIdChanged();
    // Anything the live service id depends on.
    void liveChanged();
};

// The recorder's meeting.
class RecorderPaneMeeting final : public PaneMeeting {
    Q_OBJECT
public:
    explicit RecorderPaneMeeting(recorder::MeetingRecorder& recorder, QObject* parent = nullptr);
    [[nodiscard]] std::optional<QUuid> meetingId() const override;
    [[nodiscard]] std::optional<QString> liveCloudMeetingId() const override;

private:
    QPointer<recorder::MeetingRecorder> recorder_;
};

// A meeting whose ids are set by hand (previews).
class FixedPaneMeeting final : public PaneMeeting {
    Q_OBJECT
public:
    using PaneMeeting::PaneMeeting;
    [[nodiscard]] std::optional<QUuid> meetingId() const override { return meetingId_; }
    [[nodiscard]] std::optional<QString> liveCloudMeetingId() const override { return live_; }
    void set(std::optional<QUuid> meetingId, std::optional<QString> liveCloudMeetingId);

private:
    std::optional<QUuid> meetingId_;
    std::optional<QString> live_;
};

class MeetingAskPaneModel : public QObject {
    Q_OBJECT
    // The meeting's session, or none (no meeting, or the store keeps none for it yet).
    Q_PROPERTY(velto::ask::AskSession* session READ session NOTIFY changed)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(QString meetingId READ meetingIdText NOTIFY changed)
    Q_PROPERTY(QString liveServiceId READ liveServiceIdText NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool isAsking READ isAsking NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool showsConversation READ showsConversation NOTIFY changed)
    Q_PROPERTY(Prompt prompt READ prompt NOTIFY changed)
    Q_PROPERTY(bool summarizeEnabled READ summarizeEnabled NOTIFY changed)
    Q_PROPERTY(bool editorEnabled READ editorEnabled NOTIFY changed)
    Q_PROPERTY(bool showsTools READ showsTools NOTIFY changed)
    Q_PROPERTY(bool showsEvidence READ showsEvidence WRITE setShowsEvidence NOTIFY showsEvidenceChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionLength READ selectionLength NOTIFY selectionChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QString attachmentError READ attachmentErrorText NOTIFY attachmentErrorChanged)
    Q_PROPERTY(bool hasAttachmentError READ hasAttachmentError NOTIFY attachmentErrorChanged)

public:
    // What stands between the conversation and the composer, in the order it is decided.
    enum class Prompt { workspaceNotice, localMeetingNotice, none, summarize };
    Q_ENUM(Prompt)

    // The check a question passes once the session accepts it: the assist settings, the session,
    // the meeting id the question is about and its intent.
    using SendCheck = std::function<AskSession::Prepare(accounts::AssistSettings*, AskSession*, std::optional<QString>,
                                                        api::AskMeetingContext::Intent)>;

    explicit MeetingAskPaneModel(QObject* parent = nullptr);
    ~MeetingAskPaneModel() override;

    // The pane's sources; each may be set or changed at any time (a change re-reads everything,
    // and a new recorder prepares its meeting's session).
    void setStore(AskDockStore* store);
    void setAccount(accounts::AccountStore* account);
    void setClient(api::VeltoClient* client);
    void setRecorder(recorder::MeetingRecorder* recorder);
    // In place of a recorder; not owned.
    void setMeeting(PaneMeeting* meeting);
    void setAssist(accounts::AssistSettings* assist);
    // Unset: the check every Ask surface runs before sending (sendCheck).
    void setSendCheck(SendCheck check) { sendCheck_ = std::move(check); }

    [[nodiscard]] std::optional<QUuid> meetingId() const;
    [[nodiscard]] QString meetingIdText() const;
    [[nodiscard]] AskSession* session() const;
    [[nodiscard]] bool hasSession() const { return session() != nullptr; }
    [[nodiscard]] std::optional<QString> liveServiceId() const;
    [[nodiscard]] QString liveServiceIdText() const { return liveServiceId().value_or(QString()); }
    [[nodiscard]] bool allowed() const;
    [[nodiscard]] bool isAsking() const;
    [[nodiscard]] bool canSend() const;
    [[nodiscard]] QString draft() const;
    void setDraft(const QString& draft);

    [[nodiscard]] bool showsConversation() const;
    [[nodiscard]] Prompt prompt() const;
    [[nodiscard]] bool summarizeEnabled() const { return !isAsking(); }
    [[nodiscard]] bool editorEnabled() const { return allowed() && hasSession(); }
    [[nodiscard]] bool showsTools() const { return allowed() && hasSession(); }

    [[nodiscard]] bool showsEvidence() const { return showsEvidence_; }
    void setShowsEvidence(bool shown);
    [[nodiscard]] int selectionStart() const { return selectionStart_; }
    [[nodiscard]] int selectionLength() const { return selectionLength_; }
    Q_INVOKABLE void setSelection(int start, int length);
    [[nodiscard]] bool focused() const { return focused_; }
    void setFocused(bool focused);
    [[nodiscard]] const std::optional<QString>& attachmentError() const { return attachmentError_; }
    [[nodiscard]] QString attachmentErrorText() const { return attachmentError_.value_or(QString()); }
    [[nodiscard]] bool hasAttachmentError() const { return attachmentError_.has_value(); }

    // Finds or makes the meeting's session and loads its models; runs on every new meeting id,
    // a run still under way left behind.
    QCoro::Task<void> prepareSession();
    // The text as the question about the live meeting, with the intent; nothing happens unless
    // allowed, with a session, a live service id, not asking and not uploading.
    QCoro::Task<void> ask(QString text, api::AskMeetingContext::Intent intent);
    // A question of the conversation asked again with the session's last meeting context.
    QCoro::Task<void> retryNow(QString question);
    QCoro::Task<void> attachFilesNow(QList<QUrl> urls);
    QCoro::Task<void> attachImageNow(QByteArray png);

    Q_INVOKABLE void summarize();
    // Return and the send button: stops an answer under way, else sends the draft.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void retry(const QString& question);
    Q_INVOKABLE void attachFiles(const QList<QUrl>& urls);
    Q_INVOKABLE void attachImage(const QByteArray& png);
    // Keeps the file URLs of a drop and attaches them; false (refused) when none is left or the
    // account may not read meetings and notes.
    Q_INVOKABLE bool acceptDrop(const QList<QUrl>& urls);
    // From QML: a drop's URLs as given by a DropArea.
    Q_INVOKABLE bool acceptDropped(const QVariantList& urls);
    Q_INVOKABLE void attachDropped(const QVariantList& urls);
    // Opens a citation: hands it on with the meeting's session (the pane's caller routes it).
    Q_INVOKABLE QString sessionId() const;

signals:
    void changed();
    void showsEvidenceChanged();
    void selectionChanged();
    void focusedChanged();
    void attachmentErrorChanged();

private:
    enum class Attach { files, image };
    QCoro::Task<void> attachAfterPolicy(Attach kind, QList<QUrl> urls, QByteArray png);
    [[nodiscard]] AskSession::Prepare check(AskSession* session, std::optional<QString> meetingId,
                                            api::AskMeetingContext::Intent intent) const;
    [[nodiscard]] static QString question(const QString& text, const AskSession& session);
    void setAttachmentError(std::optional<QString> error);
    void watchSources();
    void watchSession();
    void meetingIdMoved();
    void refresh();

    QPointer<AskDockStore> store_;
    QPointer<accounts::AccountStore> account_;
    QPointer<recorder::MeetingRecorder> recorder_;
    std::unique_ptr<RecorderPaneMeeting> recorderMeeting_;
    QPointer<PaneMeeting> meeting_;
    QPointer<accounts::AssistSettings> assist_;
    api::VeltoClient* client_ = nullptr;
    SendCheck sendCheck_;

    bool showsEvidence_ = false;
    int selectionStart_ = 0;
    int selectionLength_ = 0;
    bool focused_ = false;
    std::optional<QString> attachmentError_;

    std::optional<QUuid> preparedFor_;
    bool prepared_ = false;
    const AskDockStore* preparedStore_ = nullptr;
    const api::VeltoClient* preparedClient_ = nullptr;
    core::Generation preparation_;
    QList<QMetaObject::Connection> sourceWatches_;
    QList<QMetaObject::Connection> sessionWatches_;
    QPointer<AskSession> watched_;
};

}  // namespace velto::ask::pane
