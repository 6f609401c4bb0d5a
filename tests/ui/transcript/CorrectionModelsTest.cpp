// The models behind the correction views: the speaker menu's items, the line's and the passage's
// state and runs over a temporary database and the fake service, and the people picker on a fake
// clock.
#include "ui/transcript/CorrectablePassageModel.h"

#include "api/MeetingUpload.h"
#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"

#include <QSignalSpy>

namespace velto::ui::transcript {

using store::model::AudioChannel;
using store::model::MeetingSpeaker;
using store::model::MeetingTranscript;
using store::model::SpeakerID;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;
namespace {

using velto::test::waitOrThrow;
using Attendee = detection::calendar::CalendarEvent::Attendee;

MeetingSpeaker speaker(const char* id, const char* name, std::optional<QString> person = std::nullopt) {
    return {QString::fromUtf8(id), QString::fromUtf8(name), std::move(person)};
}

// Each item as "title[*]" (checked), "-" for the divider, "pick:<purpose>" for sheet requests.
std::vector<std::string> describe(const std::vector<SpeakerMenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        switch (item.kind) {
        case SpeakerMenuItem::Kind::heading: out.push_back("# " + item.title.toStdString()); break;
        case SpeakerMenuItem::Kind::divider: out.push_back("-"); break;
        case SpeakerMenuItem::Kind::choice:
            out.push_back(item.title.toStdString() + (item.isCurrent ? "*" : "") +
                          (item.symbol == u"checkmark" ? "" : (item.symbol == u"person" ? "" : "?")));
            break;
        case SpeakerMenuItem::Kind::pick:
            out.push_back("pick:" + item.purpose->identifier().toStdString() + " " + item.title.toStdString());
            break;
        }
    }
    return out;
}

TEST(SpeakerMenu, ItemsForTranscriptsAndKeys) {
    const MeetingTranscript transcript{{},
                                       {speaker("me", "Me"), speaker("s1", "Me"), speaker("s2", "Speaker 2"),
                                        speaker("s3", "Grace"), speaker("p-1", "Priya", QString("per_1")),
                                        speaker("s4", "Speaker 4", QString("per_4"))}};
    const std::vector<std::string> listed{"# Speaker", "Me", "Speaker 2", "Grace", "Priya", "Speaker 4", "Others", "-",
                                          "pick:line Someone else…"};
    struct Case {
        const char* key;
        int checked;          // index of the checked item, -1 for none
        const char* naming;   // the naming item, "" for none
    };
    const Case cases[] = {
        {"me", 1, ""},
        {"others", 6, ""},
        {"s2", 2, "pick:voice-s2 Name this speaker…"},
        {"s3", 3, "pick:speaker-s3 Rename Grace"},
        {"p-1", 4, "pick:speaker-p-1 Rename Priya"},
        {"s4", 5, "pick:speaker-s4 Rename Speaker 4"},  // a numbered label with a person is named
        {"s1", -1, ""},                                  // a room speaker named "Me" is never listed
        {"x", -1, ""},
    };
    for (const auto& c : cases) {
        auto expected = listed;
        if (c.checked >= 0) expected[static_cast<size_t>(c.checked)] += "*";
        if (*c.naming) expected.push_back(c.naming);
        EXPECT_EQ(describe(speakerMenuItems(transcript, QString::fromUtf8(c.key))), expected) << c.key;
    }
    // The rename item carries the stored name, not the shown one.
    const auto items = speakerMenuItems(MeetingTranscript{{}, {speaker("s3", "Others")}}, QStringLiteral("s3"));
    EXPECT_EQ(items.back().purpose, PickerPurpose::speaker(QStringLiteral("s3"), QStringLiteral("Others")));
}

TEST(SpeakerMenu, ActivatingTheCurrentSpeakerDoesNothing) {
    SpeakerMenuModel menu;
    std::vector<std::string> log;
    menu.assign = [&](SpeakerChoice c) { log.push_back(c == SpeakerChoice::others() ? "others" : "other"); };
    menu.pick = [&](PickerPurpose p) { log.push_back(p.identifier().toStdString()); };
    menu.setSpeaker(MeetingTranscript{{}, {speaker("s2", "Speaker 2")}}, QStringLiteral("me"), QStringLiteral("Me"));
    for (int i : {0, 1, 3, 4, 5, 6, 99}) menu.activate(i);  // heading, me (current), others, divider, someone, voice
    EXPECT_EQ(log, (std::vector<std::string>{"others", "line"}));
    EXPECT_EQ(menu.itemsForView().size(), 6);
}

TEST(PickerPurpose, IdentifiersAndEquality) {
    EXPECT_EQ(PickerPurpose::line().identifier(), "line");
    EXPECT_EQ(PickerPurpose::speaker("s2", "Grace").identifier(), "speaker-s2");
    EXPECT_EQ(PickerPurpose::voice("s2").identifier(), "voice-s2");
    EXPECT_EQ(PickerPurpose::line(), PickerPurpose::line());
    EXPECT_NE(PickerPurpose::speaker("s2", "Grace"), PickerPurpose::speaker("s2", "Ada"));
    EXPECT_NE(PickerPurpose::voice("s2"), PickerPurpose::speaker("s2", ""));
    EXPECT_EQ(qHash(PickerPurpose::voice("s2")), qHash(PickerPurpose::voice("s2")));
}

TEST(PassageTime, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(lineTime(0.4), "0:00");
    EXPECT_EQ(lineTime(0.5), "0:01");
    EXPECT_EQ(lineTime(64.5), "1:05");
    EXPECT_EQ(lineTime(3599.5), "1:00:00");
}

TEST(PeoplePicker, TheBestOverlappingEvent) {
    const QDateTime start = QDateTime::fromString("2026-03-04T09:00:00Z", Qt::ISODate);
    auto event = [&](const char* id, int fromMinutes, int toMinutes, bool allDay = false, bool cancelled = false) {
        detection::calendar::CalendarEvent e;
        e.id = QString::fromUtf8(id);
        e.start = start.addSecs(fromMinutes * 60);
        e.end = start.addSecs(toMinutes * 60);
        e.isAllDay = allDay;
        e.isCancelled = cancelled;
        return e;
    };
    const QDateTime end = start.addSecs(1800);
    struct Case {
        std::vector<detection::calendar::CalendarEvent> events;
        const char* matched;
    };
    const Case cases[] = {
        {{event("allday", -600, 600, true), event("cancelled", -10, 40, false, true), event("small", 25, 40)}, "small"},
        {{event("touching", 30, 60), event("before", -29, 0)}, ""},
        {{event("first", 0, 10), event("tie", 20, 30), event("bigger", 5, 20)}, "bigger"},
        {{event("first", 0, 10), event("tie", 20, 30)}, "first"},
    };
    for (const auto& c : cases) {
        const auto best = bestOverlappingEvent(c.events, start, end);
        EXPECT_EQ(best ? best->id.toStdString() : std::string(), c.matched);
    }
    // A meeting shorter than a minute is matched as a minute long.
    StoredMeeting instant;
    instant.startedAt = instant.endedAt = start;
    EXPECT_EQ(matchingSpan(instant).second, start.addSecs(60));
    const auto [from, to] = matchingSpan(instant);
    EXPECT_EQ(bestOverlappingEvent({event("next-minute", 0, 5)}, from, to)->id, "next-minute");
}

class CorrectionModelsTest : public velto::test::LibraryTest, protected velto::test::FakeServiceClient {
protected:
    CorrectionModelsTest() {
        EXPECT_TRUE(listening());
        signIn();
        library->setOwnerId(QString("u"));
        corrections.setClock(&clock);
        services.corrections = &corrections;
        services.library = library.get();
        services.client = client.get();
        services.can = [this](const QString& c) { return capabilities.contains(c); };
        services.clock = &clock;
        services.copy = [this](const QString& text) { copied.push_back(text.toStdString()); };
    }

