#pragma once
// The page of one meeting that the service holds for the workspace (recorded here, on another
// device or by a colleague), keyed by the meeting's id: its header (kind, time, the editable title,
// who recorded it, topics, the offline and notice lines), the allowed actions (the latest copy's
// action map, read-only while offline), and the notes area (progress, the problem with its retry,
// the notes tab or the transcript tab).
//
// While the page is shown it loads the meeting, its note, notebook and transcript; when the
// service is still writing the notes it follows that: the meeting once a second for at most ten
// minutes, the streamed preview of the notes, the draft note while the service checks it, and one
// reload at the end. Leaving the page stops the following and the preview stream and drops their
// answers; a retry runs to its end. Loads are numbered and only the newest one's answers are
// applied, so an older answer never replaces a newer one. The page's end ends every load still
// under way (their requests are cancelled); the actions a person started (a rename, a link
// copied, a delete) run to their end. Main thread only.
#include "accounts/MeetingAccess.h"
#include "api/RequestCancel.h"
#include "api/WorkspaceRecords.h"
#include "core/Generation.h"
#include "store/model/MeetingNote.h"
#include "ui/meeting/HomeCard.h"
#include "ui/workspace/WorkspaceMeetingLayout.h"
#include "api/ShareRecords.h"
#include "ui/workspace/WorkspaceFilingModel.h"
#include "workspace/WorkspaceMeetingService.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace velto::core {
class Clock;
}
namespace velto::api {
class VeltoClient;
}
namespace velto::folders {
class WorkspaceMeetings;
class FolderStore;
}
namespace velto::notes::templates {
class TemplateStore;
}
namespace velto::platform::network {
class Connectivity;
}
namespace velto::ui::shell {
class AppRouter;
}
namespace velto::ui::kit {
class TextClipboard;
}

namespace velto::ui::workspace {

// What the page reaches; every pointer may be none (no templates: no template titles; no
// connectivity: online; no clock: the system's).
struct WorkspaceMeetingServices {
    std::shared_ptr<api::VeltoClient> client;
    // The signed-in user's id; none when there is no account state.
    std::function<std::optional<QString>()> userId;
    folders::WorkspaceMeetings* meetings = nullptr;
    notes::templates::TemplateStore* templates = nullptr;
    platform::network::Connectivity* connectivity = nullptr;
    core::Clock* clock = nullptr;
    ui::shell::AppRouter* router = nullptr;
    // The filing sheet's folder store (none: no series is followed and nothing reloads after the
    // sheet) and the clipboard of the link copies (none: the desktop's).
    folders::FolderStore* folders = nullptr;
    ui::kit::TextClipboard* clipboard = nullptr;
};

class WorkspaceMeetingPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the workspace environment makes a page's model")
    Q_PROPERTY(QString meetingId READ meetingId CONSTANT)
    // The header.
    Q_PROPERTY(bool isVoiceNote READ isVoiceNote CONSTANT)
    Q_PROPERTY(QString kindLabel READ kindLabel CONSTANT)
    Q_PROPERTY(QString kindIcon READ kindIcon CONSTANT)
    Q_PROPERTY(bool inPerson READ inPerson CONSTANT)
    Q_PROPERTY(QString timeLine READ timeLine CONSTANT)
    Q_PROPERTY(QString displayedTitle READ displayedTitle NOTIFY titleChanged)
    Q_PROPERTY(QString editorName READ editorName NOTIFY titleChanged)
    Q_PROPERTY(bool canRename READ canRename NOTIFY actionsChanged)
    Q_PROPERTY(QVariantMap effectiveActions READ effectiveActionsMap NOTIFY actionsChanged)
    Q_PROPERTY(bool isOwnMeeting READ isOwnMeeting CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QString topics READ topics CONSTANT)
    Q_PROPERTY(QString topicsAccessibleName READ topicsAccessibleName CONSTANT)
    Q_PROPERTY(bool online READ online NOTIFY actionsChanged)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    // The notes area: "problem", "loading", "transcript" or "notes".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    // Above the notes tab: "writing", "checking" or "".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool writingNotes READ writingNotes NOTIFY changed)
    Q_PROPERTY(bool checkingNotes READ checkingNotes NOTIFY changed)
    // The notes tab's blocks: {kind, title, text, rows: [{id, text, completed, detail}],
    // chip: {id, name, icon, color, slug, deleted}, preview: {overview, lines: [{text, heading}]}}.
    Q_PROPERTY(QVariantList noteBlocks READ noteBlocks NOTIFY changed)
    // The transcript tab's passages: {speaker, time, text, isMe, startsTurn, endsTurn, topInset}.
    Q_PROPERTY(QVariantList passages READ passageList NOTIFY linesChanged)
    Q_PROPERTY(bool nothingTranscribed READ nothingTranscribed NOTIFY linesChanged)
    // The passage that the page was opened at (a cited line), shown and marked; -1 for none.
    Q_PROPERTY(int landedPassage READ landedPassage NOTIFY linesChanged)
    // The title row's menus: the share menu (its label, the running copy, the active links of the
    // manage row) and the more menu (folders, delete); the sheets and the dialog they present.
    Q_PROPERTY(bool showsShareMenu READ showsShareMenu NOTIFY actionsChanged)
    Q_PROPERTY(bool showsMoreMenu READ showsMoreMenu NOTIFY actionsChanged)
    Q_PROPERTY(bool showsFolders READ showsFolders NOTIFY actionsChanged)
    Q_PROPERTY(bool showsDelete READ showsDelete NOTIFY actionsChanged)
    Q_PROPERTY(QString shareMenuLabel READ shareMenuLabel NOTIFY shareChanged)
    Q_PROPERTY(QString shareMenuSymbol READ shareMenuSymbol NOTIFY shareChanged)
    Q_PROPERTY(bool copyingLink READ copyingLink NOTIFY shareChanged)
    Q_PROPERTY(bool linkCopied READ linkCopied NOTIFY shareChanged)
    Q_PROPERTY(int activeLinkCount READ activeLinkCount NOTIFY shareChanged)
    Q_PROPERTY(bool managingLinks READ managingLinks WRITE setManagingLinks NOTIFY presentationChanged)
    Q_PROPERTY(bool filing READ filing WRITE setFiling NOTIFY presentationChanged)
    Q_PROPERTY(velto::ui::workspace::WorkspaceFilingModel* filingSheet READ filingSheet NOTIFY presentationChanged)
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete WRITE setConfirmsDelete NOTIFY presentationChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY titleChanged)

