#include "ui/home/HomeModel.h"

#include "core/Strings.h"
#include "folders/WorkspaceMeetings.h"
#include "ui/home/AgendaModel.h"
#include "ui/home/BulkFilingModel.h"
#include "ui/kit/DateFormats.h"
#include "store/MeetingLibrary.h"
#include "ui/shell/AppRouter.h"

#include <QMetaObject>
#include <map>

namespace velto::ui::home {

using store::model::StoredMeeting;

void prepareFormats(const QLocale& locale, const QTimeZone& zone) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const ui::meeting::CardClock clock{now, locale, zone};
    (void)core::strings::text("mac.meeting.participants.you");  // the text catalogue the cards read
    (void)ui::meeting::homeCardTimeText(now.addDays(-1), clock);
    (void)ui::meeting::homeCardTimeText(now.addDays(-30), clock);
    (void)ui::meeting::homeCardDurationText(3900, locale);
    for (const char* s : {"EEEEMMMMd", "EEEEMMMd", "EEEEMMMdy", "jmm"}) (void)kit::formats::skeleton(now, s, locale, zone);
    (void)kit::formats::pattern(now, "a", locale, zone);
    (void)kit::formats::shortTime(now, locale, zone);
    (void)kit::formats::hourAndMinute(now, locale, zone);
    (void)kit::formats::interval(now, now.addSecs(3600), "jmm", locale, zone);
    (void)kit::formats::usesDayPeriod(locale);
    (void)kit::formats::hoursAndMinutes(5400, locale);
    (void)kit::formats::zoneName(zone, locale, now);
    // The page formats on the main thread: what was built here is its to take.
    kit::formats::handOverFormats();
    ui::meeting::handOverCardFormats();
}

HomeModel::HomeModel(Sources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), topics_(new TopicFilter(sources_.client, this)) {
    if (auto* library = sources_.library) {
        connect(library, &store::MeetingLibrary::meetingsChanged, this, &HomeModel::invalidate);
        connect(library, &store::MeetingLibrary::listPreviewsChanged, this, &HomeModel::invalidate);
        connect(library, &store::MeetingLibrary::generatedTitleChangesChanged, this, [this] {
            entries_.reset();  // the cards stay; only the rows' title changes move
            notifyTimeline();
        });
    }
    if (auto* workspace = sources_.workspaceMeetings) {
        connect(workspace, &folders::WorkspaceMeetings::meetingsChanged, this, &HomeModel::invalidate);
        connect(workspace, &folders::WorkspaceMeetings::hasMoreChanged, this, &HomeModel::invalidate);
        connect(workspace, &folders::WorkspaceMeetings::loadFailureChanged, this, &HomeModel::notifyTimeline);
        connect(workspace, &folders::WorkspaceMeetings::loadingChanged, this, &HomeModel::notifyTimeline);
    }
    for (auto signal : {&TopicFilter::selectedChanged, &TopicFilter::workspaceChanged, &TopicFilter::localChanged,
                        &TopicFilter::loadingChanged, &TopicFilter::problemChanged})
        connect(topics_, signal, this, &HomeModel::invalidate);
    if (auto* router = sources_.router) {
        connect(router, &ui::shell::AppRouter::pathChanged, this, &HomeModel::pathChanged);
        connect(router, &ui::shell::AppRouter::reduceMotionChanged, this, &HomeModel::reduceMotionChanged);
    }
    lastPathEmpty_ = pathEmpty();
    bulk_ = new BulkFilingModel(*this,
                                BulkFilingModel::Sources{sources_.library, sources_.workspaceMeetings, sources_.folders,
                                                         sources_.client, sources_.isOnline, sources_.wait, sources_.locale},
                                this);
    agenda_ = new AgendaModel(AgendaModel::Sources{sources_.folders, sources_.openSettings, sources_.openUrl, sources_.now,
                                                   sources_.locale, sources_.zone},
                              this);
    agenda_->follow(sources_.upcoming);
}

HomeModel::~HomeModel() { ++refreshGeneration_; }

// ---- Page ----

QString HomeModel::title() { return core::strings::text("mac.home.title"); }

