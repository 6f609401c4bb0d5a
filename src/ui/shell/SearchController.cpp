#include "ui/shell/SearchController.h"

#include "core/Logging.h"
#include "core/Strings.h"

#include <QHash>

VELTO_LOGGING_CATEGORY(lcSearch, "velto.search")

namespace velto::ui::shell {

SearchController::SearchController(SearchModels models, AppRouter* router, std::function<void()> close, QObject* parent)
    : QObject(parent), m_(std::move(models)), router_(router), close_(std::move(close)) {
    lastSearchesWorkspace_ = searchesWorkspace();
    if (m_.account) connect(m_.account, &ShellAccount::changed, this, &SearchController::availabilityMayHaveChanged);
    if (m_.library)
        connect(m_.library, &ShellLibrary::meetingsChanged, this, [this] {
            reloadLocalHits();
            rebuild();
        });
}

bool SearchController::searchesWorkspace() const {
    const bool signedIn = m_.account && m_.account->userId().has_value();
    return signedIn && !(m_.cloudMeetingsBlocked && m_.cloudMeetingsBlocked());
}

QString SearchController::placeholder() const {
    return core::strings::text(searchesWorkspace() ? "mac.search.placeholder_workspace" : "mac.search.placeholder");
}

void SearchController::availabilityMayHaveChanged() {
    const bool now = searchesWorkspace();
    if (now != lastSearchesWorkspace_) {
        lastSearchesWorkspace_ = now;
        emit availabilityChanged();
    }
    rebuild();  // the owner of a service meeting may have changed
}

void SearchController::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    reloadLocalHits();
    startWorkspaceSearch();
    rebuild();
}

void SearchController::begin() {
    generation_.advance();
    query_.clear();
    workspaceResults_.clear();
    workspaceQuery_.clear();
    localGeneration_.advance();
    localHits_.clear();
    localQuery_.clear();
    emit queryChanged();
    startWorkspaceSearch();
    rebuild();
}

void SearchController::end() {
    generation_.advance();
    localGeneration_.advance();
}

void SearchController::close() {
    end();
    if (close_) close_();
}

void SearchController::startWorkspaceSearch() {
    const core::Generation::Token token = generation_.advance();
    if (!searchesWorkspace() || !search::MeetingSearchMerge::isWorkspaceQuery(query_)) {
        // The caller rebuilds the list.
        workspaceResults_.clear();
        workspaceQuery_ = query_;
        return;
    }
    auto running = searchWorkspace(QPointer<SearchController>(this), token, query_);
}

QCoro::Task<void> SearchController::searchWorkspace(QPointer<SearchController> self, core::Generation::Token token, QString query) {
    core::Clock& clock = self->m_.clock ? *self->m_.clock : core::Clock::system();
    auto pause = clock.sleep(workspaceDelay);
    co_await pause;
    if (!self || !self->generation_.isCurrent(token)) co_return;
    if (!self->m_.searchWorkspace) {
        self->storeWorkspaceAnswer(query, {});
        co_return;
    }
    std::vector<api::MeetingSearchResult> answer;
    bool failed = false;
    try {
        auto asking = self->m_.searchWorkspace(query);
        answer = co_await asking;
    } catch (const std::exception& e) {
        failed = true;
        qCInfo(lcSearch, "The workspace search failed: %s", e.what());
    }
    if (!self || !self->generation_.isCurrent(token)) co_return;
    if (self->query_ != query) co_return;
    self->storeWorkspaceAnswer(query, failed ? std::vector<api::MeetingSearchResult>{} : std::move(answer));
}

void SearchController::storeWorkspaceAnswer(const QString& query, std::vector<api::MeetingSearchResult> results) {
    // The results, then the query they answer, with nothing in between.
    workspaceResults_ = std::move(results);
    workspaceQuery_ = query;
    rebuild();
}

