#pragma once
// AskChatSurfaceModel: the main window's Ask chat surface, one per window. It always shows the dock
// store's pinned session in the dock's presentation (a collapsed pill, a floating card, or the
// chat section's page) and keeps what the surface shows around it: the history popover with the
// account's stored chats, the evidence popovers of the conversation, the composer's focus,
// selection and the draft kept while no session is pinned, and whether the workspace has meetings
// at all (for the empty state's introduction).
//
// The account task runs for every new account key (the library's organisation id, "|", its owner
// id): it empties the history, pins the all-meetings session when none is pinned, asks the service
// whether the workspace holds a meeting (unless the policy blocks cloud meetings) and loads the
// stored chats. Answers count only while the account is the one remembered when they were asked
// for, and inside the account task only while no newer account task started.
//
// History loads are guarded per account: a load (or chat fetch) running for the same account makes
// a new one return at once; one running for another account makes it wait for that one's end.
//
// What the shell does (expanding to the page, returning to the content, opening a cited source) it
// asks for through signals. Everything else it reads from the Ask environment unless a test sets
// its own. Main thread only.
#include "accounts/AssistSettings.h"
#include "api/AskRecords.h"
#include "ask/AskDockStore.h"
#include "ask/AskSession.h"
#include "core/Clock.h"
#include "core/Generation.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::folders {
class FolderStore;
class WorkspaceMeetings;
}

namespace velto::ask::views {

class LiveMeetingSource;

// The label a stored chat opens under, from its scope: the all-meetings text, the one folder's
// name, the one local meeting's title, else the selected-meetings text.
[[nodiscard]] QString storedChatLabel(const api::AskScope& scope, const folders::FolderStore* folders,
                                      const store::MeetingLibrary* library);

class AskChatSurfaceModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The Ask dock store; the Ask environment's when unset.
    Q_PROPERTY(velto::ask::AskDockStore* store READ store WRITE setStore NOTIFY sourcesChanged)
    // "collapsed", "floating" or "page" (the dock store's; "collapsed" without a store).
    Q_PROPERTY(QString presentation READ presentationText NOTIFY presentationChanged)
    Q_PROPERTY(velto::ask::AskSession* pinned READ pinned NOTIFY pinnedChanged)
    // null until the service answered, else whether the workspace holds a meeting.
    Q_PROPERTY(QVariant cloudHasMeetings READ cloudHasMeetingsValue NOTIFY meetingsChanged)
    Q_PROPERTY(bool showsHistory READ showsHistory WRITE setShowsHistory NOTIFY showsHistoryChanged)
    // The evidence binding: closing records evidenceDismissedAt.
    Q_PROPERTY(bool showsEvidence READ showsEvidence WRITE setShowsEvidence NOTIFY showsEvidenceChanged)
    Q_PROPERTY(int historyCount READ historyCount NOTIFY historyChanged)
    Q_PROPERTY(QString historyError READ historyErrorText NOTIFY historyChanged)
    Q_PROPERTY(bool hasHistoryError READ hasHistoryError NOTIFY historyChanged)
    Q_PROPERTY(bool loadingHistory READ loadingHistory NOTIFY loadingHistoryChanged)
    Q_PROPERTY(int selectionLocation READ selectionLocation WRITE setSelectionLocation NOTIFY selectionChanged)
    Q_PROPERTY(int selectionLength READ selectionLength WRITE setSelectionLength NOTIFY selectionChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(int focusRequests READ focusRequests NOTIFY focusRequestsChanged)
    // The pinned session's draft, or the draft kept while none is pinned.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY composerChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY composerChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY composerChanged)
    Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY conversationChanged)
    Q_PROPERTY(bool asking READ asking NOTIFY conversationChanged)
    Q_PROPERTY(bool hasMeetings READ hasMeetings NOTIFY meetingsChanged)

public:
    enum class Presentation { collapsed, floating, page };
    using Ids = std::pair<std::optional<QString>, std::optional<QString>>;  // organisation, owner

    explicit AskChatSurfaceModel(QObject* parent = nullptr);
    ~AskChatSurfaceModel() override;

    void classBegin() override {}
    void componentComplete() override;

    // Tests set their own; unset, the Ask environment's.
    void setLibrary(store::MeetingLibrary* library);
    void setFolders(folders::FolderStore* folders);
    void setWorkspaceMeetings(folders::WorkspaceMeetings* meetings);
    void setClient(api::VeltoClient* client) { client_ = client; }
    void setAssist(accounts::AssistSettings* assist) { assist_ = assist; }
    void setMeetingSource(LiveMeetingSource* source);
    void setClock(core::Clock* clock) { clock_ = clock; }