bool HomeModel::showsVerification() const {
    const auto account = sources_.account ? sources_.account() : std::nullopt;
    return account && account->user.needsEmailVerification();
}

QString HomeModel::verificationAddress() const {
    const auto account = sources_.account ? sources_.account() : std::nullopt;
    if (account && account->user.email && !account->user.email->isEmpty()) return *account->user.email;
    return core::strings::text("mac.home.verification.your_email");
}

QDateTime HomeModel::now() const { return sources_.now ? sources_.now() : QDateTime::currentDateTimeUtc(); }

QString HomeModel::greetingText() const {
    const int hour = now().toTimeZone(sources_.zone).time().hour();
    const char* key = hour < 12 ? "common.greeting.morning" : hour < 18 ? "common.greeting.afternoon" : "common.greeting.evening";
    const QString greeting = core::strings::text(key);
    QString name;
    const auto account = sources_.account ? sources_.account() : std::nullopt;
    if (account) {
        const QStringList pieces = account->user.displayName().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!pieces.isEmpty()) name = pieces.front();
    }
    return name.isEmpty() ? greeting : core::strings::format("common.greeting.named", {greeting, name});
}

QString HomeModel::dateLine() const {
    return sources_.locale.toUpper(kit::formats::skeleton(now(), "EEEEMMMMd", sources_.locale, sources_.zone));
}

bool HomeModel::reduceMotion() const { return sources_.router && sources_.router->reduceMotion(); }

bool HomeModel::pathEmpty() const { return !sources_.router || sources_.router->path().isEmpty(); }

void HomeModel::appear() {
    if (!appeared_) {
        appeared_ = true;
        emit appearedChanged();
    }
    emit clockChanged();
    lastPathEmpty_ = pathEmpty();
    restartRefresh();
}

void HomeModel::disappear() {
    if (appeared_) {
        appeared_ = false;
        emit appearedChanged();
    }
    cancelRefresh();
}

void HomeModel::pathChanged() {
    const bool empty = pathEmpty();
    if (empty == lastPathEmpty_) return;
    lastPathEmpty_ = empty;
    if (appeared_) restartRefresh();
}

void HomeModel::cancelRefresh() {
    ++refreshGeneration_;
    if (refreshing_) {
        refreshing_ = false;
        emit refreshingChanged();
    }
}

void HomeModel::restartRefresh() {
    cancelRefresh();
    const uint64_t generation = refreshGeneration_;
    refreshing_ = true;
    emit refreshingChanged();
    auto running = [](QPointer<HomeModel> self, uint64_t generation) -> QCoro::Task<void> {
        auto refreshing = self->refreshHome();
        co_await refreshing;
        if (self && self->refreshGeneration_ == generation) {
            self->refreshing_ = false;
            emit self->refreshingChanged();
        }
    }(QPointer<HomeModel>(this), generation);
}

QCoro::Task<void> HomeModel::refreshHome() {
    const QPointer<HomeModel> self(this);
    const uint64_t generation = refreshGeneration_;
    const auto current = [&] { return self && self->refreshGeneration_ == generation; };
    if (!pathEmpty()) co_return;
    if (sources_.refreshUpcoming) {
        auto upcoming = sources_.refreshUpcoming();
        co_await upcoming;
        if (!current()) co_return;
    }
    const bool cloudAllowed = sources_.cloudAllowed ? sources_.cloudAllowed() : true;
    if (sources_.refreshWorkspace) {
        auto workspace = sources_.refreshWorkspace(cloudAllowed);
        co_await workspace;
        if (!current()) co_return;
    } else if (sources_.workspaceMeetings) {
        auto workspace = sources_.workspaceMeetings->refresh(cloudAllowed);
        co_await workspace;
        if (!current()) co_return;
    }
    if (sources_.library && sources_.workspaceMeetings) {
        try {
            sources_.library->syncFolderMemberships(sources_.workspaceMeetings->folderIdsByMeeting(),
                                                    sources_.recordingMeetingId ? sources_.recordingMeetingId() : std::nullopt);
        } catch (const std::exception&) {
            // the memberships stay as they were
        }
    }
    auto loading = topics_->load(sources_.library, cloudAllowed);
    co_await loading;
    if (!current()) co_return;
    if (const auto topic = topics_->selected()) {
        auto selecting = topics_->select(*topic, sources_.library);
        co_await selecting;
    }
}

