// MeetingLibrary: full-text search, tags, stored notes and the legacy import.
#include "LibraryFixture.h"
#include "support/LogCapture.h"
#include "support/TaskWait.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::store;
using velto::test::LibraryTest;
using nlohmann::json;

namespace {
QString meetingIdText(const StoredMeeting& m) { return ids::upper(m.id); }
}  // namespace

// Search

TEST(SearchQuery, QuotesEveryWordAndMakesTheLastAPrefix) {
    EXPECT_EQ(SearchQuery::matchExpression("weekly sync-up"), "\"weekly\" AND \"sync\" AND \"up\"*");
    EXPECT_EQ(SearchQuery::matchExpression("it's"), "\"it\" AND \"s\"*");
    EXPECT_EQ(SearchQuery::matchExpression(QString::fromUtf8("\"Café\" (OR) -NOT")),
              QString::fromUtf8("\"Café\" AND \"OR\" AND \"NOT\"*"));
    for (const char* nothing : {"", "   ", "!!!", "\"()-*"})
        EXPECT_EQ(SearchQuery::matchExpression(nothing), std::nullopt) << nothing;
}

TEST(SearchQuery, TypedTextToExpressionAndTerms) {
    const std::pair<QString, const char*> expressions[] = {
        {"budget review", "\"budget\" AND \"review\"*"},
        {"budget", "\"budget\"*"},
        {"Q3-plan's", "\"Q3\" AND \"plan\" AND \"s\"*"},
        {"\"say\" \"hi\"", "\"say\" AND \"hi\"*"},
        {"NOT OR", "\"NOT\" AND \"OR\"*"},
    };
    for (const auto& [typed, expression] : expressions) EXPECT_EQ(SearchQuery::matchExpression(typed), expression) << typed.toStdString();
    EXPECT_EQ(SearchQuery::terms("Budget-Review"), (std::vector<QString>{"budget", "review"}));
    EXPECT_EQ(SearchQuery::terms(QString::fromUtf8("ÉCRAN, STRAẞE_9")),
              (std::vector<QString>{QString::fromUtf8("écran"), QString::fromUtf8("straße"), "9"}));
    EXPECT_TRUE(SearchQuery::terms(" -- !! ").empty());
}

// Words are what the index keeps: a run of combining marks alone is no word (its phrase would
// hold no token and match nothing), and private-use characters and characters the index's Unicode
// 6.1 tables do not know stay inside a word, as they do there.
TEST(SearchQuery, KeepsOnlyWordsTheIndexCanHold) {
    const QString mark = QString(QChar(0x0357));
    EXPECT_EQ(SearchQuery::matchExpression("-" + mark + QChar(0xFFFD) + "@h"), "\"h\"*");
    EXPECT_EQ(SearchQuery::matchExpression("cafe " + mark + " plan"), "\"cafe\" AND \"plan\"*");
    EXPECT_EQ(SearchQuery::matchExpression(mark + "a"), "\"" + mark + "a\"*") << "a mark joins the word it leads";
    EXPECT_EQ(SearchQuery::matchExpression(mark + mark), std::nullopt);
    EXPECT_EQ(SearchQuery::matchExpression("a" + QString(QChar(0xE000)) + "b"), "\"a" + QString(QChar(0xE000)) + "b\"*");
    // U+08A1 (Arabic letter beh with hamza above) came with Unicode 7.0; U+05EB is unassigned;
    // U+FDEC is a noncharacter.
    for (const char16_t unknown : {u'\u08A1', u'\u05EB', u'\uFDEC'})
        EXPECT_EQ(SearchQuery::matchExpression("x" + QString(QChar(unknown)) + "y"), "\"x" + QString(QChar(unknown)) + "y\"*");
    // SQLite reads U+FFFF as the replacement character, a separator.
    EXPECT_EQ(SearchQuery::matchExpression("x" + QString(QChar(0xFFFF)) + "y"), "\"x\" AND \"y\"*");
}