    fakes::FakeVeltoService& fake() { return FakeServiceClient::service; }
    TranscriptCorrections corrections{*library, *client};
    CorrectionServices services;
    QStringList capabilities{QStringLiteral("meetings.view")};
    std::vector<std::string> copied;
    std::vector<std::string> played;
    StoredMeeting m = meeting();
    std::vector<TranscriptSegment> lines;

    // Three lines of room speaker s1; the second edited once.
    void seed(const char* second = "the second") {
        for (int i = 0; i < 3; ++i) {
            auto l = line(i == 1 ? second : (i == 0 ? "first" : "third"), 10.0 * i + 0.5, AudioChannel::room);
            l.speaker = SpeakerID{QStringLiteral("s1")};
            lines.push_back(l);
        }
        complete(m, lines, {speaker("s1", "Speaker 1")});
    }
    // A synced meeting whose second line the service does not have.
    void syncWithoutSecondLine() {
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET mode = 'cloud', remote_id = 'mtg_1', synced_at = updated_at WHERE id = ?",
                      core::ids::upper(m.id));
        });
        nlohmann::json segments = nlohmann::json::array();
        for (int i = 0; i < 3; ++i) {
            nlohmann::json l{{"id", "l" + std::to_string(i + 1)}, {"speaker_id", "spk_1"}};
            if (i != 1) l["client_id"] = core::ids::upper(lines[static_cast<size_t>(i)].id).toStdString();
            segments.push_back(l);
        }
        const nlohmann::json speakers = nlohmann::json::array({{{"id", "spk_1"}, {"label", "Speaker 1"}}});
        fake().state["workspace_meetings"] = nlohmann::json::array({{{"id", "mtg_1"}, {"segments", segments}, {"speakers", speakers}}});
        fake().state["meetings"]["mtg_1"] = {{"speakers", speakers}};
    }
    CorrectablePassageInputs passageInputs(bool canCorrect = true, std::optional<int> onlyPlayable = std::nullopt) {
        const auto transcript = library->transcript(m.id);
        const auto stored = library->storedMeeting(m.id);
        CorrectablePassageInputs in{*stored, transcript.segments, transcript, {}, canCorrect, true, true};
        in.play = [this, onlyPlayable](const TranscriptSegment& s) -> std::function<void()> {
            const int at = int(std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.id == s.id; }) - lines.begin());
            if (onlyPlayable && *onlyPlayable != at) return {};
            return [this, at]() { played.push_back(std::to_string(at)); };
        };
        return in;
    }
    std::unique_ptr<CorrectableLineModel> lineModel(size_t index, bool playable = true) {
        const auto in = passageInputs();
        return std::make_unique<CorrectableLineModel>(
            CorrectableLineInputs{in.meeting, in.segments[index], in.transcript, lineTime(in.segments[index].start),
                                  playable ? in.play(in.segments[index]) : std::function<void()>(), false},
            services);
    }
    std::string stored(size_t index, const char* column) {
        return scalar(std::string("SELECT ") + column + " FROM transcript_segments WHERE id = '" +
                      core::ids::upper(lines[index].id).toStdString() + "'");
    }
    static bool waitFor(const std::function<bool()>& done) { return pumpUntil(done); }
};