void HomeModel::accountChanged() {
    emit accountStateChanged();
    emit clockChanged();  // the greeting's name
    invalidate();
}

// ---- Timeline ----

void HomeModel::invalidate() {
    cards_.reset();
    cardIndex_.reset();
    entries_.reset();
    notifyTimeline();
}

void HomeModel::notifyTimeline() {
    // One notification for a burst of changes; the next reader builds the list once.
    if (notifyPending_) return;
    notifyPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            notifyPending_ = false;
            emit timelineChanged();
        },
        Qt::QueuedConnection);
}

void HomeModel::setConversationFilter(ui::kit::ConversationFilter filter) {
    if (filter_ == filter) return;
    filter_ = filter;
    entries_.reset();
    emit conversationFilterChanged();
    emit timelineChanged();
}

void HomeModel::setConversationFilterNumber(int filter) {
    if (filter < 0 || filter > int(ui::kit::ConversationFilter::voiceNotes)) return;
    setConversationFilter(ui::kit::ConversationFilter(filter));
}

void HomeModel::enterSelectMode() {
    if (selecting_) return;
    bulk_->selectModeEntered();
    selecting_ = true;
    emit selectingChanged();
}

void HomeModel::leaveSelectMode() {
    bulk_->selectModeLeft();
    endSelectModeAfterFiling();
}

void HomeModel::endSelectModeAfterFiling() {
    if (selecting_) {
        selecting_ = false;
        emit selectingChanged();
    }
    if (!selected_.isEmpty()) {
        selected_.clear();
        emit selectedChanged();
    }
}

void HomeModel::toggleSelected(const QString& rowKey) {
    if (!selecting_) return;
    if (!selected_.remove(rowKey)) selected_.insert(rowKey);
    emit selectedChanged();
}

void HomeModel::insertSelected(const QString& rowKey) {
    if (!selecting_ || selected_.contains(rowKey)) return;
    selected_.insert(rowKey);
    emit selectedChanged();
}

void HomeModel::removeSelected(const QString& rowKey) {
    if (selected_.remove(rowKey)) emit selectedChanged();
}

void HomeModel::loadMore() {
    if (sources_.workspaceMeetings) sources_.workspaceMeetings->startLoadMore();
}

bool HomeModel::openCard(const QString& rowKey) {
    for (const meeting::MeetingCard& card : timelineCards())
        if (card.rowKey() == rowKey) return openCard(card);
    return false;
}

bool HomeModel::openCard(const meeting::MeetingCard& card) {
    auto* router = sources_.router;
    if (card.meetingId) {
        if (sources_.trackMeetingOpened) sources_.trackMeetingOpened();
        if (router) router->withAnimation([&] { router->openMeeting(*card.meetingId, QString(), std::nullopt); });
        return true;
    }
    if (card.workspaceId) {
        // A meeting found only through the topic stays findable for its page.
        if (sources_.workspaceMeetings) sources_.workspaceMeetings->remember(topics_->workspace());
        if (sources_.trackMeetingOpened) sources_.trackMeetingOpened();
        if (router) router->withAnimation([&] { router->openWorkspaceMeeting(*card.workspaceId); });
        return true;
    }
    return false;
}

const std::vector<meeting::MeetingCard>& HomeModel::timelineCards() const {
    if (!cards_) cards_ = buildCards();
    return *cards_;
}

const meeting::MeetingCard* HomeModel::card(const QString& rowKey) const {
    const auto& cards = timelineCards();
    if (!cardIndex_) {
        cardIndex_.emplace();
        cardIndex_->reserve(qsizetype(cards.size()));
        for (size_t i = 0; i < cards.size(); ++i) {
            const QString key = cards[i].rowKey();
            if (!cardIndex_->contains(key)) cardIndex_->insert(key, i);  // the first card of a key
        }
    }
    const auto it = cardIndex_->constFind(rowKey);
    return it == cardIndex_->constEnd() ? nullptr : &cards[*it];
}