TEST_F(LibraryTest, SearchWithAStrayMarkStillFindsTheOtherWords) {
    library->setOwnerId(QString("u"));
    auto plan = meeting("Cafe planning", "2025-03-02 09:00:00.000");
    library->insertMeeting(plan);
    EXPECT_EQ(library->searchHits("cafe " + QString(QChar(0x0301)) + " plan", 60).size(), 1u);
}

TEST_F(LibraryTest, SearchFindsWordsOfTheOwnersMeetingsOnly) {
    library->setOwnerId(QString("u"));
    auto cafe = meeting("Café with Ana", "2025-03-01 09:00:00.000"),
         plan = meeting("Untitled meeting", "2025-03-02 09:00:00.000");
    library->insertMeeting(cafe);
    library->insertMeeting(plan);
    write([&](Database& d) {
        MeetingLibrary::appendSegments(d, plan.id, line("Quarterly planning session", 42.5), at("2025-03-02 09:01:00.000"));
        d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at) VALUES ('8F1C3A5E-1111-4222-8333-944455556666', 'someone', 'Cafe planning', 'd', 'd', "
                  "'t', 'd', 'd')");
    });
    auto hits = library->searchHits("cafe", 60);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].kind, MeetingLibrary::SearchHit::Kind::title);
    EXPECT_EQ(hits[0].id, "title-" + meetingIdText(cafe));
    EXPECT_EQ(hits[0].meetingTitle, QString::fromUtf8("Café with Ana"));
    EXPECT_EQ(hits[0].at, std::nullopt);

    hits = library->searchHits("plan", 60);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].kind, MeetingLibrary::SearchHit::Kind::transcript);
    EXPECT_EQ(hits[0].meetingId, plan.id);
    EXPECT_EQ(hits[0].at, 42.5);
    EXPECT_EQ(hits[0].meetingTitle, strings::text("mac.home.timeline.row.untitled"));
    EXPECT_EQ(hits[0].text, "Quarterly planning session");
    // Earlier words match whole words only; words in different lines find nothing.
    EXPECT_TRUE(library->searchHits("plan session", 60).empty());
    EXPECT_TRUE(library->searchHits("ana quarterly", 60).empty());
    EXPECT_TRUE(library->searchHits("!!!", 60).empty());
    // A workspace hides meetings of another one.
    write([&](Database& d) { d.execute("UPDATE meetings SET organization_id = 'B' WHERE id = ?", meetingIdText(cafe)); });
    library->setOrganizationId(QString("A"));
    EXPECT_TRUE(library->searchHits(QString::fromUtf8("café"), 60).empty());
    EXPECT_EQ(library->searchHits("planning", 60).size(), 1u);
    library->setOwnerId(std::nullopt);
    EXPECT_TRUE(library->searchHits("planning", 60).empty());
}

// What the person typed into a meeting is found like what was said in it.
TEST_F(LibraryTest, SearchFindsTheNotesAPersonTyped) {
    library->setOwnerId(QString("u"));
    const auto m = meeting("Weekly sync");
    library->insertMeeting(m);
    write([&](Database& d) {
        d.execute("INSERT INTO meeting_notes (meeting_id, text, updated_at) VALUES (?, 'Budget review on Monday', 'd')",
                  meetingIdText(m));
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, text, created_at) VALUES ('N1', ?, "
                  "'note', 3, 'Ask Ana about hiring', 'd')",
                  meetingIdText(m));
    });
    auto hits = library->searchHits("budget", 60);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].meetingId, m.id);
    EXPECT_EQ(hits[0].kind, MeetingLibrary::SearchHit::Kind::note);
    EXPECT_EQ(hits[0].text, "Budget review on Monday");
    hits = library->searchHits("hiring", 60);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].meetingId, m.id);
    EXPECT_EQ(hits[0].refId, "note-N1");
}

