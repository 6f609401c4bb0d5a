#pragma once
// AskLiveSectionModel: the Ask section of the live panel, for the meeting being recorded. Its one
// Ask session is the dock store's for the recorder's local meeting id; every question names the
// live cloud meeting (the recorder's service id while it records a cloud meeting) as the active
// meeting and in its meeting context. Three quick actions, the panel's quick-answer request, and
// the composer's road: the policy for Ask, then, while the screen preference is on, an image of
// the screen under the pointer uploaded and put among the composer files, and the question sent
// only while the same live meeting and the very same session remain (checked after every wait).
//
// The start runs when the model is complete and again for every new meeting id (the older start's
// remaining steps are dropped). The questions it starts are not tied to the model: they go on, and
// finish, when the section is gone.
//
// What it reads of the recorder is behind LiveMeetingSource (RecorderLiveMeeting over the real
// recorder; tests and previews give their own). Main thread only.
#include "accounts/AssistSettings.h"
#include "api/AskRecords.h"
#include "ask/AskDockStore.h"
#include "ask/AskSession.h"
#include "core/Generation.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}
namespace velto::recorder {
class MeetingRecorder;
}

namespace velto::ask::views {

// The meeting being recorded, as the section sees it.
class LiveMeetingSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The recorder's local meeting id; none without a meeting.
    [[nodiscard]] virtual std::optional<QUuid> meetingId() const = 0;
    // The service id while a cloud meeting (not a voice note) records; none otherwise.
    [[nodiscard]] virtual std::optional<QString> liveCloudMeetingId() const = 0;
    // Gives the live transcript's uploader at most a second to send what it holds.
    virtual QCoro::Task<void> flushLiveTranscript(QString remoteMeetingId) = 0;
signals:
    // Either id may have changed.
    void changed();
};

class RecorderLiveMeeting final : public LiveMeetingSource {
    Q_OBJECT
public:
    explicit RecorderLiveMeeting(recorder::MeetingRecorder& recorder, QObject* parent = nullptr);
    [[nodiscard]] std::optional<QUuid> meetingId() const override;
    [[nodiscard]] std::optional<QString> liveCloudMeetingId() const override;
    QCoro::Task<void> flushLiveTranscript(QString remoteMeetingId) override;

private:
    QPointer<recorder::MeetingRecorder> recorder_;
};

// One quick action: the key of its label (which is also its question) and its intent.
struct QuickAction {
    const char* key;
    api::AskMeetingContext::Intent intent;
};
extern const QuickAction quickActions[3];

class AskLiveSectionModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The MeetingRecorder, or a LiveMeetingSource of a test or preview.
    Q_PROPERTY(QObject* recorder READ recorderObject WRITE setRecorderObject NOTIFY sourcesChanged)
    // The live panel's layout (its quickAnswerRequest and takeQuickAnswerRequest()).
    Q_PROPERTY(QObject* layout READ layout WRITE setLayout NOTIFY sourcesChanged)
    // The AssistSettings; the Ask environment's when unset.
    Q_PROPERTY(QObject* assist READ assistObject WRITE setAssistObject NOTIFY sourcesChanged)
    // The Ask dock store; the Ask environment's when unset.
    Q_PROPERTY(velto::ask::AskDockStore* store READ store WRITE setStore NOTIFY sourcesChanged)
    Q_PROPERTY(bool focusOnAppear READ focusOnAppear WRITE setFocusOnAppear NOTIFY sourcesChanged)

    // The meeting's session; none until the start made it (or without a meeting).
    Q_PROPERTY(velto::ask::AskSession* session READ session NOTIFY changed)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY changed)
    Q_PROPERTY(bool canAsk READ canAsk NOTIFY changed)
    // The session's draft ("" without one); writing without a session does nothing.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    // The account's preference to send the screen with a typed question.
    Q_PROPERTY(bool includesScreen READ includesScreen WRITE setIncludesScreen NOTIFY includesScreenChanged)
    Q_PROPERTY(bool preparing READ preparing NOTIFY preparingChanged)
    Q_PROPERTY(QString attachmentError READ attachmentError NOTIFY statusChanged)
    Q_PROPERTY(bool screenOmitted READ screenOmitted NOTIFY statusChanged)
    // The status line under the tools: {text, warning}; text "" for none.
    Q_PROPERTY(QVariantMap statusLine READ statusLine NOTIFY statusChanged)
    // Each increment asks the editor to take the keyboard.
    Q_PROPERTY(int focusRequest READ focusRequest NOTIFY focusRequestChanged)
    Q_PROPERTY(bool showsEvidence READ showsEvidence WRITE setShowsEvidence NOTIFY showsEvidenceChanged)
    // The three quick actions: {text, intent} (intent as AskMeetingContext's, 1 summary, 2 answer
    // the last question, 3 suggest a follow-up).
    Q_PROPERTY(QVariantList quickActions READ quickActionRows CONSTANT)

