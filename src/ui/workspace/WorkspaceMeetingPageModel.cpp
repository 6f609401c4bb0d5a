#include "ui/workspace/WorkspaceMeetingPageModel.h"

#include "api/APIError.h"
#include "core/AppStrings.h"
#include "core/Clock.h"
#include "core/Strings.h"
#include "folders/WorkspaceMeetings.h"
#include "notes/review/NoteLayout.h"
#include "notes/templates/TemplateStore.h"
#include "platform/network/Connectivity.h"
#include "ui/workspace/WorkspaceTaskSupport.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcWorkspaceMeeting, "velto.workspace.meeting")

namespace velto::ui::workspace {

using store::model::MeetingNote;

namespace {

bool isNotFound(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& e) {
        return e.kind() == api::APIError::Kind::notFound;
    } catch (...) {
        return false;
    }
}

// The notes are being written: the notes stage exists and runs.
bool isWriting(const api::WorkspaceMeeting& meeting) {
    const auto* stage = meeting.stage();
    return stage && stage->status == api::MeetingStage::Status::running;
}

bool isCheckingDraft(const api::WorkspaceMeeting& meeting) {
    const auto* stage = meeting.stage();
    return stage && stage->isWritingDraft();
}

QVariantMap rowMap(const NoteItemRow& row) {
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("text"), row.text},
            {QStringLiteral("completed"), row.completed},
            {QStringLiteral("detail"), row.detail}};
}

QString blockKindName(WorkspaceNoteBlock::Kind kind) {
    using K = WorkspaceNoteBlock::Kind;
    switch (kind) {
    case K::notebookWarning: return QStringLiteral("notebookWarning");
    case K::notebook: return QStringLiteral("notebook");
    case K::preview: return QStringLiteral("preview");
    case K::summary: return QStringLiteral("summary");
    case K::addedNotes: return QStringLiteral("addedNotes");
    case K::templateChip: return QStringLiteral("templateChip");
    case K::section: return QStringLiteral("section");
    case K::actionItems: return QStringLiteral("actionItems");
    case K::noNotes: return QStringLiteral("noNotes");
    }
    return {};
}

QVariantMap blockMap(const WorkspaceNoteBlock& block) {
    QVariantList rows;
    for (const auto& row : block.rows) rows << rowMap(row);
    QVariantMap map{{QStringLiteral("kind"), blockKindName(block.kind)},
                    {QStringLiteral("title"), block.title},
                    {QStringLiteral("text"), block.text},
                    {QStringLiteral("rows"), rows}};
    if (block.chip) {
        const auto& t = *block.chip;
        map.insert(QStringLiteral("chip"), QVariantMap{{QStringLiteral("id"), t.id},
                                                       {QStringLiteral("name"), t.name},
                                                       {QStringLiteral("icon"), t.icon},
                                                       {QStringLiteral("color"), t.color},
                                                       {QStringLiteral("slug"), t.slug.value_or(QString())},
                                                       {QStringLiteral("deleted"), t.deleted}});
    }
    if (block.preview) {
        QVariantList lines;
        for (const auto& line : notes::review::previewLines(*block.preview))
            lines << QVariantMap{{QStringLiteral("text"), line.text}, {QStringLiteral("heading"), line.heading.value_or(QString())}};
        map.insert(QStringLiteral("preview"),
                   QVariantMap{{QStringLiteral("overview"), block.preview->overview}, {QStringLiteral("lines"), lines}});
    }
    return map;
}

}  // namespace

WorkspaceMeetingPageModel::WorkspaceMeetingPageModel(WorkspaceMeetingServices services, QString meetingId, QObject* parent)
    : QObject(parent), services_(std::move(services)), service_(services_.client), meetingId_(std::move(meetingId)) {
    if (services_.meetings)
        if (auto held = services_.meetings->meeting(meetingId_)) meeting_ = std::move(*held);
    if (meeting_.id.isEmpty()) meeting_.id = meetingId_;
    if (services_.connectivity)
        connect(services_.connectivity, &platform::network::Connectivity::isOnlineChanged, this,
                &WorkspaceMeetingPageModel::actionsChanged);
    if (services_.templates)
        connect(services_.templates, &notes::templates::TemplateStore::hasLoadedChanged, this, &WorkspaceMeetingPageModel::changed);
}