    [[nodiscard]] velto::ask::AskDockStore* store() const;
    void setStore(velto::ask::AskDockStore* store);
    [[nodiscard]] Presentation presentation() const;
    [[nodiscard]] QString presentationText() const;
    [[nodiscard]] velto::ask::AskSession* pinned() const;
    [[nodiscard]] const std::optional<bool>& cloudHasMeetings() const { return cloudHasMeetings_; }
    [[nodiscard]] QVariant cloudHasMeetingsValue() const { return cloudHasMeetings_ ? QVariant(*cloudHasMeetings_) : QVariant(); }
    [[nodiscard]] bool showsHistory() const { return showsHistory_; }
    void setShowsHistory(bool on);
    [[nodiscard]] bool showsEvidence() const { return showsEvidence_; }
    void setShowsEvidence(bool on);
    // Seconds of monotonic time when an evidence popover was last closed; 0 before.
    [[nodiscard]] double evidenceDismissedAt() const { return evidenceDismissedAt_; }
    [[nodiscard]] const std::vector<api::AskChat>& history() const { return history_; }
    [[nodiscard]] int historyCount() const { return int(history_.size()); }
    [[nodiscard]] const std::optional<QString>& historyError() const { return historyError_; }
    [[nodiscard]] QString historyErrorText() const { return historyError_.value_or(QString()); }
    [[nodiscard]] bool hasHistoryError() const { return historyError_.has_value(); }
    [[nodiscard]] bool loadingHistory() const { return !running_.empty(); }
    [[nodiscard]] int selectionLocation() const { return selectionLocation_; }
    void setSelectionLocation(int location);
    [[nodiscard]] int selectionLength() const { return selectionLength_; }
    void setSelectionLength(int length);
    [[nodiscard]] const QString& fallbackDraft() const { return fallbackDraft_; }
    [[nodiscard]] bool focused() const { return focused_; }
    void setFocused(bool on);
    [[nodiscard]] int focusRequests() const { return focusRequests_; }
    [[nodiscard]] QString draft() const;
    void setDraft(const QString& draft);
    [[nodiscard]] QString placeholder() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool hasConversation() const;
    [[nodiscard]] bool asking() const;
    [[nodiscard]] bool hasMeetings() const;
    [[nodiscard]] QString accountKey() const;
    [[nodiscard]] Ids ids() const;
    [[nodiscard]] store::MeetingLibrary* library() const;
    [[nodiscard]] folders::FolderStore* folders() const;
    // How many questions this surface started.
    [[nodiscard]] int questionsStarted() const { return questionsStarted_; }

    // The conversation area's height outside the page for a surface this high: 0 collapsed, -1
    // (its natural height) without a conversation, else the height minus 200 within 100…350.
    Q_INVOKABLE qreal conversationHeight(qreal surfaceHeight) const;