public:
    WorkspaceMeetingPageModel(WorkspaceMeetingServices services, QString meetingId, QObject* parent = nullptr);
    ~WorkspaceMeetingPageModel() override;

    static constexpr std::chrono::milliseconds pollInterval{1000};
    static constexpr int writingDeadlineSeconds = 600;

    [[nodiscard]] const WorkspaceMeetingServices& services() const { return services_; }
    [[nodiscard]] QString meetingId() const { return meetingId_; }
    // The route's meeting, as the workspace's list held it when the page was made; never replaced.
    [[nodiscard]] const api::WorkspaceMeeting& meeting() const { return meeting_; }

    [[nodiscard]] bool isVoiceNote() const;
    [[nodiscard]] QString kindLabel() const;
    [[nodiscard]] QString kindIcon() const;
    [[nodiscard]] bool inPerson() const { return meeting_.inPerson; }
    [[nodiscard]] ui::meeting::MeetingCard homeCard() const;
    [[nodiscard]] QString timeLine() const;
    [[nodiscard]] QString displayedTitle() const;
    [[nodiscard]] QString editorName() const;
    [[nodiscard]] const std::optional<QString>& renamedTo() const { return renamedTo_; }
    [[nodiscard]] bool isOwnMeeting() const;
    // The latest copy's action map (else the meeting's), read-only while offline.
    [[nodiscard]] accounts::ActionMap effectiveActions() const;
    [[nodiscard]] QVariantMap effectiveActionsMap() const;
    // The key is in the effective map and available.
    Q_INVOKABLE bool allows(const QString& action) const;
    [[nodiscard]] bool canRename() const { return allows(QStringLiteral("rename")); }
    [[nodiscard]] QString detail() const;
    [[nodiscard]] QString topics() const;
    [[nodiscard]] QString topicsAccessibleName() const;
    [[nodiscard]] bool online() const;
    [[nodiscard]] const std::optional<QString>& notice() const { return notice_; }
    [[nodiscard]] QString noticeText() const { return notice_.value_or(QString()); }
    // The failure text of the last action (the header's notice line); none clears it.
    void setNotice(std::optional<QString> notice);

    [[nodiscard]] int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    [[nodiscard]] QString area() const;
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }
    [[nodiscard]] QString status() const;
    [[nodiscard]] bool writingNotes() const { return writingNotes_; }
    [[nodiscard]] bool checkingNotes() const { return checkingNotes_; }
    [[nodiscard]] const std::optional<store::model::MeetingNote>& note() const { return note_; }
    [[nodiscard]] const std::optional<QString>& notebook() const { return notebook_; }
    [[nodiscard]] const std::optional<QString>& notebookProblem() const { return notebookProblem_; }
    [[nodiscard]] const std::optional<std::vector<api::WorkspaceTranscriptLine>>& lines() const { return lines_; }
    [[nodiscard]] const std::optional<api::NotePreview>& preview() const { return preview_; }
    [[nodiscard]] const std::optional<accounts::ActionMap>& serverActions() const { return serverActions_; }
    // The kind sections' titles, looked up once when the page was made.
    [[nodiscard]] const std::vector<notes::review::KindSection>& sections() const { return sections_; }
    // How many previews were stored (an equal one is not).
    [[nodiscard]] int previewsStored() const { return previewsStored_; }
    [[nodiscard]] std::vector<WorkspaceNoteBlock> blocks() const;
    [[nodiscard]] QVariantList noteBlocks() const;
    [[nodiscard]] const std::vector<TranscriptPassageRow>& passages() const { return passages_; }
    [[nodiscard]] QVariantList passageList() const;
    [[nodiscard]] bool nothingTranscribed() const { return lines_ && lines_->empty(); }
    // Where the page lands once it has loaded: kind "transcript" opens the transcript tab at the
    // passage of the line `reference` (the service's identifier); "note" keeps the notes tab.
    void landOn(const QString& kind, const QString& reference);
    [[nodiscard]] int landedPassage() const;
    Q_INVOKABLE bool containsArabicScript(const QString& text) const { return workspace::containsArabicScript(text); }

    // The page came on screen: loads it (and follows note writing). Left it: that stops, and
    // answers still under way change nothing.
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    [[nodiscard]] bool shown() const { return shown_; }
    // The problem view's retry: a load not tied to the page being shown.
    Q_INVOKABLE void retry();
    // The title row's save: renames on the service; titleSaved or titleSaveFailed follow.
    Q_INVOKABLE void saveTitle(const QString& name);

    // What show, retry and saveTitle start (tests await them); loadPage shows the page first.
    QCoro::Task<void> loadPage();
    QCoro::Task<void> load(bool writing);
    QCoro::Task<void> rename(QString name);

    // ---- The title row's actions (WorkspaceMeetingActions.cpp)
    [[nodiscard]] bool showsShareMenu() const { return allows(QStringLiteral("share")); }
    [[nodiscard]] bool showsFolders() const { return allows(QStringLiteral("file")); }
    [[nodiscard]] bool showsDelete() const { return allows(QStringLiteral("delete")); }
    [[nodiscard]] bool showsMoreMenu() const { return showsFolders() || showsDelete(); }
    [[nodiscard]] QString shareMenuLabel() const;
    [[nodiscard]] QString shareMenuSymbol() const;
    [[nodiscard]] bool copyingLink() const { return copyingLink_; }
    [[nodiscard]] bool linkCopied() const { return linkCopied_; }
    [[nodiscard]] const std::vector<api::MeetingShareLink>& shareLinks() const { return shareLinks_; }
    // The links whose status is "active", of any scope and whatever their expiry.
    [[nodiscard]] int activeLinkCount() const;
    [[nodiscard]] bool managingLinks() const { return managingLinks_; }
    // Closing the link sheet reads the links again.
    void setManagingLinks(bool value);
    [[nodiscard]] bool filing() const { return filing_; }
    // Opening makes the sheet's model afresh for this showing.
    void setFiling(bool value);
    [[nodiscard]] WorkspaceFilingModel* filingSheet() const { return filingSheet_; }
    [[nodiscard]] bool confirmsDelete() const { return confirmsDelete_; }
    void setConfirmsDelete(bool value);
    [[nodiscard]] QString deleteTitle() const;
    // The share menu's copy items: 0 the notes, 1 the transcript, 2 both.
    Q_INVOKABLE void copyShareLink(int scope);
    // The delete dialog's confirm button.
    Q_INVOKABLE void confirmDelete();
    // What the menus start (tests await them). loadShareLinks with a showing drops an answer that
    // comes after the page left.
    QCoro::Task<void> loadShareLinks(std::optional<core::Generation::Token> showing = std::nullopt);
    QCoro::Task<void> copyLink(api::MeetingShareLink::Scope scope);
    QCoro::Task<void> deleteMeeting();
    // A preview from the stream: kept only while writing and not checking, and when it differs.
    void applyPreview(const api::NotePreview& preview);

