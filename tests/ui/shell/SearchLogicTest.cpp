// The search's pure parts: settings matching and the settings anchors, when the service is worth
// asking, the merge of local and workspace hits, and what the result rows show.
#include "ui/shell/search/MeetingSearchMerge.h"
#include "ui/shell/search/SearchRows.h"
#include "ui/shell/search/SettingsSearch.h"
#include "ui/settings/links/SettingsAnchor.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::ui::shell::search;
using namespace velto::ui::settings::links;

namespace {

api::MeetingSearchResult serviceHit(const QString& id, api::MeetingSearchResult::Match match = api::MeetingSearchResult::Match::title) {
    api::MeetingSearchResult r;
    r.meeting.id = id;
    r.meeting.userId = QStringLiteral("u1");
    r.meeting.title = QStringLiteral("Meeting ") + id;
    r.meeting.kind = QStringLiteral("meeting");
    r.meeting.startedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);
    r.match = match;
    return r;
}

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

}  // namespace

TEST(SettingsSearch, FoldsSplitsAndMatchesWordPrefixes) {
    EXPECT_EQ(SettingsSearch::tokens(QString::fromUtf8("Écran partagé — 1:1, one-to-one")),
              (std::vector<QString>{"ecran", "partage", "1", "1", "one", "to", "one"}));
    struct Case {
        const char* query;
        QStringList terms;
        bool matches;
    };
    const Case cases[] = {
        {"rec", {"Recording", "General"}, true},
        {"cord", {"Recording", "General"}, false},
        {"écran partage", {QString::fromUtf8("Écran partagé")}, true},
        {"assist live", {"Live assist"}, true},
        {"audio input", {"Audio", "Meetings"}, false},
        {"FACETIME", {"facetime"}, true},
        {"fácetime", {"facetime"}, true},
        {"budget", {}, false},
        {"--", {"anything", "--"}, false},
        {"", {"anything"}, false},
        {"a a", {"alpha"}, true},  // two query words may meet one term word
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsSearch::matches(QString::fromUtf8(c.query), c.terms), c.matches) << c.query;
}

TEST(SettingsAnchors, MatchingKeepsDeclarationOrder) {
    const auto raw = [](const char* query) {
        QStringList words;
        for (SettingsAnchor a : SettingsAnchors::matching(QString::fromUtf8(query))) words << SettingsAnchors::rawValue(a);
        return words;
    };
    EXPECT_TRUE(raw("face").contains("call-detection"));
    EXPECT_TRUE(raw("zoom").contains("call-detection"));
    EXPECT_TRUE(raw("zoom teams").contains("call-detection"));
    EXPECT_TRUE(raw("hand over").contains("ownership"));
    EXPECT_TRUE(raw("one to").contains("templates"));
    EXPECT_TRUE(raw("English").contains("language"));
    EXPECT_TRUE(raw("  !? ").isEmpty());
    EXPECT_TRUE(raw("").isEmpty());
    // "send" is a keyword of two anchors; the list follows the declaration order.
    EXPECT_EQ(raw("send"), (QStringList{"what-leaves", "tools"}));
    // The category's title counts: every anchor of "Privacy".
    EXPECT_EQ(raw("privacy"), (QStringList{"meeting-storage", "what-leaves", "permissions"}));
    EXPECT_EQ(SettingsAnchors::all().size(), 26u);
    EXPECT_EQ(SettingsAnchors::category(SettingsAnchor::callDetection), SettingsCategory::meetings);
    EXPECT_EQ(SettingsAnchors::fromRawValue("delete-account"), SettingsAnchor::deleteAccount);
    EXPECT_EQ(SettingsAnchors::fromRawValue("Delete-account"), std::nullopt);
    EXPECT_EQ(SettingsCategories::icon(SettingsCategory::templates), "note-pencil");
}