    // ---- The user's actions ----
    // Return in the editor, the tools' send button: floats a collapsed surface, stops an answer,
    // else asks the draft (or only focuses the composer when there is nothing to send).
    Q_INVOKABLE void submit();
    // The conversation's retry of a question.
    Q_INVOKABLE void retry(const QString& question);
    // The click on the collapsed pill.
    Q_INVOKABLE void openPill();
    // The header's buttons.
    Q_INVOKABLE void toggleHistory();
    Q_INVOKABLE void newChat();
    Q_INVOKABLE void expandOrReturn();
    Q_INVOKABLE void collapse();
    // The empty state: an introduction only fills the composer; a suggestion asks at once.
    Q_INVOKABLE void fillIntroduction(const QString& promptKey);
    Q_INVOKABLE void askSuggestion(const QString& questionKey);
    // The composer: a click in the window outside the surface; the text view took the keyboard.
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void activate();
    // The Escape key; true when it closed or left something.
    Q_INVOKABLE bool escape();
    // The conversation's open action for a citation (AskConversationView's citation object).
    Q_INVOKABLE void openCitation(const QVariantMap& citation);
    // The history list's rows: a session of this run, a stored chat fetched and opened.
    Q_INVOKABLE void openSession(const QString& sessionId);
    Q_INVOKABLE void openStoredChat(const QString& chatId);
    // The history load of the history button (not tied to the surface).
    void loadHistory();

signals:
    void sourcesChanged();
    void presentationChanged();
    void pinnedChanged();
    void showsHistoryChanged();
    void showsEvidenceChanged();
    void historyChanged();
    void loadingHistoryChanged();
    void selectionChanged();
    void focusedChanged();
    void focusRequestsChanged();
    void composerChanged();
    void conversationChanged();
    void meetingsChanged();
    // A history load or chat fetch ended.
    void historyLoadEnded();
    // What the shell does.
    void expandRequested();
    void returnToContentRequested();
    // kind "noteOverview", "noteItem" or "transcript"; segmentId "" for none; the pinned session's
    // id; where the cited line starts (ms from the meeting's start), -1 for none.
    void openCitedRequested(const QString& kind, const QString& meetingId, const QString& segmentId,
                            const QString& sessionId, double startMs);

private:
    friend class AskChatSurfaceSample;
    void watchStore();
    void watchPinned();
    void watchLibrary();
    void followAccount();
    void followPresentation();
    void followPinned();
    void setPresentation(Presentation presentation);
    void requestFocus();
    void setCloudHasMeetings(std::optional<bool> value);
    void setHistory(std::vector<api::AskChat> history);
    void setHistoryError(std::optional<QString> error);
    void setShowsEvidenceDirectly(bool on);
    void setSelection(int location, int length);
    void setFallbackDraft(const QString& draft);
    void beginLoad(const QString& key);
    void endLoad(const QString& key);
    [[nodiscard]] bool loadingFor(const QString& key) const;
    [[nodiscard]] accounts::AssistSettings* assist() const;
    [[nodiscard]] api::VeltoClient* client() const;
    [[nodiscard]] folders::WorkspaceMeetings* workspaceMeetings() const;
    [[nodiscard]] std::optional<QString> liveCloudMeetingId() const;
    [[nodiscard]] core::Clock& clock() const { return clock_ ? *clock_ : core::Clock::system(); }
    void ask(velto::ask::AskSession* session, const QString& text, std::optional<api::AskMeetingContext> context);

    static QCoro::Task<void> accountTask(QPointer<AskChatSurfaceModel> self, core::Generation::Token token);
    // token: the account task's, when it runs the load.
    static QCoro::Task<void> historyLoad(QPointer<AskChatSurfaceModel> self, std::optional<core::Generation::Token> token);
    static QCoro::Task<void> fetchChat(QPointer<AskChatSurfaceModel> self, QString chatId);
    static QCoro::Task<void> asking(QPointer<velto::ask::AskSession> session, QString text,
                                    std::optional<api::AskMeetingContext> context,
                                    QPointer<accounts::AssistSettings> assist, api::VeltoClient* client,
                                    std::optional<QString> liveId);

    QPointer<velto::ask::AskDockStore> store_;
    QPointer<velto::ask::AskDockStore> watchedStore_;
    QList<QMetaObject::Connection> storeWatches_;
    QPointer<velto::ask::AskSession> watchedPinned_;
    QList<QMetaObject::Connection> pinnedWatches_;
    QPointer<store::MeetingLibrary> library_;
    QPointer<store::MeetingLibrary> watchedLibrary_;
    QList<QMetaObject::Connection> libraryWatches_;
    QPointer<folders::FolderStore> folders_;
    QPointer<folders::WorkspaceMeetings> workspaceMeetings_;
    QPointer<folders::WorkspaceMeetings> watchedWorkspace_;
    QMetaObject::Connection workspaceWatch_;
    api::VeltoClient* client_ = nullptr;
    QPointer<accounts::AssistSettings> assist_;
    QPointer<LiveMeetingSource> meetingSource_;
    std::unique_ptr<LiveMeetingSource> ownSource_;
    core::Clock* clock_ = nullptr;

    bool complete_ = false;
    std::optional<QString> accountKey_;
    core::Generation accountTasks_;
    Presentation lastPresentation_ = Presentation::collapsed;
    std::optional<QString> lastPinnedId_;
    bool pinnedSeen_ = false;

    std::optional<bool> cloudHasMeetings_;
    bool showsHistory_ = false;
    bool showsEvidence_ = false;
    double evidenceDismissedAt_ = 0;
    bool evidenceDismissed_ = false;
    std::vector<api::AskChat> history_;
    std::optional<QString> historyError_;
    // The account key of every history load and chat fetch under way.
    std::vector<QString> running_;
    int selectionLocation_ = 0;
    int selectionLength_ = 0;
    QString fallbackDraft_;
    bool focused_ = false;
    int focusRequests_ = 0;
    int questionsStarted_ = 0;
};

}  // namespace velto::ask::views