signals:
    void changed();
    void linesChanged();
    void titleChanged();
    void actionsChanged();
    void noticeChanged();
    void selectedTabChanged();
    void titleSaved();
    void titleSaveFailed(const QString& message);
    void shareChanged();
    void presentationChanged();

private:
    // The page's show that a task belongs to; none for a retry.
    using Showing = std::optional<core::Generation::Token>;
    QCoro::Task<void> runLoadPage(Showing showing);
    QCoro::Task<void> runLoad(bool writing, Showing showing);
    QCoro::Task<void> loadNotebook(uint64_t load, Showing showing, std::shared_ptr<bool> cancelled);
    QCoro::Task<void> followNoteWriting(api::WorkspaceMeeting fresh, core::Generation::Token showing);
    QCoro::Task<void> streamPreview(velto::workspace::WorkspaceMeetingService service, std::shared_ptr<api::RequestCancel> stop,
                                    core::Generation::Token showing);
    [[nodiscard]] bool stillShowing(const Showing& showing) const;
    void setLines(std::vector<api::WorkspaceTranscriptLine> lines);
    [[nodiscard]] std::optional<std::vector<QString>> templateTitles() const;
    [[nodiscard]] core::Clock& clock() const;
    QCoro::Task<void> resetLinkCopied(core::Generation::Token reset);
    [[nodiscard]] ui::kit::TextClipboard& clipboard() const;

    WorkspaceMeetingServices services_;
    // The service calls, over services_.client.
    velto::workspace::WorkspaceMeetingService service_;
    QString meetingId_;
    api::WorkspaceMeeting meeting_;

    int selectedTab_ = 0;
    std::optional<store::model::MeetingNote> note_;
    std::optional<QString> notebook_;
    std::optional<QString> notebookProblem_;
    std::optional<std::vector<api::WorkspaceTranscriptLine>> lines_;
    std::optional<QString> problem_;
    std::optional<accounts::ActionMap> serverActions_;
    std::optional<QString> renamedTo_;
    std::optional<QString> notice_;
    bool checkingNotes_ = false;
    bool writingNotes_ = false;
    std::optional<api::NotePreview> preview_;
    int previewsStored_ = 0;
    std::vector<TranscriptPassageRow> passages_;
    std::optional<std::pair<QString, QString>> landing_;  // kind, reference
    const std::vector<notes::review::KindSection> sections_ = workspaceKindSections();

    bool shown_ = false;
    core::Generation showing_;   // advanced at each show and hide
    core::Generation loads_;     // one number per load; only the newest applies
    std::shared_ptr<api::RequestCancel> previewStop_;
    // Every load's request follows it: cancelled when the page goes.
    const std::shared_ptr<api::RequestCancel> loadsStop_ = std::make_shared<api::RequestCancel>();

    std::vector<api::MeetingShareLink> shareLinks_;
    bool copyingLink_ = false;
    bool linkCopied_ = false;
    core::Generation copiedReset_;  // the copied mark's reset: only the newest one clears it
    bool managingLinks_ = false;
    bool filing_ = false;
    bool confirmsDelete_ = false;
    QPointer<WorkspaceFilingModel> filingSheet_;
};

// Where the workspace meeting route's page finds its model: the application installs a factory
// that builds the page's model for a meeting id; previews and view tests hand theirs to the page.
class WorkspaceEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<WorkspaceMeetingPageModel*(const QString& meetingId, QObject* parent)>;
    static WorkspaceEnvironment* create(QQmlEngine*, QJSEngine*);
    static WorkspaceEnvironment& shared();
    void setFactory(Factory factory) { factory_ = std::move(factory); }
    // The route's page model ({kind, id}), owned by `parent`; null without a factory or an id.
    Q_INVOKABLE velto::ui::workspace::WorkspaceMeetingPageModel* open(const QVariantMap& route, QObject* parent);

private:
    explicit WorkspaceEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    Factory factory_;
};

}  // namespace velto::ui::workspace