TEST_F(LibraryTest, SearchRanksAndLimits) {
    library->setOwnerId(QString("u"));
    const auto m = meeting("Budget");
    library->insertMeeting(m);
    write([&](Database& d) {
        for (int i = 0; i < 80; ++i)
            MeetingLibrary::appendSegments(d, m.id, line(i == 7 ? "budget budget budget" : "budget and more words here", i),
                                           at("2025-03-04 09:01:00.000"));
    });
    const auto hits = library->searchHits("budget", 60);
    EXPECT_EQ(hits.size(), 60u);
    EXPECT_EQ(hits[0].text, "budget budget budget");
    // Read on the database's queue, the same hits in the same order; a query of no words, or no
    // owner, reads nothing.
    const auto later = test::waitOrThrow(library->searchHitsAsync(QStringLiteral("budget"), 60));
    ASSERT_EQ(later.size(), hits.size());
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(later[i].id, hits[i].id);
    EXPECT_TRUE(test::waitOrThrow(library->searchHitsAsync(QStringLiteral("!!!"), 60)).empty());
    library->setOwnerId(std::nullopt);
    EXPECT_TRUE(test::waitOrThrow(library->searchHitsAsync(QStringLiteral("budget"), 60)).empty());
}

// Tags

TEST(MeetingTagName, Normalisation) {
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {"  #roadmap  ", "Roadmap"},
        {"###launch", "Launch"},
        {"#", std::nullopt},
        {"\"quoted\"", "Quoted"},
        {"\u201Ccurly\u201D", "Curly"},
        {"\"#kept\"", "#kept"},
        {"Wow!", "Wow"},
        {"a \t\n  b", "A b"},
        {"iOS launch", "iOS launch"},
        {"2025", "2025"},
        {"Meeting", std::nullopt},
        {"  CATCH   UP ", std::nullopt},
        {"catch-up", std::nullopt},
        {"Agénda", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(MeetingTagName::normalized(QString::fromUtf8(input)), expected) << input;
    EXPECT_EQ(MeetingTagName::normalized(QString(40, 'x'))->size(), 40);
    EXPECT_EQ(MeetingTagName::normalized(QString(41, 'x')), std::nullopt);
    EXPECT_EQ(MeetingTagName::key(QString::fromUtf8("Café  Crème")), QString::fromUtf8("cafe creme"));
}

TEST(MeetingTagName, EveryUnicodeWhiteSpaceSeparatesWords) {
    // No-break, ideographic, narrow no-break, en and line/paragraph separators, next line.
    for (const char* space : {"\u00A0", "\u3000", "\u202F", "\u2002", "\u2028", "\u2029", "\u0085", "\u1680"}) {
        const QString gap = QString::fromUtf8(space);
        EXPECT_EQ(MeetingTagName::normalized(gap + "road" + gap + gap + "map" + gap), "Road map") << space;
        EXPECT_EQ(MeetingTagName::key("Road" + gap + "Map"), "road map") << space;
        EXPECT_EQ(MeetingTagName::normalized("catch" + gap + "up"), std::nullopt) << space;
    }
}

TEST_F(LibraryTest, GeneratedAndPersonTags) {
    library->setOwnerId(QString("u"));
    const auto m = meeting();
    library->insertMeeting(m);
    library->replaceGeneratedTags({"Roadmap", "roadmap", "Café", "cafe", "meeting", "a", "b", "c", "d", "e", "f"}, m.id);
    std::vector<QString> names;
    for (const auto& t : library->tags(m.id)) names.push_back(t.name);
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meeting_tags WHERE key = 'cafe'"), "1");
    library->removeTag("Roadmap", m.id);
    clock.advance(std::chrono::seconds(1));
    library->replaceGeneratedTags({"Roadmap", "Other topic"}, m.id);
    names.clear();
    for (const auto& t : library->tags(m.id)) names.push_back(t.name);
    EXPECT_EQ(names, std::vector<QString>{"Other topic"});  // the removed one stays away
    library->addPersonTag("roadmap", m.id);
    const auto tags = library->tags(m.id);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0], (MeetingTag{"Roadmap", "Roadmap", MeetingTag::Source::person}));
    library->replaceGeneratedTags({"Fresh"}, m.id);  // a person's tag survives
    EXPECT_EQ(library->tags(m.id).size(), 2u);
    library->replaceGeneratedTags({"!!!", "sync"}, m.id);  // nothing usable: unchanged
    EXPECT_EQ(library->tags(m.id).size(), 2u);
    EXPECT_THROW(library->addPersonTag("notes", m.id), MeetingTagName::Invalid);
}