void SearchController::reloadLocalHits() {
    const core::Generation::Token token = localGeneration_.advance();
    if (m_.localHitsAsync && !query_.trimmed().isEmpty()) {
        // The list keeps the last answer until this one is in; the caller rebuilds it meanwhile.
        auto running = searchLocally(QPointer<SearchController>(this), token, query_);
        return;
    }
    localHits_ = m_.localHits && !m_.localHitsAsync ? m_.localHits(query_, localLimit) : std::vector<search::LocalSearchHit>{};
    localQuery_ = query_;
}

QCoro::Task<void> SearchController::searchLocally(QPointer<SearchController> self, core::Generation::Token token, QString query) {
    std::vector<search::LocalSearchHit> hits;
    try {
        auto reading = self->m_.localHitsAsync(query, localLimit);
        hits = co_await reading;
    } catch (const std::exception& e) {
        qCInfo(lcSearch, "The local search failed: %s", e.what());
    }
    // An answer to a query typed over since, or to a presentation that ended, is dropped.
    if (!self || !self->localGeneration_.isCurrent(token) || self->query_ != query) co_return;
    self->localHits_ = std::move(hits);
    self->localQuery_ = query;
    self->rebuild();
}

void SearchController::rebuild() {
    const std::vector<ShellStoredMeeting> stored = m_.library ? m_.library->meetings() : std::vector<ShellStoredMeeting>{};
    QHash<QUuid, std::optional<QString>> remoteOf;  // the first stored meeting of an id
    QHash<QString, QUuid> localCopies;              // the later of two with one remote id wins
    for (const ShellStoredMeeting& meeting : stored) {
        if (!remoteOf.contains(meeting.id)) remoteOf.insert(meeting.id, meeting.remoteId);
        if (meeting.remoteId) localCopies.insert(*meeting.remoteId, meeting.id);
    }
    static const std::vector<api::MeetingSearchResult> none;
    const auto& service = workspaceQuery_ == query_ ? workspaceResults_ : none;
    results_ = search::MeetingSearchMerge::merge<search::LocalSearchHit, QUuid>(
        localHits_, service, [&remoteOf](const search::LocalSearchHit& hit) { return remoteOf.value(hit.meetingId); }, localCopies);
    settingsMatches_ = SettingsAnchors::matching(query_);
    emit resultsChanged();
}

QString SearchController::content() const {
    if (query_.trimmed().isEmpty()) return QStringLiteral("empty");
    if (results_.empty() && settingsMatches_.empty()) return QStringLiteral("noResults");
    return QStringLiteral("results");
}

QString SearchController::noResultsMessage() const { return core::strings::format("mac.search.no_results.message", {query_}); }

QVariantList SearchController::settingsRows() const {
    QVariantList rows;
    for (size_t i = 0; i < settingsMatches_.size() && i < size_t(settingsRowLimit); ++i) {
        const SettingsAnchor anchor = settingsMatches_[i];
        const settings::links::SettingsCategory category = SettingsAnchors::category(anchor);
        const QString title = SettingsAnchors::title(anchor);
        const QString categoryTitle = settings::links::SettingsCategories::title(category);
        rows.push_back(QVariantMap{
            {QStringLiteral("anchor"), SettingsAnchors::rawValue(anchor)},
            {QStringLiteral("title"), title},
            {QStringLiteral("categoryTitle"), categoryTitle},
            {QStringLiteral("icon"), settings::links::SettingsCategories::icon(category)},
            {QStringLiteral("accessibleName"), core::strings::format("mac.settings.search.result_a11y", {title, categoryTitle})},
        });
    }
    return rows;
}

bool SearchController::mine(const api::WorkspaceMeeting& meeting) const {
    const auto user = m_.account ? m_.account->userId() : std::nullopt;
    return user && *user == meeting.userId;
}