WorkspaceMeetingPageModel::~WorkspaceMeetingPageModel() {
    if (previewStop_) previewStop_->cancel();
    loadsStop_->cancel();
}

core::Clock& WorkspaceMeetingPageModel::clock() const { return services_.clock ? *services_.clock : core::Clock::system(); }

// ---- The header

bool WorkspaceMeetingPageModel::isVoiceNote() const { return meeting_.kind == QLatin1String("quick_thought"); }

QString WorkspaceMeetingPageModel::kindLabel() const {
    return core::strings::text(isVoiceNote() ? "mac.recording.voice_note_title" : "mac.shell.back.meeting");
}

QString WorkspaceMeetingPageModel::kindIcon() const {
    return isVoiceNote() ? QStringLiteral("sidebar-voicemail-bold") : QStringLiteral("waveform");
}

ui::meeting::MeetingCard WorkspaceMeetingPageModel::homeCard() const { return ui::meeting::makeWorkspaceHomeCard(meeting_, isOwnMeeting()); }

QString WorkspaceMeetingPageModel::timeLine() const {
    const auto card = homeCard();
    return card.time + QStringLiteral(" \u00B7 ") + card.duration;
}

QString WorkspaceMeetingPageModel::displayedTitle() const {
    if (renamedTo_) return *renamedTo_;
    return ui::meeting::workspaceMeetingDisplayTitle(meeting_, core::strings::text("mac.home.detail.untitled"));
}

QString WorkspaceMeetingPageModel::editorName() const {
    if (renamedTo_) return *renamedTo_;
    return meeting_.isUntitled ? QString() : meeting_.title;
}

bool WorkspaceMeetingPageModel::isOwnMeeting() const {
    const auto user = services_.userId ? services_.userId() : std::nullopt;
    return user && *user == meeting_.userId;
}

bool WorkspaceMeetingPageModel::online() const { return !services_.connectivity || services_.connectivity->isOnline(); }

accounts::ActionMap WorkspaceMeetingPageModel::effectiveActions() const {
    return accounts::addOfflineReadOnly(serverActions_ ? *serverActions_ : meeting_.actions, online());
}

QVariantMap WorkspaceMeetingPageModel::effectiveActionsMap() const {
    QVariantMap out;
    for (const auto& [key, feature] : effectiveActions()) out.insert(key, feature.available);
    return out;
}

bool WorkspaceMeetingPageModel::allows(const QString& action) const {
    const auto actions = effectiveActions();
    const auto found = actions.find(action);
    return found != actions.end() && found->second.available;
}

QString WorkspaceMeetingPageModel::detail() const { return homeCard().detail; }

QString WorkspaceMeetingPageModel::topics() const {
    QStringList names;
    for (const auto& tag : meeting_.tags) names << tag.name;
    return names.join(QStringLiteral(" \u00B7 "));
}

QString WorkspaceMeetingPageModel::topicsAccessibleName() const {
    if (meeting_.tags.empty()) return {};
    QStringList names;
    for (const auto& tag : meeting_.tags) names << tag.name;
    return core::AppStrings::workspaceDetailTopicTags(names.join(QStringLiteral(", ")));
}

void WorkspaceMeetingPageModel::setNotice(std::optional<QString> notice) {
    if (notice == notice_) return;
    notice_ = std::move(notice);
    emit noticeChanged();
}

// ---- The notes area

void WorkspaceMeetingPageModel::setSelectedTab(int tab) {
    if (tab == selectedTab_) return;
    selectedTab_ = tab;
    emit selectedTabChanged();
    emit changed();
}

QString WorkspaceMeetingPageModel::area() const {
    if (problem_) return QStringLiteral("problem");
    if (!lines_) return QStringLiteral("loading");
    if (selectedTab_ != 0) return QStringLiteral("transcript");
    return QStringLiteral("notes");
}

QString WorkspaceMeetingPageModel::status() const {
    if (writingNotes_ && !checkingNotes_) return QStringLiteral("writing");
    if (checkingNotes_ && note_) return QStringLiteral("checking");
    return {};
}