TEST_F(LibraryTest, NoteAndTagWritesFailForAMeetingTheOwnerDoesNotHave) {
    library->setOwnerId(QString("u"));
    const QString foreign = QStringLiteral("8F1C3A5E-1111-4222-8333-944455556666");
    write([&](Database& d) {
        d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at) VALUES (?, 'someone', 't', 'd', 'd', 't', 'd', 'd')",
                  foreign);
        d.execute("INSERT INTO notes (meeting_id, overview, model_id, model_is_local, generated_at) VALUES (?, 'Theirs', "
                  "'m', 0, 'd')",
                  foreign);
    });
    MeetingNote note;
    note.overview = "Mine";
    note.modelId = "m";
    note.generatedAt = at("2025-03-04 11:00:00.000");
    const MeetingNote::Item item{"i1", MeetingNote::Kind::decision, "Added", {}, {}, {}, {}, {}};
    const std::vector<std::pair<const char*, std::function<void(const QUuid&)>>> writes{
        {"storeNote", [&](const QUuid& id) { library->storeNote(note, id, false); }},
        {"replaceGeneratedTags", [&](const QUuid& id) { library->replaceGeneratedTags({"Roadmap"}, id); }},
        {"addPersonTag", [&](const QUuid& id) { library->addPersonTag("Roadmap", id); }},
        {"addNoteItem", [&](const QUuid& id) { library->addNoteItem(id, item); }},
    };
    const auto theirs = [&] {
        return scalar("SELECT overview || (SELECT COUNT(*) FROM note_items) || (SELECT COUNT(*) FROM meeting_tags) FROM notes");
    };
    for (const auto& [name, run] : writes) {
        for (const QUuid& id : {ids::newUuid(), *ids::parse(foreign)}) {
            EXPECT_THROW(run(id), DatabaseError) << name << " " << ids::upper(id).toStdString();
            EXPECT_EQ(theirs(), "Theirs00") << name;
        }
    }
}

TEST_F(LibraryTest, TagQueriesStayWithinTheOwner) {
    library->setOwnerId(QString("u"));
    const auto a = meeting(), b = meeting();
    library->insertMeeting(a);
    library->insertMeeting(b);
    library->addPersonTag("Roadmap", a.id);
    library->addPersonTag("Roadmap", b.id);
    library->addPersonTag("Hiring", a.id);
    write([](Database& d) {
        d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                  "updated_at) VALUES ('8F1C3A5E-1111-4222-8333-944455556666', 'someone', 't', 'd', 'd', 't', 'd', 'd')");
        for (const char* key : {"secret", "secret2", "secret3"})
            d.execute("INSERT INTO meeting_tags VALUES ('8F1C3A5E-1111-4222-8333-944455556666', ?, ?, 'person', NULL, 'd')",
                      QString(key), QString(key));
    });
    EXPECT_EQ(library->popularTagNames(), (std::vector<QString>{"Roadmap", "Hiring"}));
    EXPECT_EQ(library->meetingIdsWithTag("roadmap"), (std::set<QUuid>{a.id, b.id}));
    EXPECT_TRUE(library->meetingIdsWithTag("secret").empty());
}

// Notes