QVariantList SearchController::entries() const {
    QVariantList list;
    for (size_t i = 0; i < results_.size(); ++i) {
        const Entry& entry = results_[i];
        search::SearchRowContent row;
        QVariantMap item;
        if (const search::LocalSearchHit* hit = entry.local()) {
            row = search::SearchRows::local(*hit, m_.rowLocale);
            item.insert(QStringLiteral("kind"), QStringLiteral("local"));
            item.insert(QStringLiteral("showsWorkspaceHeading"), false);
        } else {
            const Entry::Workspace* w = entry.workspace();
            row = search::SearchRows::workspace(w->result, mine(w->result.meeting), m_.rowLocale);
            item.insert(QStringLiteral("kind"), QStringLiteral("workspace"));
            item.insert(QStringLiteral("showsWorkspaceHeading"), i == 0 || results_[i - 1].isLocal());
        }
        item.insert(QStringLiteral("icon"), row.icon);
        item.insert(QStringLiteral("badge"), row.badge);
        item.insert(QStringLiteral("title"), row.title);
        item.insert(QStringLiteral("titleOneLine"), row.titleOneLine);
        item.insert(QStringLiteral("passage"), row.passage);
        item.insert(QStringLiteral("showsPassage"), row.showsPassage);
        item.insert(QStringLiteral("date"), row.date);
        item.insert(QStringLiteral("owner"), row.owner.value_or(QString()));
        item.insert(QStringLiteral("showsOwner"), row.owner.has_value());
        item.insert(QStringLiteral("time"), row.time.value_or(QString()));
        item.insert(QStringLiteral("showsTime"), row.time.has_value());
        QStringList name{row.title};
        if (!row.badge.isEmpty()) name << row.badge;
        name << row.date;
        item.insert(QStringLiteral("accessibleName"), name.join(QStringLiteral(", ")));
        list.push_back(item);
    }
    return list;
}

QString SearchController::countText() const {
    return results_.empty() ? QString() : core::strings::format("mac.search.results.count", static_cast<long long>(results_.size()));
}

void SearchController::openEntry(int index) {
    if (index < 0 || size_t(index) >= results_.size()) return;
    const Entry entry = results_[size_t(index)];
    if (const search::LocalSearchHit* hit = entry.local()) {
        const std::vector<ShellStoredMeeting> stored = m_.library ? m_.library->meetings() : std::vector<ShellStoredMeeting>{};
        const auto meeting = std::find_if(stored.begin(), stored.end(), [&](const auto& m) { return m.id == hit->meetingId; });
        if (meeting == stored.end()) {
            qCInfo(lcSearch, "A search hit of a meeting that is gone was chosen; nothing opens");
            return;
        }
        const QUuid id = meeting->id;
        const QString kind = hit->kindName();
        const std::optional<QString> reference =
            hit->kind == search::LocalSearchHit::Kind::title ? std::nullopt : std::optional<QString>(hit->refId);
        // The page comes under the sheet, which then closes onto it (the focus goes to the page,
        // not back to where the search began).
        if (m_.trackMeetingOpened) m_.trackMeetingOpened();
        if (router_) router_->withAnimation([&] { router_->openMeeting(id, kind, reference); });
        close();
        return;
    }
    const Entry::Workspace w = *entry.workspace();
    if (m_.trackMeetingOpened) m_.trackMeetingOpened();
    if (!w.opensLocal) {
        if (m_.rememberWorkspaceMeetings) m_.rememberWorkspaceMeetings({w.result.meeting});
        if (router_) router_->withAnimation([&] { router_->openWorkspaceMeeting(w.result.meeting.id); });
    } else {
        const QUuid local = *w.opensLocal;
        if (router_) router_->withAnimation([&] { router_->openMeeting(local, QString(), std::nullopt); });
    }
    close();
}

void SearchController::openSetting(int index) {
    if (index < 0 || index >= settingsRowLimit || size_t(index) >= settingsMatches_.size()) return;
    const SettingsAnchor anchor = settingsMatches_[size_t(index)];
    close();
    if (m_.openSettings) m_.openSettings(settings::links::SettingsCategories::rawValue(SettingsAnchors::category(anchor)), SettingsAnchors::rawValue(anchor));
}

}  // namespace velto::ui::shell