public:
    using ScreenCapture = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    explicit AskLiveSectionModel(QObject* parent = nullptr);
    ~AskLiveSectionModel() override;

    void classBegin() override {}
    void componentComplete() override;

    [[nodiscard]] QObject* recorderObject() const { return recorderObject_; }
    void setRecorderObject(QObject* recorder);
    // Tests and previews: the meeting the section reads.
    void setMeetingSource(LiveMeetingSource* source);
    [[nodiscard]] QObject* layout() const { return layout_; }
    void setLayout(QObject* layout);
    [[nodiscard]] QObject* assistObject() const;
    void setAssistObject(QObject* assist);
    [[nodiscard]] velto::ask::AskDockStore* store() const;
    void setStore(velto::ask::AskDockStore* store);
    [[nodiscard]] bool focusOnAppear() const { return focusOnAppear_; }
    void setFocusOnAppear(bool on);
    // Tests give their own; unset, the Ask environment's.
    void setClient(api::VeltoClient* client) { client_ = client; }
    void setScreenCapture(ScreenCapture capture) { capture_ = std::move(capture); }
    void setOpenMainWindow(std::function<void()> open) { openMainWindow_ = std::move(open); }

    [[nodiscard]] velto::ask::AskSession* session() const;
    [[nodiscard]] bool hasSession() const { return session() != nullptr; }
    [[nodiscard]] bool hasConversation() const;
    [[nodiscard]] bool canAsk() const;
    [[nodiscard]] QString draft() const;
    void setDraft(const QString& draft);
    [[nodiscard]] bool includesScreen() const;
    void setIncludesScreen(bool on);
    [[nodiscard]] bool preparing() const { return preparing_; }
    [[nodiscard]] QString attachmentError() const { return attachmentError_.value_or(QString()); }
    [[nodiscard]] bool screenOmitted() const { return screenOmitted_; }
    [[nodiscard]] QVariantMap statusLine() const;
    [[nodiscard]] int focusRequest() const { return focusRequest_; }
    [[nodiscard]] bool showsEvidence() const { return showsEvidence_; }
    void setShowsEvidence(bool on);
    [[nodiscard]] static QVariantList quickActionRows();

    // The start for the current meeting id (run by componentComplete and on every new id).
    Q_INVOKABLE void start();
    // Takes up the panel's quick-answer request for the live meeting: true when it ran it.
    Q_INVOKABLE bool consumeQuickAnswerRequest();
    void runQuickAction(const QString& question, api::AskMeetingContext::Intent intent);
    Q_INVOKABLE void runQuickAction(const QString& question, int intent);
    // Return in the editor, or the tools' send button: stops an answer, else sends the draft.
    Q_INVOKABLE void sendOrStop();
    // The conversation view's retry.
    Q_INVOKABLE void retryQuestion(const QString& question);
    // The conversation view's open action: the main window opens the cited source.
    void openCitation(const api::AskCitation& citation);
    // The same from the view: {kind ("noteOverview", "noteItem", "transcript"), meetingId, segmentId
    // ("" for none), startMs (-1 for none), number, meetingTitle, meetingUntitled, text}.
    Q_INVOKABLE void openCitationObject(const QVariantMap& citation);
    // The two checks handed to AskSession::send.
    QCoro::Task<std::optional<QString>> checkQuickActionBeforeSending(QString liveMeetingId);
    static QCoro::Task<std::optional<QString>> checkBeforeSending(accounts::AssistSettings& settings,
                                                                  velto::ask::AskSession& session,
                                                                  std::optional<QString> meetingId);

    // How many question tasks (quick actions, composer questions, retries) were started.
    [[nodiscard]] int questionsStarted() const { return questionsStarted_; }

signals:
    void sourcesChanged();
    void changed();
    void includesScreenChanged();
    void preparingChanged();
    void statusChanged();
    void focusRequestChanged();
    void showsEvidenceChanged();

private slots:
    void followQuickAnswerRequest();

private:
    friend class AskLiveSectionSample;
    struct Road;
    void useSource(LiveMeetingSource* source);
    static QCoro::Task<void> startFor(QPointer<AskLiveSectionModel> self, core::Generation::Token token);
    static QCoro::Task<void> quickAction(std::shared_ptr<Road> road, QString question, api::AskMeetingContext::Intent intent);
    static QCoro::Task<void> sendComposerQuestion(std::shared_ptr<Road> road, QString question);
    static QCoro::Task<void> retry(std::shared_ptr<Road> road, QString question);
    [[nodiscard]] std::shared_ptr<Road> road(velto::ask::AskSession* session) const;
    [[nodiscard]] accounts::AssistSettings* assist() const;
    [[nodiscard]] api::VeltoClient* client() const;
    [[nodiscard]] std::optional<QUuid> meetingId() const;
    [[nodiscard]] std::optional<QString> liveId() const;
    void watchSession();
    void meetingChanged();
    void setPreparing(bool on);
    void setStatus(std::optional<QString> error, bool omitted);
    void setAttachmentError(std::optional<QString> error);
    void setScreenOmitted(bool omitted);

    QPointer<QObject> recorderObject_;
    std::shared_ptr<LiveMeetingSource> ownSource_;
    QPointer<LiveMeetingSource> source_;
    QPointer<QObject> layout_;
    QMetaObject::Connection layoutWatch_;
    QPointer<accounts::AssistSettings> assist_;
    QPointer<velto::ask::AskDockStore> store_;
    QList<QMetaObject::Connection> sourceWatches_;
    QList<QMetaObject::Connection> sessionWatches_;
    QPointer<velto::ask::AskSession> watchedSession_;
    api::VeltoClient* client_ = nullptr;
    ScreenCapture capture_;
    std::function<void()> openMainWindow_;
    bool focusOnAppear_ = false;
    bool complete_ = false;
    std::optional<QUuid> startedFor_;
    bool started_ = false;
    core::Generation starts_;
    bool preparing_ = false;
    std::optional<QString> attachmentError_;
    bool screenOmitted_ = false;
    int focusRequest_ = 0;
    bool showsEvidence_ = false;
    int questionsStarted_ = 0;
};

}  // namespace velto::ask::views