TEST_F(LibraryTest, NotesStoreReadAndEdit) {
    library->setOwnerId(QString("u"));
    const auto m = meeting();
    library->insertMeeting(m);
    MeetingNote n;
    n.overview = "We agreed";
    n.modelId = "model";
    n.generatedAt = at("2025-03-04 11:00:00.000");
    n.templateSummary = NoteTemplateSummary{"t1", "", "", "", std::nullopt, false};
    n.items = {{"i1", MeetingNote::Kind::keyPoint, "Point", {}, {}, {}, {}, {}},
               {"i2", MeetingNote::Kind::actionItem, "Send notes", QString("Ana"), {}, {"s1", "s2"}, {}, {}},
               {"i3", MeetingNote::Kind::risk, "Late", {}, {}, {}, {}, QString("Risks")}};
    n.suggestedTags = {"ignored"};
    library->storeNote(n, m.id, false);
    write([](Database& d) { d.execute("UPDATE notes SET template_name = NULL, template_icon = NULL, template_color = NULL"); });
    auto back = library->note(m.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, n.items);
    EXPECT_TRUE(back->suggestedTags.empty());
    EXPECT_EQ(back->templateSummary->icon, QString::fromUtf8("\xF0\x9F\x93\x9D"));
    EXPECT_EQ(back->templateSummary->color, "gray");
    EXPECT_EQ(back->templateSummary->name, "");

    clock.advance(std::chrono::minutes(1));
    library->setNoteItemCompleted("i1", clock.now());  // not an action item
    library->setNoteItemCompleted("i2", clock.now());
    library->markNoteReviewed(m.id, at("2025-03-04 12:00:00.000"));
    library->markNoteReviewed(m.id, at("2025-03-04 13:00:00.000"));
    EXPECT_EQ(scalar("SELECT ifnull(edited_at, 'none') || reviewed_at FROM notes"), "none2025-03-04 12:00:00.000");
    library->addNoteItem(m.id, {"i4", MeetingNote::Kind::decision, "Added", {}, {}, {"s9"}, clock.now(), {}});
    library->deleteNoteItem("i3");
    library->addNoteItem(m.id, {"i5", MeetingNote::Kind::decision, "Next", {}, {}, {}, {}, {}});
    library->updateNoteItemText("i1", "Renamed point");
    back = library->note(m.id);
    std::vector<QString> order;
    for (const auto& i : back->items) order.push_back(i.id + (i.completedAt ? "*" : ""));
    EXPECT_EQ(order, (std::vector<QString>{"i1", "i2*", "i4", "i5"}));
    EXPECT_EQ(scalar("SELECT group_concat(position) FROM (SELECT position FROM note_items ORDER BY position)"), "0,1,3,4");
    EXPECT_EQ(back->editedAt, clock.now());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM note_item_evidence WHERE item_id = 'i4'"), "0");
    EXPECT_EQ(library->searchHits("renamed", 10).size(), 1u);
    // Another owner's library cannot touch the note.
    auto other = makeLibrary();
    other->setOwnerId(QString("someone"));
    other->updateNoteOverview(m.id, "Hijacked");
    other->deleteNoteItem("i1");
    EXPECT_FALSE(other->note(m.id));
    EXPECT_EQ(library->note(m.id)->overview, "We agreed");
    EXPECT_EQ(library->note(m.id)->items.size(), 4u);
}

TEST_F(LibraryTest, PreviousTemplateInSeriesStaysWithTheOwner) {
    library->setOwnerId(QString("u"));
    auto first = meeting("1", "2025-01-01 09:00:00.000"), second = meeting("2", "2025-01-08 09:00:00.000"),
         now = meeting("3", "2025-01-15 09:00:00.000"), later = meeting("4", "2025-01-22 09:00:00.000");
    for (auto* m : {&first, &second, &now, &later}) {
        m->seriesUid = "S";
        library->insertMeeting(*m);
    }
    MeetingNote n;
    n.modelId = "m";
    n.generatedAt = at("2025-01-01 10:00:00.000");
    for (auto [m, t] : {std::pair{&first, "t1"}, {&second, "t2"}, {&later, "t4"}}) {
        n.templateSummary = NoteTemplateSummary{t, "n", "i", "c", std::nullopt, false};
        library->storeNote(n, m->id, false);
    }
    EXPECT_EQ(library->previousTemplateInSeries(now.id), "t2");
    write([&](Database& d) { d.execute("UPDATE meetings SET owner_user_id = 'someone' WHERE id = ?", meetingIdText(second)); });
    EXPECT_EQ(library->previousTemplateInSeries(now.id), "t1");
}

// Legacy import

