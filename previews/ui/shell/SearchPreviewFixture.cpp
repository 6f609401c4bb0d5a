#include "ui/shell/SearchPreviewFixture.h"

namespace velto::ui::shell {

namespace {
// Time that passes at once: every pause ends as soon as it starts.
class SearchInstantClock final : public core::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC); }
    std::chrono::nanoseconds monotonic() const override { return {}; }
    std::chrono::nanoseconds bootTime() const override { return {}; }
    QCoro::Task<> sleep(std::chrono::milliseconds) override { co_return; }
    QCoro::Task<> sleepCountingSuspend(std::chrono::milliseconds) override { co_return; }
};

QUuid searchFixtureId(int n) { return QUuid(QStringLiteral("5E3A0000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

QDateTime searchAt(int day, int hour, int minute) { return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::UTC); }

std::vector<search::LocalSearchHit> searchFixtureHits(const QString& query) {
    std::vector<search::LocalSearchHit> all;
    search::LocalSearchHit title{QStringLiteral("title-1"), searchFixtureId(1), QStringLiteral("Budget review with finance"), searchAt(12, 9, 30),
                                 search::LocalSearchHit::Kind::title, QStringLiteral("t1"), QStringLiteral("Budget review with finance"), std::nullopt};
    search::LocalSearchHit said{QStringLiteral("transcript-s4"), searchFixtureId(1), QStringLiteral("Budget review with finance"), searchAt(12, 9, 30),
                                search::LocalSearchHit::Kind::transcript, QStringLiteral("s4"),
                                QStringLiteral("…so the budget for the second quarter stays where it is, and we look again in May…"), 64.5};
    search::LocalSearchHit note{QStringLiteral("note-n2"), searchFixtureId(2), QStringLiteral("Weekly standup"), searchAt(10, 8, 45),
                                search::LocalSearchHit::Kind::note, QStringLiteral("n2"), QStringLiteral("Send the <b>budget</b> draft to Ana; privacy review next week"), std::nullopt};
    all = {title, said, note};
    std::vector<search::LocalSearchHit> found;
    for (const auto& hit : all)
        if (!query.trimmed().isEmpty() && (hit.meetingTitle.contains(query.trimmed(), Qt::CaseInsensitive) ||
                                           hit.text.contains(query.trimmed(), Qt::CaseInsensitive)))
            found.push_back(hit);
    return found;
}

api::MeetingSearchResult searchFixtureServiceHit(const char* id, const char* title, const char* owner, api::MeetingSearchResult::Match match,
                                    std::optional<QString> snippet, std::optional<int64_t> startMs) {
    api::MeetingSearchResult r;
    r.meeting.id = QString::fromLatin1(id);
    r.meeting.userId = QStringLiteral("user-other");
    r.meeting.ownerName = QString::fromLatin1(owner);
    r.meeting.title = QString::fromLatin1(title);
    r.meeting.kind = QStringLiteral("meeting");
    r.meeting.startedAt = searchAt(11, 15, 0);
    r.match = match;
    r.snippet = std::move(snippet);
    r.startMs = startMs;
    return r;
}
}  // namespace

SearchFixture::SearchFixture(QObject* parent) : QObject(parent), clock_(std::make_unique<SearchInstantClock>()) {
    account_.set(QStringLiteral("user-1"), QStringLiteral("org-1"));
    library_.setMeetings({{searchFixtureId(1), QStringLiteral("r-1"), QStringLiteral("Budget review with finance")},
                          {searchFixtureId(2), std::nullopt, QStringLiteral("Weekly standup")}});
    SearchModels m;
    m.account = &account_;
    m.library = &library_;
    m.localHits = [](const QString& query, int) { return searchFixtureHits(query); };
    m.searchWorkspace = [this](QString query) -> QCoro::Task<std::vector<api::MeetingSearchResult>> {
        using Match = api::MeetingSearchResult::Match;
        if (!serviceHits_ || !query.contains(QStringLiteral("budget"), Qt::CaseInsensitive))
            co_return std::vector<api::MeetingSearchResult>{};
        co_return std::vector<api::MeetingSearchResult>{
            searchFixtureServiceHit("r-1", "Budget review with finance", "Dana Demo", Match::title, std::nullopt, std::nullopt),
            searchFixtureServiceHit("r-7", "Roadmap review", "Sam Lee", Match::transcript,
                       QStringLiteral("Let's start with the budget for the next two quarters."), 65000),
            searchFixtureServiceHit("r-8", "Contoso pricing", "Ana Ruiz", Match::topic, std::nullopt, std::nullopt)};
    };
    m.clock = clock_.get();
    m.rowLocale = search::RowLocale{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("UTC")};
    search_ = new SearchController(std::move(m), &router_, [this] {
        ++closes_;
        emit closed();
    }, this);
    connect(&router_, &AppRouter::pathChanged, this, &SearchFixture::routed);
    search_->begin();
}

SearchFixture::~SearchFixture() = default;

void SearchFixture::setSignedIn(bool signedIn) {
    if (signedIn) account_.set(QStringLiteral("user-1"), QStringLiteral("org-1"));
    else account_.set(std::nullopt, std::nullopt);
}

}  // namespace velto::ui::shell
