// The development service's notes: the seeded templates and stored notes read back with the
// records, and a meeting uploaded to it getting its notes written as the service does.
#include "ClientFixture.h"

#include "fakes/NoteRoutes.h"
#include "support/FakeClock.h"

#include <cstdlib>
#include <fstream>

using namespace velto;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;
using json = nlohmann::json;

namespace {

class NoteSeedTest : public ClientTest {
protected:
    NoteSeedTest() {
        const char* root = std::getenv("VELTO_TEST_SOURCE_DIR");
        std::ifstream in(std::string(root ? root : ".") + "/resources/dev/seed.json");
        EXPECT_TRUE(in.good());
        service.applySeed(json::parse(in));
        fakes::installNoteRoutes(service);
        service.state["note_switches"]["stream_delay_ms"] = 0;
        service.state["note_switches"]["stage_step_ms"] = 100;
        signIn(QStringLiteral("demo@velto.test"));
    }
};

TEST_F(NoteSeedTest, TemplatesAreGroupedAsTheLibraryShowsThem) {
    std::vector<NoteTemplateGroup> groups;
    std::vector<size_t> sizes;
    for (const auto& [group, members] : NoteTemplateGroup::grouped(wait(client->noteTemplates()))) {
        groups.push_back(group);
        sizes.push_back(members.size());
    }
    using G = NoteTemplateGroup;
    EXPECT_EQ(groups, (std::vector<G>{G::general(), G::mine(), G::shared(), G::categoryGroup("commercial"), G::categoryGroup("leadership"),
                                      G::categoryGroup("product"), G::categoryGroup("recruiting"), G::categoryGroup("team"),
                                      G::categoryGroup("vc")}));
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 1, 1, 1, 1, 1, 1, 1}));
    for (const auto& t : wait(client->noteTemplates())) {
        EXPECT_TRUE(NoteTemplateDraft::from(t).isValid()) << t.id.toStdString();
        EXPECT_TRUE(noteTemplateColorFromText(t.color)) << t.id.toStdString();
    }
}

TEST_F(NoteSeedTest, EverySeededWorkspaceMeetingHasItsNote) {
    for (const auto& meeting : wait(client->workspaceMeetingPage(50, std::nullopt))) {
        // The demo meeting whose notes are being written has its note once they are.
        if (const auto* stage = meeting.stage(); stage && stage->status == MeetingStage::Status::running) continue;
        EXPECT_TRUE(meeting.hasNote) << meeting.id.toStdString();
        const MeetingNote note = wait(client->meetingNote(meeting.id));
        EXPECT_FALSE(note.items.empty()) << meeting.id.toStdString();
    }
}

TEST_F(NoteSeedTest, TheDemoMeetingWritesItsNotesFromItsFirstOpening) {
    const QString id = QStringLiteral("wmt_5");
    // Until opened the timeline has not started; the first read starts it.
    EXPECT_FALSE(service.state["workspace_meetings"][4]["note_stage_timeline"].contains("started_ms"));
    const auto first = wait(client->workspaceMeeting(id));
    ASSERT_TRUE(first.stage());
    EXPECT_EQ(first.stage()->status, MeetingStage::Status::running);
    EXPECT_FALSE(first.stage()->isWritingDraft());
    EXPECT_EQ(wait(client->meetingNoteIfPresent(id)), std::nullopt);
    EXPECT_TRUE(wait(client->notePreview(id)));
    EXPECT_EQ(wait(client->meetingNotebook(id)).text.left(21), QStringLiteral("Onboarding questions:"));
    EXPECT_EQ(wait(client->workspaceTranscript(id))[0].speaker, QStringLiteral("Priya Patel"));

    // The service's time moves on: the draft is checked with its note, then the final note is kept.
    auto& timeline = service.state["workspace_meetings"][4]["note_stage_timeline"];
    timeline["started_ms"] = timeline["started_ms"].get<int64_t>() - 30000;
    const auto checking = wait(client->workspaceMeeting(id));
    EXPECT_TRUE(checking.stage()->isWritingDraft());
    const auto draft = wait(client->meetingNoteIfPresent(id));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->items.size(), 2u);
    timeline["started_ms"] = timeline["started_ms"].get<int64_t>() - 15000;
    EXPECT_EQ(wait(client->workspaceMeeting(id)).stage()->status, MeetingStage::Status::ready);
    EXPECT_EQ(wait(client->meetingNote(id)).items.size(), 5u);
    wait(client->workspaceMeeting(id));
    EXPECT_EQ(wait(client->meetingNote(id)).items.size(), 5u) << "the draft is not stored again";
}