TEST_F(CorrectionModelsTest, TheLineShowsItsEditAndPlaysOnlyWithAnAction) {
    seed();
    auto plain = lineModel(1, false);
    EXPECT_FALSE(plain->isEdited());
    EXPECT_EQ(plain->editedTooltip(), "");
    EXPECT_FALSE(plain->canPlay());
    plain->play();  // nothing to play
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(plain->needsName());
    EXPECT_EQ(plain->speakerName(), "Speaker 1");
    EXPECT_EQ(plain->time(), "0:11");

    waitOrThrow(corrections.correctLineText(QStringLiteral("the 2nd"), lines[1], m));
    auto edited = lineModel(1);
    EXPECT_TRUE(edited->isEdited());
    EXPECT_EQ(edited->editedTooltip(), "Originally: the second");
    QSignalSpy inputs(edited.get(), &CorrectionViewModel::inputsChanged);
    edited->setPlaying(true);
    EXPECT_TRUE(edited->isPlaying());
    EXPECT_EQ(inputs.count(), 1);
    edited->play();
    edited->copyText();
    EXPECT_EQ(played, std::vector<std::string>{"1"});
    EXPECT_EQ(copied, std::vector<std::string>{"the 2nd"});
}

TEST_F(CorrectionModelsTest, EditingSavingRestoringAndCancelling) {
    seed();
    auto row = lineModel(0);
    QSignalSpy changed(row.get(), &CorrectionViewModel::changed);
    row->beginEditing();
    EXPECT_TRUE(row->isEditing());
    EXPECT_EQ(row->draft(), "first");
    row->setDraft(" \n ");
    EXPECT_FALSE(row->canSave());
    row->submit();  // a blank draft: no change, the editor closes
    ASSERT_TRUE(waitFor([&] { return !row->isSaving(); }));
    EXPECT_FALSE(row->isEditing());
    EXPECT_EQ(stored(0, "text"), "first");

    row->beginEditing();
    row->setDraft(QStringLiteral("the first"));
    row->save();
    EXPECT_TRUE(row->isSaving());
    EXPECT_FALSE(row->canSave());
    row->submit();  // Return while the line saves starts nothing more
    ASSERT_TRUE(waitFor([&] { return !row->isSaving(); }));
    EXPECT_FALSE(row->isEditing());
    EXPECT_EQ(stored(0, "text"), "the first");
    EXPECT_EQ(changed.count(), 2);

    row->restoreOriginal();
    ASSERT_TRUE(waitFor([&] { return !row->isSaving(); }));
    EXPECT_EQ(stored(0, "text"), "first");
    EXPECT_EQ(stored(0, "original_text"), "NULL");
}

