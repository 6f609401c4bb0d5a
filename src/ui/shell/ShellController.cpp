#include "ui/shell/ShellController.h"
#include "core/StandInLog.h"

#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "detection/prompts/CaptureCoordinator.h"

#include <QFile>
#include <cmath>

VELTO_LOGGING_CATEGORY(lcShellRules, "velto.shell")

namespace velto::ui::shell {

namespace {
constexpr const char* kCollapsedKey = "shell.sidebarCollapsed";

// Where a citation points: "transcript" for a transcript line, "note" for the two note kinds, at
// the citation's segment; nowhere without one.
// The route's focus for a citation: its kind name and reference, none without a reference.
std::pair<QString, std::optional<QString>> citedFocus(const AskCitation& citation) {
    if (!citation.segmentId) return {QString(), std::nullopt};
    return {citation.kind == AskCitation::Kind::transcript ? QStringLiteral("transcript") : QStringLiteral("note"),
            citation.segmentId};
}

bool isLive(const QList<AppRoute>& path) { return !path.isEmpty() && path.last().kind == AppRoute::Kind::liveMeeting; }
}  // namespace

QStringList ShellController::settingsCategories() {
    QStringList words;
    for (settings::links::SettingsCategory category : settings::links::SettingsCategories::all())
        words << settings::links::SettingsCategories::rawValue(category);
    return words;
}

ShellController::ShellController(Models models, QObject* parent)
    : QObject(parent), m_(std::move(models)), router_(new AppRouter(this)) {
    if (m_.search) search_ = new SearchController(*m_.search, router_, [this] { closeSearch(); }, this);
    if (m_.preferences) sidebarCollapsed_ = m_.preferences->boolValue(kCollapsedKey).value_or(false);
    identity_ = identity();
    if (m_.meetingWorkspace) finishingId_ = m_.meetingWorkspace->finishingMeetingId();

    connect(router_, &AppRouter::pathChanged, this, [this] {
        showChatRoot();
        emit askChanged();
        emit contentChanged();
    });
    if (m_.meetingWorkspace)
        connect(m_.meetingWorkspace, &MeetingWorkspace::finishingMeetingChanged, this, &ShellController::finishedRecording);
    if (m_.capture)
        connect(m_.capture, &detection::prompts::CaptureCoordinator::openSettingsRequested, this,
                &ShellController::applySettingsRequest);
    if (m_.account)
        connect(m_.account, &ShellAccount::changed, this, [this] {
            emit askChanged();
            emit accountChanged();
            identityChanged();
        });
    if (m_.asks) {
        connect(m_.asks, &AskDock::citationToOpenChanged, this, &ShellController::citationToOpenChanged);
        connect(m_.asks, &AskDock::presentationChanged, this, &ShellController::askChanged);
    }
    if (m_.library) {
        auto reset = [this] {
            if (m_.asks) m_.asks->reset();
        };
        connect(m_.library, &ShellLibrary::organizationIdChanged, this, reset);
        connect(m_.library, &ShellLibrary::ownerIdChanged, this, reset);
        connect(m_.library, &ShellLibrary::meetingsChanged, this, [this] {
            ++revision_;
            emit contentChanged();
        });
    }
    if (m_.folders) {
        connect(m_.folders, &FolderStore::followQuestionChanged, this, &ShellController::followChanged);
        connect(m_.folders, &FolderStore::followUndoChanged, this, &ShellController::followChanged);
        connect(m_.folders, &FolderStore::foldersChanged, this, [this] {
            ++revision_;
            emit contentChanged();
        });
    }
    if (m_.workspaceMeetings)
        connect(m_.workspaceMeetings, &WorkspaceMeetings::meetingsChanged, this, [this] {
            ++revision_;
            emit contentChanged();
        });
}

QString ShellController::selectionRaw() const { return selection_ ? AppSections::rawValue(*selection_) : QString(); }

void ShellController::select(const QString& raw) { setSelection(AppSections::fromRawValue(raw)); }

void ShellController::setSelection(std::optional<AppSection> section) {
    if (section == selection_) return;
    const auto old = selection_;
    selection_ = section;
    emit selectionChanged();
    emit layoutChanged();
    emit askChanged();
    sectionChanged(old, section);
}

void ShellController::setLastSection(AppSection section) {
    if (section == lastSection_) return;
    lastSection_ = section;
    emit lastSectionChanged();
}

void ShellController::setSettingsCategory(const QString& category) {
    if (category == settingsCategory_) return;
    settingsCategory_ = category;
    emit settingsChanged();
}

void ShellController::showSettings(settings::links::SettingsCategory category, std::optional<SettingsFocus> focus) {
    settingsCategory_ = settings::links::SettingsCategories::rawValue(category);
    settingsFocus_ = focus;
    emit settingsChanged();
}

QString ShellController::settingsFocusAnchor() const {
    return settingsFocus_ ? settings::links::SettingsAnchors::rawValue(settingsFocus_->anchor) : QString();
}

QString ShellController::settingsFocusId() const {
    return settingsFocus_ ? settingsFocus_->id.toString(QUuid::WithoutBraces) : QString();
}

int ShellController::sidebarWidth() const {
    return sidebarCollapsed_ && selection_ != AppSection::settings ? 60 : 250;
}

int ShellController::sectionTitlePadding() const {
    return sidebarCollapsed_ && selection_ != AppSection::settings ? 0 : 32;
}

void ShellController::setReduceMotion(bool value) {
    if (value == reduceMotion_) return;
    reduceMotion_ = value;
    router_->setReduceMotion(value);
    emit reduceMotionChanged();
}

QString ShellController::askPresentation() const {
    if (!m_.asks) return QStringLiteral("collapsed");
    switch (m_.asks->presentation()) {
    case AskDock::Presentation::collapsed: return QStringLiteral("collapsed");
    case AskDock::Presentation::floating: return QStringLiteral("floating");
    case AskDock::Presentation::page: return QStringLiteral("page");
    }
    return {};
}

bool ShellController::askAvailable() const {
    return m_.asks && selection_ != AppSection::settings && m_.account && m_.account->can(QStringLiteral("meetings.view")) &&
           m_.account->can(QStringLiteral("notes.view")) && !isLive(router_->path());
}

bool ShellController::navigationHidden() const {
    return m_.asks && m_.asks->presentation() == AskDock::Presentation::page && !isLive(router_->path());
}

bool ShellController::followQuestionPresent() const { return m_.folders && m_.folders->followQuestion().has_value(); }

QString ShellController::followBody() const {
    if (!m_.folders) return {};
    const auto q = m_.folders->followQuestion();
    return q ? core::strings::format("mac.folders.follow.body", {q->meetingTitle, q->folderName}) : QString();
}

bool ShellController::followUndoShown() const { return m_.folders && m_.folders->followUndoFolder().has_value(); }

QString ShellController::followUndoFolder() const {
    return m_.folders ? m_.folders->followUndoFolder().value_or(QString()) : QString();
}

void ShellController::appeared() {
    router_->setReduceMotion(reduceMotion_);
    if (detection::prompts::pendingSettingsRequest().requested) applySettingsRequest();
}

void ShellController::toggleSidebar() {
    if (!sidebarToggleEnabled()) return;
    sidebarCollapsed_ = !sidebarCollapsed_;
    if (m_.preferences) m_.preferences->setValue(kCollapsedKey, sidebarCollapsed_);
    emit sidebarCollapsedChanged();
    emit layoutChanged();
}

void ShellController::openSearch() {
    if (showsSearch_) return;
    if (search_) search_->begin();
    showsSearch_ = true;
    emit showsSearchChanged();
}

void ShellController::closeSearch() {
    if (!showsSearch_) return;
    if (search_) search_->end();
    showsSearch_ = false;
    emit showsSearchChanged();
}

void ShellController::sectionChanged(std::optional<AppSection> old, std::optional<AppSection> now) {
    if (!now || *now == AppSection::settings) return;
    if (*now == AppSection::chat) {
        if (m_.asks && m_.asks->presentation() == AskDock::Presentation::page) return;
        chatOrigin_ = old.value_or(AppSection::home);
        expandAsk();
        return;
    }
    setLastSection(*now);
    if (m_.asks && m_.asks->presentation() == AskDock::Presentation::page)
        m_.asks->setPresentation(AskDock::Presentation::collapsed);
}

void ShellController::expandAsk() {
    if (selection_ != AppSection::chat) chatOrigin_ = selection_.value_or(AppSection::home);
    if (m_.asks) {
        if (!m_.asks->pinned())
            m_.asks->setPinned(m_.asks->sessionForAllMeetings(core::strings::text("mac.chat.scope.your_meetings")));
        m_.asks->setPresentation(AskDock::Presentation::page);
    }
    setSelection(AppSection::chat);
}

void ShellController::returnToContent() {
    if (m_.asks) m_.asks->setPresentation(AskDock::Presentation::floating);
    setSelection(chatOrigin_);
}

void ShellController::returnFromSettings() { setSelection(lastSection_); }

void ShellController::showChatRoot() {
    if (!router_->path().isEmpty() || selection_ != AppSection::chat || !m_.asks) return;
    if (m_.asks->presentation() != AskDock::Presentation::page) m_.asks->setPresentation(AskDock::Presentation::page);
}

void ShellController::openCited(const AskCitation& citation, const AskSessionId& session) {
    // A meeting cited in Chat opens over Chat, which stays chosen: the back header then names
    // Chat, and going back shows the conversation again (showChatRoot), not the section that was
    // shown before Chat. A workspace meeting still to be fetched leaves the conversation shown
    // until it comes, so that one the service does not know leaves Chat as it was.
    const bool fromChat = selection_ == AppSection::chat;
    if (m_.asks) m_.asks->setPinned(session);
    std::optional<ShellStoredMeeting> stored;
    if (m_.library)
        for (const auto& meeting : m_.library->meetings())
            if (meeting.remoteId == citation.meetingId) {
                stored = meeting;
                break;
            }
    if (stored) {
        const auto focus = citedFocus(citation);
        if (m_.asks) m_.asks->setPresentation(AskDock::Presentation::collapsed);
        if (m_.trackMeetingOpened) m_.trackMeetingOpened();
        // The service names its own copy of the line; the stored lines have their own ids, so the
        // page finds the cited line by where it starts too.
        router_->withAnimation([&] { router_->openMeeting(stored->id, focus.first, focus.second, citation.startMs); });
        return;
    }
    if (m_.asks && !fromChat) m_.asks->setPresentation(AskDock::Presentation::collapsed);
    auto fetching = openWorkspaceCitation(QPointer<ShellController>(this), citation);
}

QCoro::Task<void> ShellController::openWorkspaceCitation(QPointer<ShellController> self, AskCitation citation) {
    if (!self || !self->m_.workspaceMeetings) co_return;
    // The answer belongs to the account that asked: a switch of user or organisation meanwhile
    // drops it, so that the old account's meeting never opens in the new one's window.
    const Identity asked = self->identity();
    auto refreshing = self->m_.workspaceMeetings->refreshMeeting(citation.meetingId);
    const bool found = co_await refreshing;
    if (!self || !found) co_return;
    if (self->identity() != asked) {
        qCInfo(lcShellRules, "A cited meeting arrived after an account switch; not opened");
        co_return;
    }
    if (self->m_.asks) self->m_.asks->setPresentation(AskDock::Presentation::collapsed);
    if (self->m_.trackMeetingOpened) self->m_.trackMeetingOpened();
    // Its page lands where the citation points, as a stored meeting's does.
    const auto focus = citedFocus(citation);
    self->router_->withAnimation([&] { self->router_->openWorkspaceMeeting(citation.meetingId, focus.first, focus.second); });
}

void ShellController::openCitation(const QString& kind, const QString& meetingId, const QString& segmentId,
                                   const QString& session, double startMs) {
    AskCitation citation;
    citation.kind = kind == QLatin1String("noteOverview") ? AskCitation::Kind::noteOverview
                    : kind == QLatin1String("noteItem")   ? AskCitation::Kind::noteItem
                                                          : AskCitation::Kind::transcript;
    citation.meetingId = meetingId;
    if (!segmentId.isEmpty()) citation.segmentId = segmentId;
    if (startMs >= 0) citation.startMs = qint64(std::llround(startMs));
    openCited(citation, session);
}

void ShellController::citationToOpenChanged() {
    if (!m_.asks) return;
    const auto citation = m_.asks->citationToOpen();
    if (!citation) return;  // the clearing below, or another clearing
    const auto session = m_.asks->citationSessionToOpen() ? m_.asks->citationSessionToOpen() : m_.asks->pinned();
    if (session) openCited(*citation, *session);
    else qCInfo(lcShellRules, "A citation without a session was dropped");
    m_.asks->setCitationToOpen(std::nullopt);
    m_.asks->setCitationSessionToOpen(std::nullopt);
}

void ShellController::applySettingsRequest() {
    auto taken = detection::prompts::pendingSettingsRequest().take();
    const std::optional<detection::prompts::SettingsDestination> destination = taken ? *taken : std::nullopt;
    qCInfo(lcShellRules, "Settings open at %s", destination ? qPrintable(destination->category) : "the page shown before");
    router_->setPath({});
    setSelection(AppSection::settings);
    if (!destination) return;
    // Words that name no page leave the page shown before; an unknown anchor only picks the page.
    const auto category = settings::links::SettingsCategories::fromRawValue(destination->category);
    if (!category) return;
    const auto anchor = destination->anchor ? settings::links::SettingsAnchors::fromRawValue(*destination->anchor) : std::nullopt;
    showSettings(*category, anchor ? std::optional(SettingsFocus::request(*anchor)) : std::nullopt);
}

void ShellController::finishedRecording() {
    const auto now = m_.meetingWorkspace->finishingMeetingId();
    if (now == finishingId_) return;
    finishingId_ = now;
    if (!now || !m_.library || !m_.library->storedMeeting(*now)) return;
    setSelection(lastSection_);
    router_->withAnimation([&] { router_->replaceLiveMeeting(*now); });
    if (m_.capture) {
        if (m_.capture->openMainWindow) m_.capture->openMainWindow();
        if (m_.capture->activateApplication) m_.capture->activateApplication();
    }
}

ShellController::Identity ShellController::identity() const {
    if (!m_.account) return {};
    return {m_.account->userId(), m_.account->organizationId()};
}

void ShellController::identityChanged() {
    const Identity old = identity_;
    const Identity now = identity();
    if (old == now) return;
    identity_ = now;
    if (!old.first || !old.second || !now.first || !now.second) return;
    if (m_.meetingWorkspace && m_.meetingWorkspace->recorderBusy()) return;
    router_->setPath({});
    if (selection_ == AppSection::settings) return;
    setSelection(AppSection::home);
    setLastSection(AppSection::home);
}

QString ShellController::destinationAt(int index) const {
    const auto& path = router_->path();
    if (index < 1 || index > path.size()) return sectionTitle();
    const AppRoute& below = path[index - 1];
    switch (below.kind) {
    case AppRoute::Kind::folder:
        return folderName(below.id);
    case AppRoute::Kind::meeting:
    case AppRoute::Kind::workspaceMeeting: return core::strings::text("mac.shell.back.meeting");
    case AppRoute::Kind::liveMeeting: return core::strings::text("mac.shell.ask.context.this_live_meeting");
    }
    return sectionTitle();
}

QStringList ShellController::meetingTitles() const {
    QStringList titles;
    if (m_.library)
        for (const auto& meeting : m_.library->meetings())
            titles.push_back(meeting.title.isEmpty() ? core::strings::text("mac.home.timeline.row.untitled") : meeting.title);
    return titles;
}

void ShellController::startMeeting() {
    if (m_.capture) m_.capture->startMeeting(std::nullopt, false, std::nullopt);
}

QString ShellController::backDestination() const { return destinationAt(int(router_->path().size()) - 1); }

bool ShellController::meetingAvailable(const QString& meetingId) const {
    return m_.library && m_.library->storedMeeting(QUuid::fromString(meetingId)).has_value();
}

QString ShellController::meetingTitle(const QString& meetingId) const {
    if (!m_.library) return {};
    const auto meeting = m_.library->storedMeeting(QUuid::fromString(meetingId));
    return meeting ? meeting->title : QString();
}

bool ShellController::workspaceMeetingAvailable(const QString& id) const {
    return m_.workspaceMeetings && m_.workspaceMeetings->hasMeeting(id);
}

QString ShellController::folderName(const QString& id) const {
    if (m_.folders)
        if (auto name = m_.folders->folderName(id)) return *name;
    return core::strings::text("mac.sidebar.section.folders");
}

QString ShellController::pageFocusKind(const QVariantMap& route) const {
    const QString kind = route.value(QStringLiteral("focusKind")).toString();
    if (!route.contains(QStringLiteral("focusRef"))) return {};
    if (kind == QLatin1String("title") || kind == QLatin1String("transcript") || kind == QLatin1String("note")) return kind;
    return {};
}

QString ShellController::pageUrl(const QString& name) {
    static const QHash<QString, QString> modules{
        {QStringLiteral("HomeView"), QStringLiteral("Velto/Home")},
        {QStringLiteral("MeetingDetailView"), QStringLiteral("Velto/Meeting")},
        {QStringLiteral("FoldersPage"), QStringLiteral("Velto/Folders")},
        {QStringLiteral("FolderPage"), QStringLiteral("Velto/Folders")},
        {QStringLiteral("FollowDoneLine"), QStringLiteral("Velto/Folders")},
        {QStringLiteral("SettingsPage"), QStringLiteral("Velto/Settings")},
        {QStringLiteral("SettingsSidebar"), QStringLiteral("Velto/Settings")},
        {QStringLiteral("WorkspaceMeetingDetailView"), QStringLiteral("Velto/Workspace")},
        {QStringLiteral("LiveMeetingPage"), QStringLiteral("Velto/Live")},
        {QStringLiteral("MeetingWorkspaceLayer"), QStringLiteral("Velto/Live")},
        {QStringLiteral("AskVeltoView"), QStringLiteral("Velto/Ask")},
        {QStringLiteral("SidebarView"), QStringLiteral("Velto/Shell")},
        {QStringLiteral("SearchView"), QStringLiteral("Velto/Shell")},
    };
    const QString module = modules.value(name);
    if (module.isEmpty()) return {};
    const QString file = QStringLiteral(":/") + module + QLatin1Char('/') + name + QStringLiteral(".qml");
    if (QFile::exists(file)) return QStringLiteral("qrc") + file;
    // The shell shows a stand-in page naming the view (the follow line shows nothing): said once,
    // with the area that brings it.
    static const QHash<QString, QString> areas{
        {QStringLiteral("Velto/Folders"), QStringLiteral("folder pages")},
        {QStringLiteral("Velto/Workspace"), QStringLiteral("workspace pages")},
        {QStringLiteral("Velto/Ask"), QStringLiteral("Ask")},
    };
    core::logStandIn(QStringLiteral("the shell's view ") + name, areas.value(module, module));
    return {};
}

}  // namespace velto::ui::shell

namespace velto::ui::shell {

namespace {
QCoro::Task<void> followSeries(QPointer<FolderStore> folders, FollowQuestion question) {
    if (!folders) co_return;
    auto following = folders->follow(std::move(question));
    co_await following;
}
}  // namespace

void ShellController::answerFollow(bool follow) {
    if (!m_.folders) return;
    const auto question = m_.folders->followQuestion();
    if (!question) return;
    if (follow) auto following = followSeries(QPointer<FolderStore>(m_.folders), *question);
    else m_.folders->setFollowQuestion(std::nullopt);
}

void ShellController::dismissFollow() {
    if (m_.folders) m_.folders->setFollowQuestion(std::nullopt);
}

}  // namespace velto::ui::shell