std::vector<meeting::MeetingCard> HomeModel::buildCards() const {
    const auto account = sources_.account ? sources_.account() : std::nullopt;
    const std::optional<QString> userId = account ? std::optional<QString>(account->user.id) : std::nullopt;
    static const std::vector<StoredMeeting> noMeetings;
    static const std::vector<api::WorkspaceMeeting> noWorkspace;
    const std::vector<StoredMeeting>& stored = sources_.library ? sources_.library->meetings() : noMeetings;

    std::vector<const StoredMeeting*> locals;
    locals.reserve(stored.size());
    const std::vector<api::WorkspaceMeeting>* remote = &noWorkspace;
    if (topics_->selected()) {
        QSet<QString> topicRemote;
        for (const auto& m : topics_->workspace()) topicRemote.insert(m.id);
        const auto& topicLocal = topics_->local();
        for (const StoredMeeting& m : stored)
            if (topicLocal.count(m.id) || (m.remoteId && topicRemote.contains(*m.remoteId))) locals.push_back(&m);
        remote = &topics_->workspace();
    } else {
        for (const StoredMeeting& m : stored) locals.push_back(&m);
        if (sources_.workspaceMeetings) remote = &sources_.workspaceMeetings->meetings();
    }

    const auto order = api::mergedWorkspaceOrder(
        locals, *remote, [](const StoredMeeting* m) { return m->remoteId; },
        [](const StoredMeeting* m) { return m->startedAt; });

    const ui::meeting::CardClock clock{now(), sources_.locale, sources_.zone};
    static const std::map<QUuid, store::MeetingLibrary::ListPreview> noPreviews;
    const auto& previews = sources_.library ? sources_.library->listPreviews() : noPreviews;
    const QString you = core::strings::text("mac.meeting.participants.you");
    std::vector<meeting::MeetingCard> cards;
    cards.reserve(order.size());
    for (const api::WorkspaceMeetingPlace& place : order) {
        if (!place.isLocal) {
            const api::WorkspaceMeeting& workspace = (*remote)[place.index];
            const bool mine = userId && workspace.userId == *userId;
            cards.push_back(ui::meeting::makeWorkspaceHomeCard(workspace, mine, clock));
            continue;
        }
        const StoredMeeting& meeting = *locals[place.index];
        std::optional<QString> detail;
        QStringList participants;
        if (const auto it = previews.find(meeting.id); it != previews.end()) {
            detail = it->second.firstLine ? it->second.firstLine : it->second.firstNote;
            if (!it->second.participantNames.empty()) {
                participants.reserve(int(it->second.participantNames.size()) + 1);
                participants << you;
                for (const QString& name : it->second.participantNames) participants << name;
            }
        }
        cards.push_back(ui::meeting::makeHomeCard(meeting, detail, participants, clock));
    }
    return cards;
}

QDate HomeModel::dayOf(const std::optional<QDateTime>& at) const {
    return (at ? *at : now()).toTimeZone(sources_.zone).date();
}

std::vector<HomeModel::DaySection> HomeModel::daySections() const {
    std::map<QDate, std::vector<meeting::MeetingCard>, std::greater<>> days;
    for (const meeting::MeetingCard& card : timelineCards())
        if (ui::kit::conversationFilterKeeps(filter_, card.isVoiceNote)) days[dayOf(card.startedAt)].push_back(card);
    std::vector<DaySection> out;
    out.reserve(days.size());
    for (auto& [day, cards] : days) out.push_back({day, std::move(cards)});
    return out;
}

QString HomeModel::dayLabel(const QDate& day) const {
    const QDate today = dayOf(now());
    if (day == today) return core::strings::text("mac.home.timeline.today");
    if (day == today.addDays(-1)) return core::strings::text("mac.home.timeline.yesterday");
    const QDateTime noon(day, QTime(12, 0), sources_.zone);
    return kit::formats::skeleton(noon, day.year() == today.year() ? "EEEEMMMd" : "EEEEMMMdy", sources_.locale, sources_.zone);
}

bool HomeModel::filterEmpty() const {
    const auto& cards = timelineCards();
    if (cards.empty()) return false;
    for (const meeting::MeetingCard& card : cards)
        if (ui::kit::conversationFilterKeeps(filter_, card.isVoiceNote)) return false;
    return true;
}