std::optional<std::vector<QString>> WorkspaceMeetingPageModel::templateTitles() const {
    if (!services_.templates || !note_ || !note_->templateSummary) return std::nullopt;
    const auto held = services_.templates->templateWithId(note_->templateSummary->id);
    if (!held) return std::nullopt;
    std::vector<QString> titles;
    for (const auto& section : held->sections) titles.push_back(section.title);
    return titles;
}

std::vector<WorkspaceNoteBlock> WorkspaceMeetingPageModel::blocks() const {
    NotesTabState state{note_, notebook_, notebookProblem_, preview_, writingNotes_, checkingNotes_, templateTitles(), sections_};
    return notesTabBlocks(state);
}

QVariantList WorkspaceMeetingPageModel::noteBlocks() const {
    QVariantList out;
    for (const auto& block : blocks()) out << blockMap(block);
    return out;
}

QVariantList WorkspaceMeetingPageModel::passageList() const {
    QVariantList out;
    out.reserve(qsizetype(passages_.size()));
    for (const auto& p : passages_)
        out << QVariantMap{{QStringLiteral("speaker"), p.speaker},     {QStringLiteral("time"), p.time},
                           {QStringLiteral("text"), p.text},           {QStringLiteral("isMe"), p.isMe},
                           {QStringLiteral("startsTurn"), p.startsTurn}, {QStringLiteral("endsTurn"), p.endsTurn},
                           {QStringLiteral("topInset"), p.topInset}};
    return out;
}

void WorkspaceMeetingPageModel::landOn(const QString& kind, const QString& reference) {
    if (reference.isEmpty()) return;
    landing_ = std::pair(kind, reference);
    if (kind == QLatin1String("transcript")) setSelectedTab(1);
    emit linesChanged();
}

int WorkspaceMeetingPageModel::landedPassage() const {
    if (!landing_ || landing_->first != QLatin1String("transcript") || !lines_) return -1;
    const auto passage = passageHolding(*lines_, landing_->second);
    return passage ? int(*passage) : -1;
}

void WorkspaceMeetingPageModel::setLines(std::vector<api::WorkspaceTranscriptLine> lines) {
    passages_ = transcriptPassages(lines, isOwnMeeting(), meeting_.ownerName);
    lines_ = std::move(lines);
    emit linesChanged();
}

// ---- Loading

void WorkspaceMeetingPageModel::show() {
    if (shown_) return;
    loadPage();
    // Beside the page's load, the links of the share menu's manage row.
    loadShareLinks(showing_.current());
}

void WorkspaceMeetingPageModel::hide() {
    if (!shown_) return;
    shown_ = false;
    showing_.advance();
    if (auto stop = std::exchange(previewStop_, nullptr)) stop->cancel();
}

bool WorkspaceMeetingPageModel::stillShowing(const Showing& showing) const { return !showing || showing_.isCurrent(*showing); }

QCoro::Task<void> WorkspaceMeetingPageModel::loadPage() {
    if (!shown_) {
        shown_ = true;
        showing_.advance();
    }
    return runLoadPage(showing_.current());
}

QCoro::Task<void> WorkspaceMeetingPageModel::runLoadPage(Showing showing) {
    QPointer<WorkspaceMeetingPageModel> self(this);
    const auto service = service_;
    const QString id = meetingId_;
    std::optional<api::WorkspaceMeeting> fresh;
    if (service.connected()) {
        try {
            auto fetching = service.meeting(id, loadsStop_->follower());
            fresh = co_await fetching;
        } catch (...) {
            qCDebug(lcWorkspaceMeeting) << "the meeting's fresh copy did not load";
        }
    }
    if (!self || !stillShowing(showing)) co_return;
    if (fresh) {
        serverActions_ = fresh->actions;
        writingNotes_ = isWriting(*fresh);
        checkingNotes_ = isCheckingDraft(*fresh);
        emit actionsChanged();
        emit changed();
    }
    co_await runLoad(writingNotes_, showing);
    if (!self || !stillShowing(showing)) co_return;
    if (fresh && writingNotes_) co_await followNoteWriting(*fresh, *showing);
}

void WorkspaceMeetingPageModel::retry() { load(false); }