TEST_F(CorrectionModelsTest, AFailedSaveKeepsTheEditorAndCancelClearsTheFailure) {
    seed();
    syncWithoutSecondLine();
    auto row = lineModel(1);
    QSignalSpy changed(row.get(), &CorrectionViewModel::changed);
    row->beginEditing();
    row->setDraft(QStringLiteral("typed text"));
    row->submit();
    ASSERT_TRUE(waitFor([&] { return !row->isSaving(); }));
    EXPECT_TRUE(row->isEditing());
    EXPECT_EQ(row->draft(), "typed text");
    EXPECT_EQ(row->failure(), CorrectionError::lineNotOnServer().localizedDescription());
    EXPECT_EQ(changed.count(), 0);
    row->cancelEditing();
    EXPECT_EQ(row->failure(), "");
    row->beginEditing();
    EXPECT_EQ(row->draft(), "the second");
}

TEST_F(CorrectionModelsTest, ChoosingAnotherSpeakerSavesUntilTheStoreAnswers) {
    seed();
    auto row = lineModel(0);
    const auto& items = row->speakerMenu()->items();
    int others = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].choice == SpeakerChoice::others()) others = int(i);
    ASSERT_GE(others, 0);
    row->speakerMenu()->activate(others);
    EXPECT_TRUE(row->isSaving());
    ASSERT_TRUE(waitFor([&] { return !row->isSaving(); }));
    EXPECT_EQ(stored(0, "speaker_client_id"), "others");
}