TEST(MeetingSearchMerge, WorkspaceQueriesHaveTwoCharacters) {
    const std::pair<QString, bool> cases[] = {
        {"", false}, {"a", false}, {" a ", false}, {"a\n", false}, {QString::fromUtf8("é"), false},
        {QString::fromUtf8("e\u0301"), false}, {"ab", true}, {" ab ", true}, {"-.", true}, {"a b", true},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(MeetingSearchMerge::isWorkspaceQuery(query), expected) << query.toStdString();
}

TEST(MeetingSearchMerge, LocalHitsFirstThenNewServiceMeetings) {
    using Entry = MeetingSearchMerge::Entry<QString, QUuid>;
    const std::function<std::optional<QString>(const QString&)> remote = [](const QString& hit) -> std::optional<QString> {
        if (hit.startsWith('H')) return QStringLiteral("R1");
        return std::nullopt;
    };
    const QHash<QString, QUuid> copies{{QStringLiteral("R3"), uuid(9)}};
    const auto entries = MeetingSearchMerge::merge<QString, QUuid>(
        {"H1", "H2"}, {serviceHit("R1"), serviceHit("R2"), serviceHit("R2", api::MeetingSearchResult::Match::notes), serviceHit("R3")},
        remote, copies);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(*entries[0].local(), "H1");
    EXPECT_EQ(*entries[1].local(), "H2");
    EXPECT_EQ(entries[2].workspace()->result, serviceHit("R2"));
    EXPECT_EQ(entries[2].workspace()->opensLocal, std::nullopt);
    EXPECT_EQ(entries[3].workspace()->result.id(), "R3");
    EXPECT_EQ(entries[3].workspace()->opensLocal, uuid(9));

    // Without local hits: the service's order less repeats; a hit with no remote id drops nothing.
    const auto serviceOnly = MeetingSearchMerge::merge<QString, QUuid>({"x"}, {serviceHit("R2"), serviceHit("R1"), serviceHit("R2")}, remote, {});
    ASSERT_EQ(serviceOnly.size(), 3u);
    EXPECT_EQ(serviceOnly[1].workspace()->result.id(), "R2");
    EXPECT_EQ(serviceOnly[2].workspace()->result.id(), "R1");
    const auto localOnly = MeetingSearchMerge::merge<QString, QUuid>({"H1"}, {}, remote, copies);
    EXPECT_EQ(localOnly, (std::vector<Entry>{Entry{QString("H1")}}));
}

TEST(SearchRows, IconsBadgesAndTimes) {
    const RowLocale where{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("UTC")};
    LocalSearchHit hit;
    hit.meetingTitle = QStringLiteral("<b>Planning</b>");
    hit.startedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);
    hit.kind = LocalSearchHit::Kind::title;
    auto row = SearchRows::local(hit, where);
    EXPECT_EQ(row.icon, "textformat");
    EXPECT_EQ(row.badge, "Title");
    EXPECT_EQ(row.title, "<b>Planning</b>");
    EXPECT_FALSE(row.titleOneLine);
    EXPECT_TRUE(row.showsPassage);  // even empty
    EXPECT_EQ(row.time, std::nullopt);
    EXPECT_EQ(row.date.toStdString(), "Mar 4, 2025, 9:15\u202fAM");

    hit.kind = LocalSearchHit::Kind::transcript;
    for (const auto& [at, text] : {std::pair{64.5, "1:05"}, {64.4, "1:04"}, {3725.0, "62:05"}, {0.0, "0:00"}}) {
        hit.at = at;
        EXPECT_EQ(SearchRows::local(hit, where).time, QString::fromLatin1(text)) << at;
    }
    EXPECT_EQ(SearchRows::local(hit, where).icon, "waveform");
    EXPECT_EQ(SearchRows::local(hit, where).badge, "Said");

    using Match = api::MeetingSearchResult::Match;
    struct Case {
        Match match;
        const char* icon;
        const char* badge;
        bool time;
    };
    const Case cases[] = {{Match::title, "textformat", "Title", false}, {Match::topic, "magnifyingglass", "Topic", false},
                          {Match::notes, "doc.text", "Notes", false},   {Match::transcript, "waveform", "Said", true},
                          {Match::other, "magnifyingglass", "", false}};
    for (const auto& c : cases) {
        auto result = serviceHit("w1", c.match);
        result.startMs = 65000;
        const auto content = SearchRows::workspace(result, true, where);
        EXPECT_EQ(content.icon, c.icon);
        EXPECT_EQ(content.badge, c.badge);
        EXPECT_EQ(content.time.has_value(), c.time);
        EXPECT_TRUE(content.titleOneLine);
    }
    auto said = serviceHit("w1", Match::transcript);
    EXPECT_EQ(SearchRows::workspace(said, true, where).time, std::nullopt);
    said.startMs = 65400;
    EXPECT_EQ(SearchRows::workspace(said, true, where).time, "1:05");

    auto other = serviceHit("w2");
    other.snippet = QString();
    EXPECT_FALSE(SearchRows::workspace(other, false, where).showsPassage);
    other.snippet = QStringLiteral("<img src=x>");
    EXPECT_EQ(SearchRows::workspace(other, false, where).passage, "<img src=x>");
    EXPECT_EQ(SearchRows::workspace(other, false, where).owner, std::nullopt);
    other.meeting.ownerName = QStringLiteral("Sam Lee");
    EXPECT_EQ(SearchRows::workspace(other, false, where).owner, "Sam Lee");
    EXPECT_EQ(SearchRows::workspace(other, true, where).owner, std::nullopt);
    other.meeting.ownerName = QString();
    EXPECT_EQ(SearchRows::workspace(other, false, where).owner, QString());

    other.meeting.isUntitled = true;
    EXPECT_EQ(SearchRows::workspace(other, true, where).title, "Untitled meeting");
    other.meeting.kind = QStringLiteral("quick_thought");
    EXPECT_EQ(SearchRows::workspace(other, true, where).title, "Voice note");
}