namespace {
json legacyFile(const QString& id, const char* title, const char* state, json segments = json::array()) {
    return json{{"id", id.toStdString()},
                {"title", title},
                {"startedAt", "2024-03-05T14:07:00Z"},
                {"endedAt", "2024-03-05T15:07:00+01:00"},
                {"transcriberId", "whisper"},
                {"segments", std::move(segments)},
                {"uploadState", state},
                {"speakers", json::array({{{"id", "s1"}, {"name", "Ana"}}})}};
}
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST_F(LibraryTest, LegacyImportTakesGoodFilesSkipsBadOnesAndRenamesTheFolder) {
    const QString folder = QDir(paths::appSupportDirectory()).filePath("Meetings");
    QDir().mkpath(folder + "/sub.json");
    const QString good = ids::newUpper(), failed = ids::newUpper(), dup = ids::newUpper(), edited = ids::newUpper();
    const QString segmentId = ids::newUpper();
    json segment = {{"id", segmentId.toStdString()}, {"start", 1}, {"end", 2}, {"text", "Corrected"},
                    {"channel", "system"}, {"speaker", {{"rawValue", "s1"}}}, {"originalText", "Corected"},
                    {"editedAt", "2024-03-05T14:30:00Z"}, {"speakerCorrectedAt", "2024-03-05T14:31:00Z"}};
    writeFile(folder + "/good.json", legacyFile(good, "Untitled meeting", "uploaded").dump().c_str());
    writeFile(folder + "/.hidden.json", legacyFile(failed, " Retro ", "failed").dump().c_str());
    writeFile(folder + "/edited.json", legacyFile(edited, "Edited", "other", json::array({segment})).dump().c_str());
    writeFile(folder + "/dup.json", legacyFile(dup, "Dup", "x", json::array({segment, segment})).dump().c_str());
    writeFile(folder + "/upper.JSON", legacyFile(ids::newUpper(), "Upper", "x").dump().c_str());
    json fraction = legacyFile(ids::newUpper(), "Fraction", "x");
    fraction["startedAt"] = "2024-03-05T14:07:00.5Z";
    writeFile(folder + "/fraction.json", fraction.dump().c_str());
    json noState = legacyFile(ids::newUpper(), "No state", "x");
    noState.erase("uploadState");
    writeFile(folder + "/nostate.json", noState.dump().c_str());
    writeFile(folder + "/garbage.json", "{not json");

    test::LogCapture logs;
    library->setOwnerId(QString("u"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(folder + "-imported"));
    EXPECT_EQ(scalar("SELECT group_concat(title, '|') FROM (SELECT title FROM meetings ORDER BY title)"), "| Retro |Edited");
    EXPECT_EQ(scalar("SELECT synced_at || created_at || completed_at FROM meetings WHERE id = '" + good.toStdString() + "'"),
              "2024-03-05 14:07:00.0002024-03-05 14:07:00.0002024-03-05 14:07:00.000");
    EXPECT_EQ(scalar("SELECT sync_error FROM meetings WHERE id = '" + failed.toStdString() + "'"),
              strings::text("mac.meeting.library.legacy_upload_failed").toStdString());
    EXPECT_EQ(scalar("SELECT mode || kind || owner_user_id FROM meetings WHERE id = '" + good.toStdString() + "'"),
              "localmeetingu");
    // A user's corrections survive the import.
    EXPECT_EQ(scalar("SELECT original_text || edited_at || speaker_corrected_at FROM transcript_segments"),
              "Corected2024-03-05 14:30:00.0002024-03-05 14:31:00.000");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM meeting_speakers"), "3");
    EXPECT_TRUE(logs.contains("dup.json"));
    ASSERT_TRUE(pumpUntil([&] { return library->meetings().size() == 3; }));
}

TEST_F(LibraryTest, LegacyFilesOfStoredMeetingsAreLeftAlone) {
    library->setOwnerId(QString("someone"));
    const auto stored = meeting("Stored");
    library->insertMeeting(stored);
    library->setOwnerId(std::nullopt);
    const QString folder = QDir(paths::appSupportDirectory()).filePath("Meetings");
    QDir().mkpath(folder);
    writeFile(folder + "/a.json", legacyFile(meetingIdText(stored), "Replaced", "x").dump().c_str());
    library->setOwnerId(QString("u"));
    EXPECT_EQ(scalar("SELECT title || owner_user_id FROM meetings"), "Storedsomeone");
    EXPECT_TRUE(QFileInfo::exists(folder + "-imported"));
}