QVariantList HomeModel::entries() const {
    if (entries_) return *entries_;
    QVariantList out;
    static const std::map<QUuid, store::MeetingLibrary::GeneratedTitleChange> noChanges;
    const auto& changes = sources_.library ? sources_.library->generatedTitleChanges() : noChanges;
    const QDateTime current = now();
    for (const DaySection& section : daySections()) {
        out.push_back(QVariantMap{{QStringLiteral("kind"), QStringLiteral("day")},
                                  {QStringLiteral("key"), QStringLiteral("day:") + section.day.toString(Qt::ISODate)},
                                  {QStringLiteral("label"), dayLabel(section.day)}});
        for (const meeting::MeetingCard& card : section.cards) {
            std::optional<std::pair<QString, QDateTime>> change;
            if (card.meetingId)
                if (const auto it = changes.find(*card.meetingId); it != changes.end())
                    change = std::make_pair(it->second.title, it->second.createdAt);
            out.push_back(rowEntry(card, kit::formats::shortTime(card.startedAt.value_or(current), sources_.locale, sources_.zone), change));
        }
    }
    entries_ = out;
    return out;
}

QVariantMap HomeModel::rowEntry(const meeting::MeetingCard& card, const QString& startTime,
                                const std::optional<std::pair<QString, QDateTime>>& change) {
    static const QString untitled = core::strings::text("mac.home.timeline.row.untitled");
    static const QString noTranscript = core::strings::text("mac.home.timeline.row.no_transcript");
    static const QString processing = core::strings::text("mac.home.timeline.row.processing");
    // Only a local card follows the library's generated titles; a service card never animates.
    const bool animates = card.meetingId.has_value() && change.has_value();
    return QVariantMap{
        {QStringLiteral("kind"), QStringLiteral("row")},
        {QStringLiteral("key"), card.rowKey()},
        {QStringLiteral("title"), card.displayTitle(untitled)},
        {QStringLiteral("participants"), card.participantNames.join(QStringLiteral(" & "))},
        {QStringLiteral("detail"), card.nothingTranscribed ? noTranscript : card.detail},
        {QStringLiteral("time"), startTime},
        {QStringLiteral("duration"), card.state == meeting::MeetingCard::State::processing ? processing : card.duration},
        {QStringLiteral("isVoiceNote"), card.isVoiceNote},
        {QStringLiteral("meetingId"), card.meetingId ? card.meetingId->toString(QUuid::WithoutBraces) : QString()},
        {QStringLiteral("changeTitle"), animates ? change->first : QString()},
        {QStringLiteral("changeCreatedAt"), animates ? QVariant(change->second) : QVariant()},
    };
}

bool HomeModel::showsLoadMore() const {
    return sources_.workspaceMeetings && sources_.workspaceMeetings->hasMore() && !topicSelected();
}

QString HomeModel::listFailure() const {
    if (!sources_.workspaceMeetings || topicSelected()) return {};
    const QString& failure = sources_.workspaceMeetings->loadFailure();
    return failure.isEmpty() ? QString() : core::strings::format("mac.home.timeline.load_failed", {failure});
}

bool HomeModel::listLoading() const {
    if (!sources_.workspaceMeetings || topicSelected()) return false;
    return sources_.workspaceMeetings->loading() && timelineCards().empty();
}

QString HomeModel::problem() const {
    const QString topics = topics_->problemText();
    if (!topics.isEmpty()) return topics;
    // Cards the timeline still has (this computer's, or the cached page) stay; the line says the
    // list is not current.
    return timelineCards().empty() ? QString() : listFailure();
}

void HomeModel::retryList() {
    if (!sources_.workspaceMeetings) return;
    const bool cloudAllowed = sources_.cloudAllowed ? sources_.cloudAllowed() : true;
    sources_.workspaceMeetings->startRefresh(cloudAllowed);
}

QString HomeModel::emptyText() const {
    if (!timelineCards().empty()) return {};
    const auto& topic = topics_->selected();
    if (!topic) return {};
    return topics_->loading() ? core::strings::format("mac.home.timeline.topic_loading", {topic->name})
                              : core::strings::format("mac.home.timeline.topic_empty", {topic->name});
}

}  // namespace velto::ui::home