TEST_F(CorrectionModelsTest, ThePassageJoinsItsLinesAndPlaysFromTheFirstPlayableOne) {
    seed("   ");
    CorrectablePassageModel passage(passageInputs(true, 2), services);
    EXPECT_EQ(passage.text(), "first third");
    EXPECT_EQ(passage.time(), "0:01");
    EXPECT_FALSE(passage.isMe());
    EXPECT_FALSE(passage.isEdited());
    ASSERT_TRUE(passage.canPlay());
    passage.playFirst();
    passage.copyText();
    EXPECT_EQ(played, std::vector<std::string>{"2"});
    EXPECT_EQ(copied, std::vector<std::string>{"first third"});

    auto japanese = passageInputs(true, -1);
    japanese.segments[0].text = QStringLiteral("こんにちは");
    japanese.segments[1].text = QStringLiteral("");
    japanese.segments[2].text = QStringLiteral("世界");
    japanese.segments[2].originalText = QStringLiteral("せかい");
    passage.setInputs(japanese);
    EXPECT_EQ(passage.text(), QStringLiteral("こんにちは世界"));
    EXPECT_TRUE(passage.isEdited());
    EXPECT_FALSE(passage.canPlay());
}

TEST_F(CorrectionModelsTest, EditingModeListsTheLinesOnlyWithCorrections) {
    seed();
    CorrectablePassageModel locked(passageInputs(false), services);
    locked.beginEditing();
    EXPECT_FALSE(locked.isEditing());
    EXPECT_FALSE(locked.needsName());

    CorrectablePassageModel passage(passageInputs(), services);
    EXPECT_TRUE(passage.needsName());
    passage.setHeardId(lines[2].id.toString());
    passage.beginEditing();
    ASSERT_EQ(passage.lines().size(), 3u);
    EXPECT_FALSE(passage.lines()[0]->isPlaying());
    EXPECT_TRUE(passage.lines()[2]->isPlaying());
    EXPECT_EQ(passage.lines()[1]->time(), "0:11");
    // A reload keeps the open editors.
    passage.lines()[1]->beginEditing();
    auto* second = passage.lines()[1];
    passage.setInputs(passageInputs());
    EXPECT_EQ(passage.lines()[1], second);
    EXPECT_TRUE(second->isEditing());
    passage.endEditing();
    EXPECT_FALSE(passage.isEditing());
    EXPECT_TRUE(passage.lines().empty());
}

TEST_F(CorrectionModelsTest, APassageWhoseSecondLineFailsKeepsTheFirstChangeAndReloads) {
    seed();
    syncWithoutSecondLine();
    CorrectablePassageModel passage(passageInputs(), services);
    QSignalSpy changed(&passage, &CorrectionViewModel::changed);
    const auto& items = passage.speakerMenu()->items();
    int others = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].choice == SpeakerChoice::others()) others = int(i);
    passage.speakerMenu()->activate(others);
    EXPECT_TRUE(passage.isSaving());
    ASSERT_TRUE(waitFor([&] { return !passage.isSaving(); }));
    EXPECT_EQ(passage.failure(), CorrectionError::lineNotOnServer().localizedDescription());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored(0, "speaker_client_id"), "others");
    EXPECT_EQ(stored(1, "speaker_client_id"), "s1");
    EXPECT_EQ(stored(2, "speaker_client_id"), "s1");
}

TEST_F(CorrectionModelsTest, APersonPickedForAPassageGetsOneServiceSpeaker) {
    seed();
    syncWithoutSecondLine();
    fake().state["workspace_meetings"][0]["segments"][1]["client_id"] = core::ids::upper(lines[1].id).toStdString();
    CorrectablePassageModel passage(passageInputs(), services);
    QSignalSpy changed(&passage, &CorrectionViewModel::changed);
    passage.setPicker(PickerPurpose::line());
    ASSERT_NE(passage.peoplePicker(), nullptr);
    waitOrThrow(passage.pickPerson(api::DirectoryPerson{QStringLiteral("per_9"), QStringLiteral("Grace"), std::nullopt}));
    EXPECT_EQ(fake().http().count("POST", fake().v1("meetings/{id}/speakers")), 1);
    EXPECT_EQ(fake().http().count("PATCH", fake().v1("meetings/{id}/segments/{line}")), 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored(2, "speaker_client_id"), stored(0, "speaker_client_id"));
}

