#include "ask/views/AskChatSurfaceModel.h"

#include "api/APIError.h"
#include "api/AskClient.h"
#include "api/WorkspaceClient.h"
#include "ask/AskSendCheck.h"
#include "core/Strings.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "recorder/MeetingRecorder.h"
#include "store/MeetingLibrary.h"
#include "ask/views/AskEnvironment.h"
#include "ask/views/AskLiveSectionModel.h"

#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <qcoro/qcorosignal.h>

namespace velto::ask::views {

Q_LOGGING_CATEGORY(lcChatSurface, "velto.ask")

using velto::ask::AskDockStore;
using velto::ask::AskSession;
using State = AskSession::StateKind;
using Feature = accounts::AssistSettings::Feature;

namespace {

// Stored chats asked for at a time.
constexpr int historyLimit = 30;
// An Escape this soon after an evidence popover closed is the same press.
constexpr double evidenceEscapeGrace = 0.25;

QString allMeetingsLabel() { return core::strings::text("mac.chat.scope.your_meetings"); }

QString describeFailure(const std::exception& error) { return api::describeError(error); }

QString surfaceQuestion(const QString& text, const AskSession& session) {
    if (text.trimmed().isEmpty() && !session.readyAttachments().empty()) return core::strings::text("ask.attach.question");
    return text;
}

AskChatSurfaceModel::Presentation shownPresentation(AskDockStore::Presentation p) {
    switch (p) {
    case AskDockStore::Presentation::collapsed: return AskChatSurfaceModel::Presentation::collapsed;
    case AskDockStore::Presentation::floating: return AskChatSurfaceModel::Presentation::floating;
    case AskDockStore::Presentation::page: return AskChatSurfaceModel::Presentation::page;
    }
    return AskChatSurfaceModel::Presentation::collapsed;
}

AskDockStore::Presentation keptPresentation(AskChatSurfaceModel::Presentation p) {
    switch (p) {
    case AskChatSurfaceModel::Presentation::collapsed: return AskDockStore::Presentation::collapsed;
    case AskChatSurfaceModel::Presentation::floating: return AskDockStore::Presentation::floating;
    case AskChatSurfaceModel::Presentation::page: return AskDockStore::Presentation::page;
    }
    return AskDockStore::Presentation::collapsed;
}

}  // namespace

QString storedChatLabel(const api::AskScope& scope, const folders::FolderStore* folders, const store::MeetingLibrary* library) {
    if (scope == api::AskScope::all()) return allMeetingsLabel();
    if (scope.folderIds.size() == 1 && scope.meetingIds.empty() && folders) {
        if (const auto folder = folders->folder(scope.folderIds.front())) return folder->name;
    }
    if (scope.meetingIds.size() == 1 && scope.folderIds.empty() && library) {
        for (const auto& meeting : library->meetings())
            if (meeting.remoteId && *meeting.remoteId == scope.meetingIds.front())
                return meeting.displayTitle(core::strings::text("mac.home.detail.untitled"));
    }
    return core::strings::text("mac.chat.selected_meetings");
}

// ---- Sources ----

AskChatSurfaceModel::AskChatSurfaceModel(QObject* parent) : QObject(parent) {
    connect(&AskEnvironment::shared(), &AskEnvironment::changed, this, [this] {
        if (!complete_) return;
        watchStore();
        watchLibrary();
        setWorkspaceMeetings(workspaceMeetings_);
        emit meetingsChanged();
    });
}

AskChatSurfaceModel::~AskChatSurfaceModel() {
    // The account task stops at its next step.
    accountTasks_.advance();
}

void AskChatSurfaceModel::componentComplete() {
    complete_ = true;
    watchStore();
    watchLibrary();
    setWorkspaceMeetings(workspaceMeetings_);
    lastPresentation_ = presentation();
    followPinned();
    followAccount();
}

void AskChatSurfaceModel::setLibrary(store::MeetingLibrary* library) {
    library_ = library;
    if (complete_) watchLibrary();
}

void AskChatSurfaceModel::setFolders(folders::FolderStore* folders) { folders_ = folders; }

void AskChatSurfaceModel::setMeetingSource(LiveMeetingSource* source) { meetingSource_ = source; }

void AskChatSurfaceModel::setWorkspaceMeetings(folders::WorkspaceMeetings* meetings) {
    workspaceMeetings_ = meetings;
    folders::WorkspaceMeetings* now = workspaceMeetings();
    if (watchedWorkspace_ == now) return;
    disconnect(workspaceWatch_);
    watchedWorkspace_ = now;
    if (now) workspaceWatch_ = connect(now, &folders::WorkspaceMeetings::meetingsChanged, this, &AskChatSurfaceModel::meetingsChanged);
    emit meetingsChanged();
}

AskDockStore* AskChatSurfaceModel::store() const { return store_ ? store_.data() : AskEnvironment::shared().dockStore(); }

void AskChatSurfaceModel::setStore(AskDockStore* store) {
    if (store_ == store) return;
    store_ = store;
    emit sourcesChanged();
    if (complete_) watchStore();
}

store::MeetingLibrary* AskChatSurfaceModel::library() const {
    return library_ ? library_.data() : AskEnvironment::shared().library();
}

folders::FolderStore* AskChatSurfaceModel::folders() const {
    return folders_ ? folders_.data() : AskEnvironment::shared().folderStore();
}

folders::WorkspaceMeetings* AskChatSurfaceModel::workspaceMeetings() const {
    return workspaceMeetings_ ? workspaceMeetings_.data() : AskEnvironment::shared().workspaceMeetings();
}

accounts::AssistSettings* AskChatSurfaceModel::assist() const {
    return assist_ ? assist_.data() : AskEnvironment::shared().assist();
}

api::VeltoClient* AskChatSurfaceModel::client() const { return client_ ? client_ : AskEnvironment::shared().client(); }

std::optional<QString> AskChatSurfaceModel::liveCloudMeetingId() const {
    if (meetingSource_) return meetingSource_->liveCloudMeetingId();
    if (auto* recorder = AskEnvironment::shared().recorder()) return recorder->liveCloudMeetingId();
    return std::nullopt;
}

void AskChatSurfaceModel::watchStore() {
    AskDockStore* now = store();
    if (watchedStore_ == now) return;
    for (const auto& c : storeWatches_) disconnect(c);
    storeWatches_.clear();
    watchedStore_ = now;
    if (now) {
        storeWatches_.append(connect(now, &AskDockStore::presentationChanged, this, &AskChatSurfaceModel::followPresentation));
        storeWatches_.append(connect(now, &AskDockStore::pinnedChanged, this, &AskChatSurfaceModel::followPinned));
        storeWatches_.append(connect(now, &AskDockStore::openRequestsChanged, this,
                                     [this] { setPresentation(Presentation::floating); }));
    }
    followPresentation();
    followPinned();
    emit sourcesChanged();
}

void AskChatSurfaceModel::watchLibrary() {
    store::MeetingLibrary* now = library();
    if (watchedLibrary_ == now) return;
    for (const auto& c : libraryWatches_) disconnect(c);
    libraryWatches_.clear();
    watchedLibrary_ = now;
    if (now) {
        libraryWatches_.append(connect(now, &store::MeetingLibrary::organizationIdChanged, this, &AskChatSurfaceModel::followAccount));
        libraryWatches_.append(connect(now, &store::MeetingLibrary::ownerIdChanged, this, &AskChatSurfaceModel::followAccount));
        libraryWatches_.append(connect(now, &store::MeetingLibrary::meetingsChanged, this, &AskChatSurfaceModel::meetingsChanged));
    }
    emit meetingsChanged();
    if (complete_) followAccount();
}

void AskChatSurfaceModel::watchPinned() {
    AskSession* now = pinned();
    if (watchedPinned_ == now) return;
    for (const auto& c : pinnedWatches_) disconnect(c);
    pinnedWatches_.clear();
    watchedPinned_ = now;
    if (!now) return;
    for (auto signal : {&AskSession::stateChanged, &AskSession::conversationChanged, &AskSession::pendingQuestionChanged})
        pinnedWatches_.append(connect(now, signal, this, [this] {
            emit conversationChanged();
            emit composerChanged();
        }));
    for (auto signal : {&AskSession::draftChanged, &AskSession::composerChanged})
        pinnedWatches_.append(connect(now, signal, this, &AskChatSurfaceModel::composerChanged));
}

// ---- Change handlers ----

void AskChatSurfaceModel::followAccount() {
    if (!complete_) return;
    const QString key = accountKey();
    if (accountKey_ == key) return;
    accountKey_ = key;
    auto running = accountTask(QPointer<AskChatSurfaceModel>(this), accountTasks_.advance());
}

void AskChatSurfaceModel::followPresentation() {
    const Presentation now = presentation();
    const Presentation old = lastPresentation_;
    lastPresentation_ = now;
    if (old == now) return;
    emit presentationChanged();
    emit composerChanged();
    if (now == Presentation::collapsed) {
        setShowsHistory(false);
        setShowsEvidence(false);
        setFocused(false);
    }
}

void AskChatSurfaceModel::followPinned() {
    watchPinned();
    AskSession* now = pinned();
    const std::optional<QString> id = now ? std::optional<QString>(now->id()) : std::nullopt;
    if (pinnedSeen_ && id == lastPinnedId_) return;
    const bool first = !pinnedSeen_;
    pinnedSeen_ = true;
    lastPinnedId_ = id;
    emit pinnedChanged();
    emit conversationChanged();
    emit composerChanged();
    if (!first) {
        setShowsEvidenceDirectly(false);
        setSelection(now ? int(now->draft().size()) : 0, 0);
    }
    if (now && complete_) {
        if (api::VeltoClient* c = client()) auto loading = now->loadModels(*c);
    }
}

// ---- Fields ----

AskChatSurfaceModel::Presentation AskChatSurfaceModel::presentation() const {
    const AskDockStore* dock = store();
    return dock ? shownPresentation(dock->presentation()) : Presentation::collapsed;
}

QString AskChatSurfaceModel::presentationText() const {
    switch (presentation()) {
    case Presentation::collapsed: return QStringLiteral("collapsed");
    case Presentation::floating: return QStringLiteral("floating");
    case Presentation::page: return QStringLiteral("page");
    }
    return QStringLiteral("collapsed");
}

void AskChatSurfaceModel::setPresentation(Presentation presentation) {
    if (AskDockStore* dock = store()) dock->setPresentation(keptPresentation(presentation));
}

AskSession* AskChatSurfaceModel::pinned() const {
    const AskDockStore* dock = store();
    return dock ? dock->pinned() : nullptr;
}

void AskChatSurfaceModel::setShowsHistory(bool on) {
    if (showsHistory_ == on) return;
    showsHistory_ = on;
    emit showsHistoryChanged();
}

void AskChatSurfaceModel::setShowsEvidence(bool on) {
    if (showsEvidence_ && !on) {
        evidenceDismissedAt_ = std::chrono::duration<double>(clock().monotonic()).count();
        evidenceDismissed_ = true;
    }
    setShowsEvidenceDirectly(on);
}

void AskChatSurfaceModel::setShowsEvidenceDirectly(bool on) {
    if (showsEvidence_ == on) return;
    showsEvidence_ = on;
    emit showsEvidenceChanged();
}

void AskChatSurfaceModel::setSelectionLocation(int location) { setSelection(location, selectionLength_); }

void AskChatSurfaceModel::setSelectionLength(int length) { setSelection(selectionLocation_, length); }

void AskChatSurfaceModel::setSelection(int location, int length) {
    if (selectionLocation_ == location && selectionLength_ == length) return;
    selectionLocation_ = location;
    selectionLength_ = length;
    emit selectionChanged();
}

void AskChatSurfaceModel::setFocused(bool on) {
    if (focused_ == on) return;
    focused_ = on;
    emit focusedChanged();
}

void AskChatSurfaceModel::requestFocus() {
    ++focusRequests_;
    emit focusRequestsChanged();
}

void AskChatSurfaceModel::setCloudHasMeetings(std::optional<bool> value) {
    if (cloudHasMeetings_ == value) return;
    cloudHasMeetings_ = value;
    emit meetingsChanged();
}

void AskChatSurfaceModel::setHistory(std::vector<api::AskChat> history) {
    history_ = std::move(history);
    emit historyChanged();
}

void AskChatSurfaceModel::setHistoryError(std::optional<QString> error) {
    if (historyError_ == error) return;
    historyError_ = std::move(error);
    emit historyChanged();
}

void AskChatSurfaceModel::setFallbackDraft(const QString& draft) {
    if (fallbackDraft_ == draft) return;
    fallbackDraft_ = draft;
    emit composerChanged();
}

QString AskChatSurfaceModel::draft() const {
    const AskSession* s = pinned();
    return s ? s->draft() : fallbackDraft_;
}

void AskChatSurfaceModel::setDraft(const QString& draft) {
    if (AskSession* s = pinned()) {
        s->setDraft(draft);
        return;
    }
    setFallbackDraft(draft);
}

QString AskChatSurfaceModel::placeholder() const {
    const AskSession* s = pinned();
    if (presentation() == Presentation::collapsed && s && !s->isEmpty()) return core::strings::text("mac.chat.continue");
    return core::strings::text("mac.chat.placeholder");
}

bool AskChatSurfaceModel::canSubmit() const {
    if (const AskSession* s = pinned()) return s->canSend() && !s->isUploading();
    return !fallbackDraft_.trimmed().isEmpty();
}

bool AskChatSurfaceModel::hasConversation() const {
    const AskSession* s = pinned();
    return s && (!s->isEmpty() || s->stateKind() != State::idle);
}

bool AskChatSurfaceModel::asking() const {
    const AskSession* s = pinned();
    return s && s->stateKind() == State::asking;
}

bool AskChatSurfaceModel::hasMeetings() const {
    if (const auto* lib = library(); lib && !lib->meetings().empty()) return true;
    if (const auto* listed = workspaceMeetings(); listed && !listed->meetings().empty()) return true;
    return cloudHasMeetings_.value_or(false);
}

AskChatSurfaceModel::Ids AskChatSurfaceModel::ids() const {
    const auto* lib = library();
    if (!lib) return {};
    return {lib->organizationId(), lib->ownerId()};
}

QString AskChatSurfaceModel::accountKey() const {
    const Ids now = ids();
    return now.first.value_or(QString()) + QLatin1Char('|') + now.second.value_or(QString());
}

qreal AskChatSurfaceModel::conversationHeight(qreal surfaceHeight) const {
    if (presentation() == Presentation::collapsed) return 0;
    if (!hasConversation()) return -1;
    return std::max<qreal>(std::min<qreal>(surfaceHeight - 200, 350), 100);
}

// ---- The account task and the history ----

QCoro::Task<void> AskChatSurfaceModel::accountTask(QPointer<AskChatSurfaceModel> self, core::Generation::Token token) {
    self->setHistory({});
    self->setCloudHasMeetings(std::nullopt);
    if (AskDockStore* dock = self->store(); dock && !dock->pinned())
        dock->setPinned(dock->session(api::AskScope::all(), allMeetingsLabel()));
    const Ids remembered = self->ids();
    auto current = [&] { return self && self->accountTasks_.isCurrent(token) && self->ids() == remembered; };

    accounts::AssistSettings* settings = self->assist();
    if (settings && settings->policy().blocks(Feature::cloudMeetings)) {
        self->setCloudHasMeetings(false);
    } else if (api::VeltoClient* client = self->client()) {
        try {
            auto probing = api::areaOf<api::WorkspaceClient>(client)->workspaceMeetingPage(1, std::nullopt);
            const auto page = co_await probing;
            if (current()) self->setCloudHasMeetings(!page.empty());
        } catch (const std::exception& error) {
            qCInfo(lcChatSurface) << "Whether the workspace has meetings is not known:" << error.what();
        }
    }
    if (!current()) co_return;
    auto loading = historyLoad(self, token);
    co_await loading;
}

void AskChatSurfaceModel::loadHistory() { auto loading = historyLoad(QPointer<AskChatSurfaceModel>(this), std::nullopt); }

bool AskChatSurfaceModel::loadingFor(const QString& key) const {
    return std::find(running_.begin(), running_.end(), key) != running_.end();
}

void AskChatSurfaceModel::beginLoad(const QString& key) {
    const bool was = loadingHistory();
    running_.push_back(key);
    if (!was) emit loadingHistoryChanged();
}

void AskChatSurfaceModel::endLoad(const QString& key) {
    const auto it = std::find(running_.begin(), running_.end(), key);
    if (it != running_.end()) running_.erase(it);
    if (!loadingHistory()) emit loadingHistoryChanged();
    emit historyLoadEnded();
}

QCoro::Task<void> AskChatSurfaceModel::historyLoad(QPointer<AskChatSurfaceModel> self, std::optional<core::Generation::Token> token) {
    if (!self) co_return;
    const QString key = self->accountKey();
    // One load per account at a time; a load of another account is waited for, not taken for
    // this account's.
    while (self->loadingHistory()) {
        if (self->loadingFor(key)) co_return;
        auto ended = qCoro(self.data(), &AskChatSurfaceModel::historyLoadEnded);
        co_await ended;
        if (!self || self->accountKey() != key) co_return;
        if (token && !self->accountTasks_.isCurrent(*token)) co_return;
    }
    self->beginLoad(key);
    const Ids remembered = self->ids();
    auto applies = [&] {
        return self && self->ids() == remembered && (!token || self->accountTasks_.isCurrent(*token));
    };
    if (api::VeltoClient* client = self->client()) {
        try {
            auto asking = api::areaOf<api::AskClient>(client)->askChats(historyLimit);
            auto chats = co_await asking;
            if (applies()) {
                self->setHistory(std::move(chats));
                self->setHistoryError(std::nullopt);
            }
        } catch (const std::exception& error) {
            if (applies()) self->setHistoryError(describeFailure(error));
        }
    }
    if (self) self->endLoad(key);
}

void AskChatSurfaceModel::openStoredChat(const QString& chatId) {
    auto fetching = fetchChat(QPointer<AskChatSurfaceModel>(this), chatId);
}

QCoro::Task<void> AskChatSurfaceModel::fetchChat(QPointer<AskChatSurfaceModel> self, QString chatId) {
    const QString key = self->accountKey();
    self->beginLoad(key);
    const Ids remembered = self->ids();
    if (api::VeltoClient* client = self->client()) {
        try {
            auto fetching = api::areaOf<api::AskClient>(client)->askChat(chatId);
            const api::AskChat chat = co_await fetching;
            if (self && self->ids() == remembered) {
                if (AskDockStore* dock = self->store())
                    dock->openChat(chat, storedChatLabel(chat.scope, self->folders(), self->library()));
                self->setShowsHistory(false);
                self->setHistoryError(std::nullopt);
            }
        } catch (const std::exception& error) {
            if (self) self->setHistoryError(describeFailure(error));
        }
    }
    if (self) self->endLoad(key);
}

void AskChatSurfaceModel::openSession(const QString& sessionId) {
    AskDockStore* dock = store();
    AskSession* session = dock ? dock->recentSession(sessionId) : nullptr;
    if (!session) return;
    dock->open(session);
    setShowsHistory(false);
}

// ---- Asking ----

void AskChatSurfaceModel::ask(AskSession* session, const QString& text, std::optional<api::AskMeetingContext> context) {
    api::VeltoClient* c = client();
    if (!session || !c) return;
    ++questionsStarted_;
    auto running = asking(session, text, std::move(context), assist(), c, liveCloudMeetingId());
}

QCoro::Task<void> AskChatSurfaceModel::asking(QPointer<AskSession> session, QString text,
                                              std::optional<api::AskMeetingContext> context,
                                              QPointer<accounts::AssistSettings> settings, api::VeltoClient* client,
                                              std::optional<QString> liveId) {
    if (!session) co_return;
    const QString question = surfaceQuestion(text, *session);
    AskSession::Prepare check;
    if (settings) {
        check = velto::ask::sendCheck(*settings, *session, context ? std::optional<QString>(context->meetingId) : std::nullopt,
                                      context ? context->intent : api::AskMeetingContext::Intent::automatic);
    } else {
        check = []() -> QCoro::Task<std::optional<QString>> {
            co_return core::strings::text("mac.meeting.policy.could_not_check_before_sending");
        };
    }
    auto sending = session->send(question, *client, std::move(liveId), std::move(context), std::move(check));
    co_await sending;
}

void AskChatSurfaceModel::submit() {
    if (presentation() == Presentation::collapsed) {
        setPresentation(Presentation::floating);
        requestFocus();
        return;
    }
    AskSession* s = pinned();
    if (s && s->stateKind() == State::asking) {
        s->stop();
        return;
    }
    if (!s) return;
    if (canSubmit())
        ask(s, s->draft(), std::nullopt);
    else
        requestFocus();
}

void AskChatSurfaceModel::retry(const QString& question) {
    AskSession* s = pinned();
    if (!s || s->stateKind() == State::asking) return;
    ask(s, question, s->lastMeetingContext());
}

// ---- The surface's controls ----

void AskChatSurfaceModel::openPill() {
    if (presentation() == Presentation::collapsed) setPresentation(Presentation::floating);
    requestFocus();
}

void AskChatSurfaceModel::toggleHistory() {
    setShowsHistory(!showsHistory_);
    loadHistory();
}

void AskChatSurfaceModel::newChat() {
    if (AskDockStore* dock = store()) dock->startNewSession(api::AskScope::all(), allMeetingsLabel());
    setFallbackDraft(QString());
    requestFocus();
}

void AskChatSurfaceModel::expandOrReturn() {
    if (presentation() == Presentation::page)
        emit returnToContentRequested();
    else
        emit expandRequested();
}

void AskChatSurfaceModel::collapse() {
    setPresentation(Presentation::collapsed);
    setFocused(false);
}

void AskChatSurfaceModel::fillIntroduction(const QString& promptKey) {
    setDraft(core::strings::text(promptKey.toStdString()));
    requestFocus();
}

void AskChatSurfaceModel::askSuggestion(const QString& questionKey) {
    setDraft(core::strings::text(questionKey.toStdString()));
    submit();
}

void AskChatSurfaceModel::dismiss() {
    if (presentation() != Presentation::floating) return;
    setShowsHistory(false);
    setShowsEvidence(false);
    setPresentation(Presentation::collapsed);
    setFocused(false);
}

void AskChatSurfaceModel::activate() {
    if (presentation() == Presentation::collapsed) setPresentation(Presentation::floating);
}

bool AskChatSurfaceModel::escape() {
    if (showsEvidence_) {
        setShowsEvidence(false);
        return true;
    }
    const double now = std::chrono::duration<double>(clock().monotonic()).count();
    if (evidenceDismissed_ && now - evidenceDismissedAt_ < evidenceEscapeGrace) return true;
    if (showsHistory_) {
        setShowsHistory(false);
        return true;
    }
    if (presentation() != Presentation::collapsed) {
        if (presentation() == Presentation::page) emit returnToContentRequested();
        setPresentation(Presentation::collapsed);
        setFocused(false);
        return true;
    }
    return false;
}

void AskChatSurfaceModel::openCitation(const QVariantMap& citation) {
    const AskSession* s = pinned();
    emit openCitedRequested(citation.value(QStringLiteral("kind")).toString(), citation.value(QStringLiteral("meetingId")).toString(),
                            citation.value(QStringLiteral("segmentId")).toString(), s ? s->id() : QString(),
                            citation.value(QStringLiteral("startMs"), -1.0).toDouble());
}

}  // namespace velto::ask::views