TEST_F(NoteSeedTest, AnUploadedMeetingHasItsNotesWrittenOverAFewSteps) {
    MeetingUpload upload = endedMeetingSaying(QStringLiteral("We ship the planning tool in March."));
    upload.title = QStringLiteral("Planning");
    upload.segments[0].speaker = SpeakerID{QStringLiteral("me")};
    const TranscriptSegment line = upload.segments[0];
    const QString id = wait(client->uploadMeeting(upload));

    std::vector<NoteWriteProgress> seen;
    for (int polls = 0; polls < 100; ++polls) {
        const NoteWriteProgress progress = NoteWriteProgress::fromStage(wait(client->workspaceMeeting(id)).stage());
        if (seen.empty() || !(seen.back() == progress)) seen.push_back(progress);
        if (progress == NoteWriteProgress::ready()) break;
        test::spinFor(20);
    }
    EXPECT_EQ(seen, (std::vector<NoteWriteProgress>{NoteWriteProgress::writing(), NoteWriteProgress::checkingDraft(),
                                                    NoteWriteProgress::ready()}));
    const MeetingNote note = wait(client->meetingNote(id));
    ASSERT_FALSE(note.items.empty());
    EXPECT_EQ(note.items[0].evidenceIds, std::vector<QString>{line.id.toString(QUuid::WithoutBraces).toUpper()});
}

// What the meeting pages offer behind a meeting's actions is reachable in `make run`: a meeting
// uploaded here is its owner's with every action, from its first read on; the seed's meetings of the
// demo user allow every action, and the teammate's one sharing, filing and asking.
TEST_F(NoteSeedTest, TheDemoAccountMayDoEverythingTheMeetingPagesOffer) {
    const QStringList owners = {"rename", "delete", "share", "send_recap", "file", "tag", "add_tag", "suggest_tags",
                                "write_notes", "edit_notes", "correct", "ask"};
    const auto allowed = [](const WorkspaceMeeting& meeting) {
        QStringList keys;
        for (const auto& [key, feature] : meeting.actions)
            if (feature.available) keys << key;
        keys.sort();
        return keys;
    };
    QStringList sortedOwners = owners;
    sortedOwners.sort();

    MeetingUpload upload;
    upload.startedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    upload.endedAt = QDateTime::currentDateTimeUtc();
    upload.transcriberId = QStringLiteral("whisper");
    const QString id = wait(client->uploadMeeting(upload));
    const WorkspaceMeeting uploaded = wait(client->workspaceMeeting(id));
    EXPECT_EQ(uploaded.userId, "usr_demo");
    EXPECT_EQ(allowed(uploaded), sortedOwners);

    for (const auto& meeting : wait(client->workspaceMeetingPage(50, std::nullopt))) {
        if (meeting.userId == QLatin1String("usr_demo"))
            EXPECT_EQ(allowed(meeting), sortedOwners) << meeting.id.toStdString();
        else
            EXPECT_EQ(allowed(meeting), (QStringList{"ask", "file", "send_recap", "share"})) << meeting.id.toStdString();
    }
}

TEST_F(NoteSeedTest, ARewriteWithATemplateReplacesTheNoteOnceReady) {
    wait(client->startNoteGeneration(QStringLiteral("wmt_3"), QString("tpl_standup")));
    EXPECT_EQ(NoteWriteProgress::fromStage(wait(client->workspaceMeeting("wmt_3")).stage()), NoteWriteProgress::writing());
    EXPECT_EQ(wait(client->meetingNote("wmt_3")).templateSummary->name, "Roadmap sync");  // the old note until then
    // The seeded lines as previews meanwhile.
    EXPECT_TRUE(wait(client->notePreview("wmt_3")));
    ASSERT_TRUE(test::spinUntil(
        [&] { return NoteWriteProgress::fromStage(wait(client->workspaceMeeting("wmt_3")).stage()) == NoteWriteProgress::ready(); }, 5000));
    const MeetingNote note = wait(client->meetingNote("wmt_3"));
    EXPECT_EQ(note.templateSummary->name, "Team standup");
    EXPECT_EQ(note.items[0].evidenceIds, std::vector<QString>{"wseg_1"});
    EXPECT_EQ(note.items[0].section, "Done") << "the stored note keeps the template's sections";
    EXPECT_EQ(failure<APIError>(client->notePreview("wmt_3")).kind(), APIError::Kind::notFound);  // no longer written
}

TEST_F(NoteSeedTest, WritingStreamsGrowingPreviewsThenANoteCitingTheLines) {
    std::vector<std::optional<NotePreview>> previews;
    const std::vector<NoteSourceLine> lines = {{"C1", 0, 2000, std::nullopt, "Budget first", AudioChannel::microphone, std::nullopt},
                                               {"C2", 2000, 4000, std::nullopt, "Then hiring?", AudioChannel::system, QString("Sam")}};
    const MeetingNote note = wait(client->writeNote(QString("Sync"), std::nullopt, lines, {}, std::nullopt, QString("tpl_standup"),
                                                    [&](std::optional<NotePreview> preview) -> QCoro::Task<void> {
                                                        previews.push_back(std::move(preview));
                                                        co_return;
                                                    }));
    ASSERT_EQ(previews.size(), 3u);
    EXPECT_TRUE(previews[0]->items.empty());
    EXPECT_EQ(previews[2]->items.size(), 2u);
    ASSERT_EQ(note.items.size(), 2u);
    EXPECT_EQ(note.items[0].evidenceIds, std::vector<QString>{"C1"});
    EXPECT_EQ(note.items[1].kind, MeetingNote::Kind::openQuestion);
    ASSERT_TRUE(note.templateSummary);
    EXPECT_EQ(note.templateSummary->name, "Team standup");
}