QCoro::Task<void> WorkspaceMeetingPageModel::load(bool writing) { return runLoad(writing, std::nullopt); }

QCoro::Task<void> WorkspaceMeetingPageModel::runLoad(bool writing, Showing showing) {
    QPointer<WorkspaceMeetingPageModel> self(this);
    const auto service = service_;
    const QString id = meetingId_;
    // Numbered: an older load's answers never replace a newer one's.
    const uint64_t number = loads_.advance();
    if (problem_) {
        problem_.reset();
        emit changed();
    }
    if (!service.connected()) co_return;
    auto cancelled = std::make_shared<bool>(false);
    auto notebookTask = loadNotebook(number, showing, cancelled);
    auto noteTask = service.note(id, loadsStop_->follower());
    auto linesTask = service.transcript(id, loadsStop_->follower());

    std::optional<MeetingNote> note;
    std::vector<api::WorkspaceTranscriptLine> lines;
    std::exception_ptr failure;
    try {
        note = co_await noteTask;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            lines = co_await linesTask;
        } catch (...) {
            failure = std::current_exception();
        }
    } else {
        *cancelled = true;
        try {
            co_await linesTask;
        } catch (...) {
        }
    }
    if (failure) *cancelled = true;
    co_await notebookTask;
    if (!self || !stillShowing(showing) || !loads_.isCurrent(number)) co_return;

    if (failure) {
        problem_ = core::strings::text(isNotFound(failure) ? "mac.workspace.detail.deleted" : "mac.workspace.detail.load_failed");
        emit changed();
        co_return;
    }
    note_ = std::move(note);
    setLines(std::move(lines));
    const bool landsOnTranscript = landing_ && landing_->first == QLatin1String("transcript");
    if (landsOnTranscript || (!note_ && (!notebook_ || notebook_->isEmpty()) && !writing)) {
        selectedTab_ = 1;
        emit selectedTabChanged();
    }
    emit changed();
}

QCoro::Task<void> WorkspaceMeetingPageModel::loadNotebook(uint64_t load, Showing showing, std::shared_ptr<bool> cancelled) {
    QPointer<WorkspaceMeetingPageModel> self(this);
    const auto service = service_;
    const QString id = meetingId_;
    const auto dropped = [&] { return !self || *cancelled || !stillShowing(showing) || !loads_.isCurrent(load); };
    try {
        auto reading = service.notebook(id, loadsStop_->follower());
        const api::MeetingNotebook notebook = co_await reading;
        if (dropped()) co_return;
        notebook_ = notebook.text;
        notebookProblem_.reset();
        emit changed();
    } catch (...) {
        const auto error = std::current_exception();
        if (dropped()) co_return;
        // A meeting without a notebook is no failure.
        notebookProblem_ = isNotFound(error) ? std::nullopt : std::optional<QString>(detail::describe(error));
        emit changed();
    }
}

// ---- Following note writing