// A meeting uploaded to the development service as the uploader sends it (its lines, its speakers),
// then named from its passage of "Others": by a typed name, then by a workspace member that the
// directory offers. The lines go to the person on the service and here.
TEST_F(CorrectionModelsTest, AnUploadedMeetingsPassageIsGivenToATypedNameThenToAWorkspaceMember) {
    for (int i = 0; i < 2; ++i) lines.push_back(line(i == 0 ? "first" : "second", 5.0 * i));
    complete(m, lines, {});
    api::MeetingUpload upload;
    upload.startedAt = m.startedAt;
    upload.endedAt = m.startedAt.addSecs(60);
    upload.segments = library->transcript(m.id).segments;
    const QString remote = waitOrThrow(client->uploadMeeting(upload));
    write([&](store::Database& d) {
        d.execute("UPDATE meetings SET mode = 'cloud', remote_id = ?, synced_at = updated_at WHERE id = ?", remote,
                  core::ids::upper(m.id));
    });
    fake().state["members"] = nlohmann::json::array(
        {{{"id", "mem_sam"}, {"status", "active"}, {"user", {{"id", "usr_sam"}, {"first_name", "Sam"}, {"last_name", "Lee"}}}}});

    const auto names = [&] {
        const auto transcript = library->transcript(m.id);
        std::vector<std::string> out;
        for (const auto& s : transcript.segments) out.push_back(s.speakerName(transcript.speakers).toStdString());
        return out;
    };
    CorrectablePassageModel passage(passageInputs(), services);
    passage.setPicker(PickerPurpose::line());
    auto* sheet = passage.peoplePicker();
    ASSERT_NE(sheet, nullptr);
    sheet->start();
    sheet->setQuery(QStringLiteral("Sam"));
    clock.advance(std::chrono::milliseconds(250));
    ASSERT_TRUE(waitFor([&] { return !sheet->workspaceRowsForView().isEmpty(); })) << "the directory offers no member";
    EXPECT_EQ(sheet->workspaceRowsForView().front().toMap().value("title").toString(), QStringLiteral("Sam Lee"));

    waitOrThrow(passage.pickPerson(waitOrThrow(client->addPerson(QStringLiteral("Sam"), std::nullopt))));
    EXPECT_EQ(names(), (std::vector<std::string>{"Sam", "Sam"}));
    for (const auto& l : *fakes::uploadedLines(fake().state, remote.toStdString())) EXPECT_TRUE(l.contains("speaker_id")) << l.dump();

    passage.setInputs(passageInputs());
    passage.setPicker(PickerPurpose::line());
    waitOrThrow(passage.pickPerson(api::DirectoryPerson{QStringLiteral("per_usr_sam"), QStringLiteral("Sam Lee"), std::nullopt}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Sam Lee", "Sam Lee"}));
}

// ---- The people picker ----

class PeoplePickerTest : public CorrectionModelsTest {
protected:
    std::unique_ptr<PeoplePickerModel> picker(PickerPurpose purpose = PickerPurpose::line()) {
        return std::make_unique<PeoplePickerModel>(m, purpose, services, [this](api::DirectoryPerson p) -> QCoro::Task<> {
            picked.push_back(p.displayName.toStdString());
            if (pickFails) throw CorrectionError::server(QStringLiteral("refused"));
            co_return;
        });
    }
    void people(nlohmann::json list) { fake().state["people"] = std::move(list); }
    void calendar(nlohmann::json events) { fake().state["calendar_events"] = std::move(events); }
    int searches() { return fake().http().count("GET", fake().v1("people")); }
    // Lets the pause pass and the answers arrive.
    void pause() {
        clock.advance(std::chrono::milliseconds(250));
        spinFor(100);
    }
    static void spinFor(int ms) { velto::test::spinFor(ms); }
    static QStringList titles(const QVariantList& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.toMap().value("title").toString();
        return out;
    }
    std::vector<std::string> picked;
    bool pickFails = false;
};

nlohmann::json event(const char* id, const char* start, const char* end, nlohmann::json attendees, bool allDay = false,
                     bool cancelled = false) {
    for (auto& a : attendees)
        if (!a.contains("is_self")) a["is_self"] = false;
    return {{"id", id}, {"title", id}, {"start_at", start}, {"end_at", end}, {"is_all_day", allDay},
            {"is_cancelled", cancelled}, {"attendees", attendees}};
}

TEST_F(PeoplePickerTest, AttendeesOfTheBestEventAndTheDirectory) {
    seed();
    const nlohmann::json grace{{"name", "Grace"}, {"email", "Grace@Example.com"}};
    const nlohmann::json nameless{{"email", "mia@example.com"}};
    const nlohmann::json self{{"name", "Ada"}, {"email", "ada@example.com"}, {"is_self", true}};
    calendar(nlohmann::json::array(
        {event("allday", "2025-03-04T00:00:00Z", "2025-03-05T00:00:00Z", {{{"name", "Nobody"}, {"email", "no@example.com"}}}, true),
         event("cancelled", "2025-03-04T08:30:00Z", "2025-03-04T10:00:00Z", {{{"name", "Nope"}, {"email", "nope@example.com"}}},
               false, true),
         event("standup", "2025-03-04T09:00:00Z", "2025-03-04T09:15:00Z", {self, grace, nameless})}));
    people(nlohmann::json::array({{{"id", "per_1"}, {"display_name", "Grace Hopper"}, {"email", "grace@example.com"}}}));
    auto sheet = picker();
    sheet->start();
    spinFor(100);
    EXPECT_EQ(searches(), 1);  // an empty query asks at once
    EXPECT_EQ(titles(sheet->calendarRowsForView()), QStringList{"mia@example.com"});  // Grace is in the directory
    EXPECT_EQ(titles(sheet->workspaceRowsForView()), QStringList{"Grace Hopper"});
    EXPECT_FALSE(sheet->offersTypedName());

    sheet->setQuery(QStringLiteral("  "));  // white space alone starts nothing
    spinFor(50);
    EXPECT_EQ(searches(), 1);
    sheet->setQuery(QStringLiteral("gr"));
    sheet->setQuery(QStringLiteral("mia"));  // within the pause: no request for "gr"
    pause();
    EXPECT_EQ(searches(), 2);
    EXPECT_EQ(fake().http().requests("GET", fake().v1("people")).back().query(QStringLiteral("query")), "mia");
    EXPECT_EQ(titles(sheet->calendarRowsForView()), QStringList{"mia@example.com"});
    EXPECT_TRUE(sheet->workspaceRowsForView().isEmpty());
    EXPECT_EQ(sheet->footnote(), core::strings::text("mac.transcript.picker.footnote") + " " +
                                     core::strings::text("mac.transcript.picker.footnote_local"));
    EXPECT_TRUE(sheet->offersTypedName());
    sheet->setQuery(QStringLiteral("MIA@example.com "));  // an attendee's shown name, ignoring case
    EXPECT_FALSE(sheet->offersTypedName());
}

TEST_F(PeoplePickerTest, AFailedSearchKeepsTheResultsAndShowsTheOfflineText) {
    seed();
    people(nlohmann::json::array({{{"id", "per_1"}, {"display_name", "Grace"}}}));
    auto sheet = picker();
    sheet->start();
    spinFor(100);
    ASSERT_EQ(sheet->people().size(), 1u);
    fake().http().script("GET", fake().v1("people"), fakes::HttpResponse::error(500, "boom", "Broken"));
    sheet->setQuery(QStringLiteral("zed"));
    pause();
    EXPECT_EQ(sheet->failure(), core::strings::text("mac.transcript.picker.offline"));
    EXPECT_EQ(sheet->people().size(), 1u);
    sheet->setQuery(QStringLiteral("gra"));
    pause();
    EXPECT_EQ(sheet->failure(), "");
}

TEST_F(PeoplePickerTest, APickThatThrowsKeepsTheSheetOpen) {
    seed();
    people(nlohmann::json::array({{{"id", "per_1"}, {"display_name", "Grace"}}}));
    auto sheet = picker();
    QSignalSpy dismissed(sheet.get(), &PeoplePickerModel::dismissRequested);
    sheet->start();
    spinFor(100);
    pickFails = true;
    sheet->choosePerson(0);
    ASSERT_TRUE(waitFor([&] { return !sheet->isWorking(); }));
    EXPECT_EQ(sheet->failure(), CorrectionError::server("refused").localizedDescription());
    EXPECT_EQ(dismissed.count(), 0);
    pickFails = false;
    sheet->choosePerson(0);
    ASSERT_TRUE(waitFor([&] { return dismissed.count() == 1; }));
    EXPECT_EQ(picked, (std::vector<std::string>{"Grace", "Grace"}));
    EXPECT_FALSE(sheet->isWorking());
}

TEST_F(PeoplePickerTest, WithoutMeetingsViewNoCalendarAndNoTypedName) {
    seed();
    capabilities.clear();
    calendar(nlohmann::json::array({event("standup", "2025-03-04T09:00:00Z", "2025-03-04T09:15:00Z",
                                          {{{"name", "Grace"}, {"email", "g@example.com"}}})}));
    people(nlohmann::json::array({{{"id", "per_1"}, {"display_name", "Grace"}}}));
    auto sheet = picker();
    sheet->start();
    spinFor(100);
    sheet->setQuery(QStringLiteral("Someone new"));
    EXPECT_TRUE(sheet->calendarRowsForView().isEmpty());
    EXPECT_FALSE(sheet->offersTypedName());
    sheet->submit();
    spinFor(50);
    EXPECT_FALSE(sheet->isWorking());
    EXPECT_EQ(fake().http().count("POST", fake().v1("people")), 0);
    EXPECT_TRUE(picked.empty());
}

TEST_F(PeoplePickerTest, AnAttendeeAlreadyInTheDirectoryIsReusedAndOthersAreAdded) {
    seed();
    calendar(nlohmann::json::array({event("standup", "2025-03-04T09:00:00Z", "2025-03-04T09:15:00Z",
                                          {{{"name", "Grace"}, {"email", "Grace@Example.com"}}, {{"email", "mia@example.com"}}})}));
    people(nlohmann::json::array({{{"id", "per_1"}, {"display_name", "G. Hopper"}, {"email", "grace@example.com"}}}));
    auto sheet = picker();
    sheet->start();
    spinFor(100);
    // Directory results of another search: the attendee row is offered again.
    sheet->setQuery(QStringLiteral("Grace"));
    fake().http().script("GET", fake().v1("people"), fakes::HttpResponse::data(nlohmann::json::array()));
    pause();
    ASSERT_EQ(titles(sheet->calendarRowsForView()), QStringList{"Grace"});
    sheet->chooseAttendee(0);
    ASSERT_TRUE(waitFor([&] { return !sheet->isWorking(); }));
    EXPECT_EQ(picked, std::vector<std::string>{"G. Hopper"});
    EXPECT_EQ(fake().http().count("POST", fake().v1("people")), 0);

    auto other = picker();
    other->start();
    spinFor(100);
    other->setQuery(QStringLiteral("mia"));
    pause();
    ASSERT_EQ(titles(other->calendarRowsForView()), QStringList{"mia@example.com"});
    other->chooseAttendee(0);
    ASSERT_TRUE(waitFor([&] { return !other->isWorking(); }));
    EXPECT_EQ(picked.back(), "mia");
    const auto posts = fake().http().requests("POST", fake().v1("people"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].json(), (nlohmann::json{{"display_name", "mia"}, {"email", "mia@example.com"}}));
}

}  // namespace
}  // namespace velto::ui::transcript