// Another template shapes the note: the meeting's lines, then what was typed, in turn under the
// template's own sections, each item's kind read from its words; the General template and none
// write by kind. The note keeps the meeting's title and gives an untitled one none.
TEST_F(NoteSeedTest, AnotherTemplateWritesItsSectionsFromTheMeetingsLines) {
    const std::vector<NoteSourceLine> lines = {
        {"C1", 0, 2000, std::nullopt, "We shipped the onboarding flow early.", AudioChannel::microphone, std::nullopt},
        {"C2", 2000, 4000, std::nullopt, "Could feedback come sooner in the week?", AudioChannel::system, std::nullopt},
        {"C3", 4000, 6000, std::nullopt, "Sam will pair on the billing service.", AudioChannel::system, std::nullopt}};
    using K = MeetingNote::Kind;
    struct Item {
        std::optional<QString> section;
        QString text;
        K kind;
        bool operator==(const Item&) const = default;
    };
    const Item shipped{std::nullopt, "We shipped the onboarding flow early.", K::keyPoint};
    const Item feedback{std::nullopt, "Could feedback come sooner in the week?", K::openQuestion};
    const Item pairing{std::nullopt, "Sam will pair on the billing service.", K::actionItem};
    const Item typed{std::nullopt, "Budget review Monday", K::keyPoint};
    const auto in = [](QString section, Item item) { return item.section = section, item; };
    const struct {
        std::optional<QString> templateId;
        std::optional<QString> title;
        std::vector<Item> items;
    } cases[] = {
        {"tpl_one_on_one", "Hiring sync",
         {in("Wins", shipped), in("Wins", typed), in("Feedback", feedback), in("Growth", pairing)}},
        {"tpl_demo_shared", std::nullopt, {in("Impact", shipped), in("Impact", pairing), in("Fix", feedback), in("Fix", typed)}},
        {"tpl_general", "Hiring sync", {shipped, {std::nullopt, feedback.text, K::openQuestion}, {std::nullopt, pairing.text, K::decision}}},
        {std::nullopt, "Hiring sync", {shipped, {std::nullopt, feedback.text, K::openQuestion}, {std::nullopt, pairing.text, K::decision}}},
    };
    for (const auto& c : cases) {
        const QString name = c.templateId.value_or(QStringLiteral("no template"));
        const MeetingNote note = wait(client->writeNote(c.title, std::nullopt, lines, {QStringLiteral("Budget review Monday")}, std::nullopt,
                                                        c.templateId));
        std::vector<Item> items;
        for (const auto& item : note.items) items.push_back({item.section, item.text, item.kind});
        EXPECT_EQ(items.size(), c.items.size()) << name.toStdString();
        EXPECT_TRUE(items == c.items) << name.toStdString();
        EXPECT_EQ(note.generatedTitle, c.title) << name.toStdString();
        if (c.templateId && *c.templateId != QLatin1String("tpl_general")) {
            EXPECT_TRUE(note.usesTemplateSections()) << name.toStdString();
            EXPECT_EQ(note.items[0].evidenceIds, std::vector<QString>{"C1"}) << name.toStdString();
        }
    }

    // An untitled meeting uploaded here, rewritten by the service with another template.
    MeetingUpload upload;
    upload.startedAt = QDateTime::currentDateTimeUtc().addSecs(-600);
    upload.endedAt = QDateTime::currentDateTimeUtc();
    upload.transcriberId = QStringLiteral("whisper");
    TranscriptSegment line;
    line.id = QUuid::createUuid();
    line.end = 3;
    line.text = QStringLiteral("We shipped the onboarding flow early.");
    line.channel = AudioChannel::microphone;
    upload.segments = {line};
    const QString id = wait(client->uploadMeeting(upload));
    wait(client->saveMeetingNotebook(id, QStringLiteral("Budget review Monday"), 0));
    wait(client->startNoteGeneration(id, QString("tpl_one_on_one")));
    ASSERT_TRUE(test::spinUntil(
        [&] { return NoteWriteProgress::fromStage(wait(client->workspaceMeeting(id)).stage()) == NoteWriteProgress::ready(); }, 5000));
    const MeetingNote rewritten = wait(client->meetingNote(id));
    EXPECT_EQ(rewritten.generatedTitle, std::nullopt) << "an untitled meeting titled " << rewritten.generatedTitle->toStdString();
    std::vector<std::optional<QString>> sections;
    for (const auto& item : rewritten.items) sections.push_back(item.section);
    EXPECT_EQ(sections, (std::vector<std::optional<QString>>{"Wins", "Feedback"}));
    EXPECT_EQ(rewritten.items.back().text, "Budget review Monday");
}

}  // namespace