QCoro::Task<void> WorkspaceMeetingPageModel::followNoteWriting(api::WorkspaceMeeting fresh, core::Generation::Token showing) {
    QPointer<WorkspaceMeetingPageModel> self(this);
    const auto service = service_;
    const QString id = meetingId_;
    core::Clock& clock = this->clock();

    if (previewStop_) previewStop_->cancel();
    auto stop = std::make_shared<api::RequestCancel>();
    previewStop_ = stop;
    streamPreview(service, stop, showing);

    api::WorkspaceMeeting current = std::move(fresh);
    std::optional<QDateTime> seenDraftAt;
    const QDateTime deadline = clock.now().addSecs(writingDeadlineSeconds);
    const auto leave = [&] {
        stop->cancel();
        if (self && previewStop_ == stop) previewStop_.reset();
    };

    for (;;) {
        const auto* stage = current.stage();
        if (!stage || stage->status != api::MeetingStage::Status::running || !(clock.now() < deadline)) break;
        if (stage->isWritingDraft()) {
            const std::optional<QDateTime> updatedAt = stage->updatedAt;
            checkingNotes_ = true;
            preview_.reset();
            emit changed();
            if (!note_ || updatedAt != seenDraftAt) {
                // A load started meanwhile has the newer note.
                const uint64_t loadsBefore = loads_.current();
                try {
                    auto fetching = service.note(id, loadsStop_->follower());
                    auto draft = co_await fetching;
                    if (!self) co_return;
                    if (draft && showing_.isCurrent(showing) && loads_.isCurrent(loadsBefore)) {
                        note_ = std::move(draft);
                        seenDraftAt = updatedAt;
                        emit changed();
                    }
                } catch (...) {
                    if (!self) co_return;
                }
            }
        }
        co_await clock.sleep(pollInterval);
        if (!self) {
            stop->cancel();
            co_return;
        }
        if (!showing_.isCurrent(showing)) {
            leave();
            co_return;
        }
        try {
            auto fetching = service.meeting(id, loadsStop_->follower());
            auto answer = co_await fetching;
            if (!self) {
                stop->cancel();
                co_return;
            }
            if (!showing_.isCurrent(showing)) {
                leave();
                co_return;
            }
            current = std::move(answer);
            serverActions_ = current.actions;
            emit actionsChanged();
        } catch (...) {
            if (!self) {
                stop->cancel();
                co_return;
            }
        }
    }

    preview_.reset();
    writingNotes_ = false;
    emit changed();
    co_await runLoad(true, showing);
    if (!self) {
        stop->cancel();
        co_return;
    }
    checkingNotes_ = isCheckingDraft(current);
    emit changed();
    leave();
}

QCoro::Task<void> WorkspaceMeetingPageModel::streamPreview(velto::workspace::WorkspaceMeetingService service,
                                                           std::shared_ptr<api::RequestCancel> stop, core::Generation::Token showing) {
    QPointer<WorkspaceMeetingPageModel> self(this);
    const QString id = meetingId_;
    auto handler = [self, stop, showing](std::optional<api::NotePreview> preview) -> QCoro::Task<void> {
        if (self && preview && !stop->cancelled() && self->showing_.isCurrent(showing)) self->applyPreview(*preview);
        co_return;
    };
    auto following = service.followPreview(id, handler, stop, clock());
    co_await following;
}

void WorkspaceMeetingPageModel::applyPreview(const api::NotePreview& preview) {
    if (!writingNotes_ || checkingNotes_) return;
    if (preview_ && *preview_ == preview) return;
    preview_ = preview;
    ++previewsStored_;
    emit changed();
}

// ---- Rename

void WorkspaceMeetingPageModel::saveTitle(const QString& name) { detail::detached(rename(name)); }

QCoro::Task<void> WorkspaceMeetingPageModel::rename(QString name) {
    QPointer<WorkspaceMeetingPageModel> self(this);
    const auto service = service_;
    const QString id = meetingId_;
    try {
        auto updating = service.rename(id, name);
        co_await updating;
    } catch (...) {
        const QString message = detail::describe(std::current_exception());
        if (self) emit self->titleSaveFailed(message);
        co_return;
    }
    if (!self) co_return;
    renamedTo_ = name;
    // The workspace's list shows the new title too.
    if (services_.meetings)
        if (auto held = services_.meetings->meeting(id)) {
            held->title = name;
            held->isUntitled = false;
            services_.meetings->update(*held);
        }
    emit titleChanged();
    emit titleSaved();
}

// ---- The environment

WorkspaceEnvironment& WorkspaceEnvironment::shared() {
    static auto* environment = new WorkspaceEnvironment;
    return *environment;
}

WorkspaceEnvironment* WorkspaceEnvironment::create(QQmlEngine*, QJSEngine*) {
    auto* environment = &shared();
    QJSEngine::setObjectOwnership(environment, QJSEngine::CppOwnership);
    return environment;
}

WorkspaceMeetingPageModel* WorkspaceEnvironment::open(const QVariantMap& route, QObject* parent) {
    const QString id = route.value(QStringLiteral("id")).toString();
    if (!factory_ || id.isEmpty()) return nullptr;
    WorkspaceMeetingPageModel* model = factory_(id, parent);
    if (model) QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    if (model && route.contains(QStringLiteral("focusRef")))
        model->landOn(route.value(QStringLiteral("focusKind")).toString(), route.value(QStringLiteral("focusRef")).toString());
    return model;
}

}  // namespace velto::ui::workspace
