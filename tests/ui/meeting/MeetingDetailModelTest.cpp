#include "ui/meeting/MeetingDetailModel.h"

#include "ui/meeting/MemoryMeetingPage.h"
#include "core/Strings.h"
#include "platform/playback/FakeTrackPlayer.h"
#include "store/MeetingLibrary.h"
#include "support/FakeClock.h"
#include "ui/meeting/NotesTabModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace velto::ui::meeting {

using store::model::AudioChannel;
using store::model::MeetingKind;
using store::model::MeetingNote;
using store::model::MeetingTranscript;
using store::model::NoteTemplateSummary;
using store::model::SpeakerID;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;
namespace {

using namespace std::chrono_literals;

// "me" speaks into the microphone unless a channel is given.
TranscriptSegment line(double start, double end, const QString& speaker, std::optional<AudioChannel> channel = std::nullopt,
                       std::optional<QString> language = std::nullopt) {
    TranscriptSegment s;
    s.id = QUuid::createUuid();
    s.start = start;
    s.end = end;
    s.text = QStringLiteral("line at %1").arg(start);
    s.channel = channel.value_or(speaker == u"me" ? AudioChannel::microphone : AudioChannel::system);
    s.speaker = SpeakerID{speaker};
    s.language = std::move(language);
    return s;
}

store::annotations::MeetingScreenshot shot(double at) {
    store::annotations::MeetingScreenshot s;
    s.id = QUuid::createUuid();
    s.at = at;
    s.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"));
    return s;
}

store::annotations::PersonalNote personal(double at) {
    store::annotations::PersonalNote n;
    n.id = QUuid::createUuid();
    n.at = at;
    n.text = QStringLiteral("note");
    return n;
}

// ---- TranscriptEntry.build

// What an entry list looks like: "p2" a passage of two lines, "s" a screenshot, "n" a note.
QString shape(const std::vector<TranscriptEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) {
        if (const auto* lines = e.segments()) out << QStringLiteral("p%1").arg(lines->size());
        else out << (e.screenshot() ? QStringLiteral("s") : QStringLiteral("n"));
    }
    return out.join(' ');
}

TEST(TranscriptEntryTest, ExtrasTakeTheirPlacesBetweenPassages) {
    const auto a = line(0, 2, "me"), b = line(2.5, 4, "me"), c = line(4.5, 6, "me");
    struct Case {
        const char* name;
        std::vector<TranscriptSegment> lines;
        std::vector<store::annotations::MeetingScreenshot> shots;
        std::vector<store::annotations::PersonalNote> notes;
        QString expected;
    } cases[] = {
        {"no lines: the extras in time order", {}, {shot(5)}, {personal(1), personal(9)}, "n s n"},
        {"no extras: the passages alone", {a, b, c}, {}, {}, "p3"},
        {"a screenshot before a note of the same moment", {a}, {shot(3)}, {personal(3)}, "p1 s n"},
        {"a screenshot before the first line comes first", {a, b}, {shot(-1)}, {}, "s p2"},
        {"a note after the last line's start follows the last passage", {a, b}, {}, {personal(3)}, "p2 n"},
        {"a screenshot at a line's start follows it and splits the passage", {a, b, c}, {shot(2.5)}, {}, "p2 s p1"},
        {"a screenshot mid-turn splits it", {a, b, c}, {shot(3)}, {}, "p2 s p1"},
        {"a change of language starts a passage", {a, line(2.5, 4, "me", std::nullopt, "de")}, {}, {}, "p1 p1"},
        {"a change of speaker starts a passage", {a, line(2.5, 4, "others")}, {}, {}, "p1 p1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(TranscriptEntry::build(c.lines, c.shots, c.notes, {})), c.expected) << c.name;
}

TEST(TranscriptEntryTest, IdentifiersMatchesAndTurns) {
    const auto a = line(0, 2, "me"), b = line(2.5, 4, "me");
    const auto s = shot(10);
    const auto n = personal(11);
    const auto entries = TranscriptEntry::build({a, b}, {s}, {n}, {});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id(), a.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(entries[0].matches(referenceText(b.id)));
    EXPECT_FALSE(entries[0].matches(b.id.toString()));  // braces and lower case are not the form
    EXPECT_EQ(entries[1].id(), "screenshot-" + referenceText(s.id));
    EXPECT_TRUE(entries[1].matches("screenshot-" + referenceText(s.id)));
    EXPECT_FALSE(entries[1].matches(referenceText(s.id)));
    EXPECT_EQ(entries[2].id(), "note-" + referenceText(n.id));
    EXPECT_FALSE(entries[1].speakerKey({}).has_value());

    // A screenshot stands alone and breaks a speaker's turn.
    const auto flags = turnFlags({QString("me"), QString("me"), std::nullopt, QString("me"), QString("others")});
    EXPECT_TRUE(flags[0].startsTurn);
    EXPECT_FALSE(flags[0].endsTurn);
    EXPECT_FALSE(flags[1].startsTurn);
    EXPECT_TRUE(flags[1].endsTurn);
    EXPECT_TRUE(flags[2].startsTurn && flags[2].endsTurn);
    EXPECT_TRUE(flags[3].startsTurn && flags[3].endsTurn);
    EXPECT_TRUE(flags[4].startsTurn && flags[4].endsTurn);
}

// ---- The page

class MeetingPageTest : public ::testing::Test {
protected:
    MemoryMeetingPage services;
    QUuid id = QUuid::createUuid();
    StoredMeeting meeting;
    MeetingCard card;

    MeetingPageTest() {
        meeting.id = id;
        meeting.title = QStringLiteral("Weekly sync");
        meeting.startedAt = QDateTime(QDate(2026, 12, 14), QTime(15, 0), QTimeZone::utc());
        meeting.endedAt = meeting.startedAt.addSecs(3725);
        services.stored[id] = meeting;
        card.id = id;
        card.meetingId = id;
        card.title = meeting.title;
        card.time = QStringLiteral("Monday at 3:00 PM");
        card.duration = QStringLiteral("1 hr, 2 min");
    }
    // The stand-in services answer a read on the next turn of the event loop: what a test's page
    // left reading when the test ended ends here, finding its page gone, rather than staying
    // suspended when the program exits.
    void TearDown() override { QTest::qWait(20); }

    std::unique_ptr<MeetingDetailModel> open(std::optional<MeetingFocus> focus = std::nullopt) {
        auto page = std::make_unique<MeetingDetailModel>(&services, card, std::move(focus));
        page->setLandingClearDelay(40);
        return page;
    }
    static void load(MeetingDetailModel& page) {
        QSignalSpy done(&page, &MeetingDetailModel::loadFinished);
        page.appear();
        ASSERT_TRUE(done.count() > 0 || done.wait(2000));
    }
    void withLines(std::vector<TranscriptSegment> lines) {
        MeetingTranscript t;
        t.segments = std::move(lines);
        services.content[id].transcript = t;
    }
};

TEST_F(MeetingPageTest, TheTabFollowsTheMaterialAndTheWritingOfNotes) {
    {  // Nothing but lines: the transcript tab.
        withLines({line(0, 2, "me")});
        auto page = open();
        load(*page);
        EXPECT_EQ(page->selectedTab(), 1);
        EXPECT_EQ(page->contentKind(), "transcript");
        EXPECT_EQ(services.mixed, std::vector<QUuid>{id});  // not the recorder's meeting: mixed
    }
    {  // An empty notebook text counts as material.
        services.content[id].notebookText = QString();
        auto page = open();
        load(*page);
        EXPECT_EQ(page->selectedTab(), 0);
    }
    services.content[id].notebookText.reset();
    struct Case {
        bool finishing, afterEach, blocked;
        int tab;
    } cases[] = {{true, true, false, 0}, {true, false, false, 1}, {true, true, true, 1},
                 {false, true, false, 0}, {false, false, false, 1}, {false, true, true, 1}};
    for (const auto& c : cases) {
        services.afterEach = c.afterEach;
        services.blocked = c.blocked;
        services.finishing = c.finishing ? std::optional<StoredMeeting>(meeting) : std::nullopt;
        services.state = c.finishing ? RecorderState::finishing() : RecorderState::idle();
        services.writer.setPending(c.finishing ? std::nullopt : std::optional<QUuid>(id));
        auto page = open();
        load(*page);
        EXPECT_EQ(page->selectedTab(), c.tab) << c.finishing << c.afterEach << c.blocked;
        EXPECT_TRUE(page->showsFinishing() || page->selectedTab() == 1);
    }
}

TEST_F(MeetingPageTest, MovingTabsHidesAndShowsTheWritingStatus) {
    services.content[id].notebookText = QStringLiteral("my notes");
    services.writer.setWriting(id);
    auto page = open();
    load(*page);
    ASSERT_EQ(page->selectedTab(), 0);
    EXPECT_TRUE(page->showsFinishing());
    EXPECT_EQ(page->finishingText(), core::strings::text("mac.home.detail.finishing.writing_summary"));
    EXPECT_EQ(page->notesTab()->finishingState(), "writing");
    page->setSelectedTab(1);
    EXPECT_FALSE(page->showsFinishing());
    EXPECT_EQ(page->contentKind(), "transcript");
    page->setSelectedTab(0);
    EXPECT_TRUE(page->showsFinishing());
    // A draft ends the status; the tab then shows it under the checking status.
    MeetingNote draft;
    draft.overview = QStringLiteral("Draft");
    services.writer.setDraft(id, draft);
    EXPECT_FALSE(page->showsFinishing());
    EXPECT_EQ(page->notesTab()->header(), "checking");
}

TEST_F(MeetingPageTest, FinishingUsesTheRecordersMeetingUntilItIsDoneAndAFailureShowsInstead) {
    StoredMeeting recorded = meeting;
    recorded.title = QStringLiteral("Still recording");
    services.finishing = recorded;
    services.state = RecorderState::finishing();
    auto page = open();
    load(*page);
    EXPECT_EQ(page->displayedTitle(), "Still recording");
    EXPECT_TRUE(page->showsFinishing());
    EXPECT_EQ(page->finishingText(), core::strings::text("mac.home.detail.finishing.transcript"));
    EXPECT_FALSE(page->canRename());
    EXPECT_FALSE(page->canCorrect());

    services.state = RecorderState::failed(QStringLiteral("Disk full"));
    emit services.recorderChanged();
    EXPECT_FALSE(page->showsFinishing());
    EXPECT_EQ(page->finishFailureText(), "Disk full");

    // The recorder is done with it: the library's copy, and the material is read again.
    const int reads = services.reads;
    services.state = RecorderState::idle();
    services.finished = id;
    QSignalSpy done(page.get(), &MeetingDetailModel::loadFinished);
    emit services.lastFinishedChanged();
    ASSERT_TRUE(done.wait(2000));
    EXPECT_EQ(page->displayedTitle(), "Weekly sync");
    EXPECT_EQ(services.reads, reads + 1);
}

TEST_F(MeetingPageTest, DurationKindAndInPersonComeFromTheStoredMeeting) {
    auto page = open();
    EXPECT_EQ(page->durationText(), homeCardDurationText(3725, QLocale(), 3));
    services.stored[id].endedAt = meeting.startedAt.addSecs(-30);
    emit services.libraryChanged();
    EXPECT_EQ(page->durationText(), homeCardDurationText(0, QLocale(), 3));

    EXPECT_FALSE(page->inPerson());
    withLines({line(0, 2, "s1", AudioChannel::room)});
    load(*page);
    EXPECT_TRUE(page->inPerson());  // before any service copy

    // A voice note: the coral badge and no filing item, even though an own meeting allows "file".
    services.stored[id].kind = MeetingKind::voiceNote;
    emit services.libraryChanged();
    EXPECT_TRUE(page->showsVoiceNote());
    EXPECT_TRUE(page->allows("file"));
    EXPECT_FALSE(page->showsFiling());

    // A card without a meeting: its own texts, own access, nothing loaded.
    MeetingCard loose;
    loose.duration = QStringLiteral("5 min");
    MeetingDetailModel bare(&services, loose, std::nullopt);
    EXPECT_EQ(bare.displayedTitle(), core::strings::text("mac.home.detail.untitled"));
    EXPECT_EQ(bare.durationText(), "5 min");
    EXPECT_EQ(bare.contentKind(), "none");
    EXPECT_EQ(bare.meetingAccess().kind(), accounts::MeetingAccess::Kind::own);
}

// Reading the page's properties (as its view does after every change) reads nothing from the
// store: the page reads its meeting once when it is made and once per change of the library or
// the recorder.
TEST_F(MeetingPageTest, ThePageReadsItsMeetingOncePerChange) {
    services.cloud.insert(id);
    services.remoteIds[id] = QStringLiteral("wmt_1");
    withLines({line(0, 2, "me")});
    const int before = services.storeReads;
    auto page = open();
    const int perChange = services.storeReads - before;
    ASSERT_GT(perChange, 0);
    load(*page);
    const auto readAll = [&] {
        const QMetaObject* meta = page->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) (void)meta->property(i).read(page.get());
        (void)page->allows("file");
        (void)page->notesTab()->sendsTranscript();
    };
    int reads = services.storeReads;
    readAll();
    readAll();
    EXPECT_EQ(services.storeReads, reads) << "properties read from the meeting the page holds";

    services.stored[id].title = QStringLiteral("Renamed");
    reads = services.storeReads;
    emit services.libraryChanged();
    readAll();
    EXPECT_EQ(services.storeReads - reads, perChange) << "one read per change";
    EXPECT_EQ(page->displayedTitle(), "Renamed");
    EXPECT_EQ(page->workspaceId(), QString("wmt_1"));
    EXPECT_FALSE(page->notesTab()->sendsTranscript());

    // An environment change (connection, account) reads nothing.
    reads = services.storeReads;
    emit services.environmentChanged();
    readAll();
    EXPECT_EQ(services.storeReads, reads);
}

TEST_F(MeetingPageTest, ACloudMeetingAllowsWhatItsServiceCopySaysAndNothingOffline) {
    services.cloud.insert(id);
    services.remoteIds[id] = QStringLiteral("wmt_1");
    api::WorkspaceMeeting copy;
    copy.id = QStringLiteral("wmt_1");
    copy.inPerson = true;
    copy.folderIds = std::vector<QString>{QStringLiteral("fld_a")};
    for (const char* key : {"rename", "delete", "file"}) copy.actions[QString::fromLatin1(key)].available = true;
    services.service[copy.id] = copy;

    auto page = open();
    EXPECT_FALSE(page->allows("rename"));  // not fetched yet: nothing
    EXPECT_FALSE(page->allows("file"));
    QSignalSpy changed(page.get(), &MeetingDetailModel::changed);
    load(*page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->serverMeeting().has_value(); }, 2000));
    EXPECT_TRUE(page->allows("rename"));
    EXPECT_TRUE(page->inPerson());
    EXPECT_EQ(page->shownFolderIdList(), QStringList{"fld_a"});
    EXPECT_TRUE(services.workspace.contains("wmt_1"));
    EXPECT_FALSE(page->showsOfflineNote());

    services.online = false;
    emit services.environmentChanged();
    EXPECT_FALSE(page->allows("rename"));
    EXPECT_FALSE(page->canDelete());
    EXPECT_TRUE(page->showsOfflineNote());
}

TEST_F(MeetingPageTest, RenameFilingAndDeleteGoThroughTheirServices) {
    auto page = open();
    auto saving = page->saveTitle(QStringLiteral("New name"));
    QCoro::waitFor(saving);
    ASSERT_EQ(services.renames.size(), 1u);
    EXPECT_EQ(services.renames[0].first, "New name");
    EXPECT_EQ(services.pushes, 1);
    auto filing = page->fileInFolder(QStringLiteral("fld_b"), true);
    QCoro::waitFor(filing);
    EXPECT_EQ(services.filings.size(), 1u);
    EXPECT_EQ(services.fetches, 0);  // an own meeting has no service copy to read again
}

TEST_F(MeetingPageTest, JumpsLandingsAndTheirMarks) {
    const auto a = line(0, 2, "me"), b = line(2.5, 4, "me"), c = line(30, 32, "others");
    withLines({a, b, c});
    const auto picture = shot(3);
    services.content[id].screenshots = {picture};
    {  // A transcript hit: the transcript tab, the passage holding the line marked, cleared later.
        auto page = open(MeetingFocus{MeetingFocus::Kind::transcript, referenceText(b.id)});
        QSignalSpy scrolled(page.get(), &MeetingDetailModel::scrollRequested);
        load(*page);
        EXPECT_EQ(page->selectedTab(), 1);
        EXPECT_EQ(page->landedOnText(), referenceText(b.id));
        ASSERT_EQ(scrolled.count(), 1);
        EXPECT_EQ(scrolled[0][0].toInt(), 0);
        EXPECT_TRUE(page->entries()->isMarked(0));
        EXPECT_EQ(page->entryId(referenceText(b.id)), referenceText(a.id));
        QSignalSpy cleared(page.get(), &MeetingDetailModel::landingCleared);
        ASSERT_TRUE(cleared.wait(2000));
        EXPECT_FALSE(page->landedOn().has_value());
        EXPECT_FALSE(page->entries()->isMarked(0));
    }
    {  // An Ask citation names the service's copy of a line: the stored line at its time is marked.
        auto page = open(MeetingFocus{MeetingFocus::Kind::transcript, QStringLiteral("seg_9"), 30500});
        QSignalSpy scrolled(page.get(), &MeetingDetailModel::scrollRequested);
        load(*page);
        EXPECT_EQ(page->selectedTab(), 1);
        EXPECT_EQ(page->landedOnText(), referenceText(c.id));
        ASSERT_EQ(scrolled.count(), 1);
        const int row = page->entries()->rowOf(page->entryId(referenceText(c.id)));
        EXPECT_GT(row, 0);
        EXPECT_EQ(scrolled[0][0].toInt(), row);
        EXPECT_TRUE(page->entries()->isMarked(row));
        EXPECT_FALSE(page->entries()->isMarked(0));
    }
    {  // Between lines, the one that started last before it; a stored line's own id wins over the time.
        auto between = open(MeetingFocus{MeetingFocus::Kind::transcript, QStringLiteral("seg_9"), 10000});
        load(*between);
        EXPECT_EQ(between->landedOnText(), referenceText(b.id));
        auto own = open(MeetingFocus{MeetingFocus::Kind::transcript, referenceText(a.id), 30500});
        load(*own);
        EXPECT_EQ(own->landedOnText(), referenceText(a.id));
    }
    {  // A note hit: the notes tab.
        auto page = open(MeetingFocus{MeetingFocus::Kind::note, QStringLiteral("item-1")});
        load(*page);
        EXPECT_EQ(page->selectedTab(), 0);
        EXPECT_EQ(page->landedOnText(), "item-1");
        EXPECT_EQ(page->entryId("item-1"), "item-1");  // names no entry
    }
    {  // A screenshot card's jump: the transcript tab, the screenshot's row marked for good.
        auto page = open();
        load(*page);
        ASSERT_EQ(page->selectedTab(), 0);
        QSignalSpy scrolled(page.get(), &MeetingDetailModel::scrollRequested);
        page->notesTab()->jumpToScreenshotAt(0);
        EXPECT_EQ(page->selectedTab(), 1);
        EXPECT_EQ(page->landedOnText(), "screenshot-" + referenceText(picture.id));
        ASSERT_EQ(scrolled.count(), 1);
        EXPECT_EQ(scrolled[0][0].toInt(), 1);
        EXPECT_TRUE(page->entries()->isMarked(1));
        QTest::qWait(120);
        EXPECT_TRUE(page->entries()->isMarked(1));
    }
}

// A recording whose finish failed (a full disk) leaves its two-track take unmixed and keeps it for
// the next start's repair: the section waits while a mix runs, and otherwise says what is missing.
TEST_F(MeetingPageTest, TheRecordingWaitsOnlyForAMixThatIsComing) {
    uploads::MeetingRecordingTake take;
    take.id = QUuid::createUuid();
    take.meetingId = id;
    take.start = 0;
    take.end = 60;
    const QDir folder(store::MeetingLibrary::recordingsFolder(id));
    take.microphoneAudioFile = folder.filePath("take-microphone.m4a");
    take.systemAudioFile = folder.filePath("take-system.m4a");
    services.content[id].takes = {take};
    services.finishing = meeting;
    services.state = RecorderState::finishing();
    auto page = open();
    load(*page);
    EXPECT_TRUE(page->player()->isPreparing());

    const auto settled = [&] {
        for (int i = 0; i < 20; ++i) QTest::qWait(5);
    };
    services.mixing = {take.id};  // a mix already under way when the finish fails
    services.state = RecorderState::failed(QStringLiteral("The disk is full"));
    emit services.recorderChanged();
    settled();
    EXPECT_TRUE(page->player()->isPreparing());

    services.mixing.clear();  // the mix failed with the disk full, or never began
    emit services.mixingChanged(id);
    settled();
    EXPECT_FALSE(page->player()->isPreparing());
    EXPECT_EQ(page->player()->failure(), core::strings::text("mac.recording.section.unfinished"));
    EXPECT_TRUE(page->showsRecordingSection());

    // Opened again later in the run (the recorder moved on): the library found the take open.
    services.finishing.reset();
    services.state = RecorderState::idle();
    services.unfinished = {take.id};
    auto again = open();
    load(*again);
    EXPECT_FALSE(again->player()->isPreparing());
    EXPECT_EQ(again->player()->failure(), core::strings::text("mac.recording.section.unfinished"));
}

TEST_F(MeetingPageTest, APlayingLinesPassageIsMarkedAndCentredUntilPause) {
    ::velto::test::FakeClock clock;
    platform::playback::FakeTrackPlayerFactory players{clock};
    const auto a = line(0, 2, "me"), b = line(2.5, 4, "me"), c = line(30, 32, "others");
    withLines({a, b, c});
    uploads::MeetingRecordingTake take;
    take.id = QUuid::createUuid();
    take.meetingId = id;
    take.start = 0;
    take.end = 60;
    take.microphoneAudioFile = QDir(store::MeetingLibrary::recordingsFolder(id)).filePath("take-microphone.m4a");
    services.content[id].takes = {take};
    auto page = open();
    page->player()->setClock(&clock);
    page->player()->setPlayerFactory(&players);
    page->player()->setDurationProbe([](const QString&) { return 60.0; });
    load(*page);
    ASSERT_EQ(page->entries()->count(), 2);
    auto* passage = qobject_cast<transcript::CorrectablePassageModel*>(page->entries()->passageAt(1));
    ASSERT_NE(passage, nullptr);

    QSignalSpy scrolled(page.get(), &MeetingDetailModel::scrollRequested);
    page->playLine(referenceText(c.id));
    for (int i = 0; i < 10 && !page->player()->isPlaying(); ++i) {
        clock.advance(50ms);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(page->player()->isPlaying());
    EXPECT_TRUE(page->entries()->isMarked(1));
    EXPECT_FALSE(page->entries()->isMarked(0));
    EXPECT_EQ(passage->heardId(), referenceText(c.id));
    ASSERT_GE(scrolled.count(), 1);
    EXPECT_EQ(scrolled.last()[0].toInt(), 1);

    page->player()->pause();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->entries()->isMarked(1));
    EXPECT_TRUE(passage->heardId().isEmpty());
}

// A correction asks the page to read the transcript again, also after a failure (a passage's lines
// may have changed part-way): a passage still there keeps its model, its open sheet and its failure
// text; one that went is let go.
TEST_F(MeetingPageTest, AReloadKeepsAPassagesModelWithItsOpenSheet) {
    const auto a = line(0, 2, "others"), b = line(30, 32, "me");
    withLines({a, b});
    auto page = open();
    load(*page);
    ASSERT_EQ(page->entries()->count(), 2);
    auto* passage = qobject_cast<transcript::CorrectablePassageModel*>(page->entries()->passageAt(0));
    ASSERT_NE(passage, nullptr);
    QPointer<QObject> second = page->entries()->passageAt(1);
    passage->setPicker(transcript::PickerPurpose::line());
    QPointer<transcript::CorrectablePassageModel> kept(passage);

    withLines({a});
    QSignalSpy done(page.get(), &MeetingDetailModel::loadFinished);
    emit page->entries()->corrected();
    ASSERT_TRUE(done.wait(2000));
    ASSERT_EQ(page->entries()->count(), 1);
    EXPECT_EQ(page->entries()->passageAt(0), kept.data());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pickerId(), QStringLiteral("line"));
    EXPECT_NE(kept->peoplePicker(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second) << "the passage that went is still there";
}

// ---- The notes tab

TEST_F(MeetingPageTest, NotesTabGates) {
    MeetingNote stored;
    stored.overview = QStringLiteral("We agreed.");
    stored.generatedAt = meeting.endedAt;
    MeetingNote::Item decision;
    decision.kind = MeetingNote::Kind::decision;
    decision.text = QStringLiteral("Ship it");
    stored.items = {decision};
    stored.templateSummary = NoteTemplateSummary{"tpl_1", "Standup", "🗓", "teal", std::nullopt, true};
    services.content[id].note = stored;
    services.content[id].latestCorrection = meeting.endedAt.addSecs(60);
    auto page = open();
    load(*page);
    auto* tab = page->notesTab();
    EXPECT_EQ(tab->body(), "note");
    const QVariantMap shownTemplate = tab->noteTemplate().toMap();
    EXPECT_EQ(shownTemplate.value("id"), "tpl_1");
    EXPECT_EQ(shownTemplate.value("name"), "Standup");
    EXPECT_EQ(shownTemplate.value("slug"), "");
    EXPECT_EQ(shownTemplate.value("deleted"), true);
    EXPECT_EQ(tab->header(), "outdated");  // corrected after the note was written
    EXPECT_TRUE(tab->canEdit());
    EXPECT_TRUE(tab->canRewrite());
    EXPECT_TRUE(tab->sendsTranscript());
    // The generated note view is handed the shown note, its meeting and the page's flags.
    const auto blocks = tab->noteView()->itemBlocks();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].toMap()["title"], core::strings::text("mac.home.notes.section.decisions"));
    EXPECT_EQ(blocks[0].toMap()["items"].toList().at(0).toMap()["text"], "Ship it");
    EXPECT_TRUE(tab->noteView()->canEdit());
    EXPECT_TRUE(tab->noteView()->showsReview());
    tab->writeNotes();
    ASSERT_EQ(services.writer.writes().size(), 1u);
    EXPECT_EQ(services.writer.writes()[0].first, id);
    tab->openNotesSettings();  // the notes-off prompt's way to the settings
    ASSERT_EQ(services.settingsOpened.size(), 1u);
    EXPECT_EQ(services.settingsOpened[0], std::make_pair(QStringLiteral("notes"), QStringLiteral("summaries")));
    tab->rewriteNotes(QStringLiteral("tpl_2"));  // the template bar's confirmed pick
    ASSERT_EQ(services.writer.writes().size(), 2u);
    EXPECT_EQ(services.writer.writes()[1].second, "tpl_2");

    // Without "notes.view": no banner and no rewriting.
    services.capabilities.clear();
    emit services.environmentChanged();
    EXPECT_EQ(tab->header(), "none");
    EXPECT_FALSE(tab->canRewrite());
}

TEST_F(MeetingPageTest, ADraftIsCheckedAndNeitherEditedNorRewritten) {
    MeetingNote draft;
    draft.overview = QStringLiteral("Draft");
    services.writer.setDraft(id, draft);
    auto page = open();
    load(*page);
    auto* tab = page->notesTab();
    EXPECT_EQ(tab->body(), "note");
    EXPECT_TRUE(tab->isDraft());
    EXPECT_EQ(tab->header(), "checking");
    EXPECT_FALSE(tab->canEdit());
    EXPECT_FALSE(tab->canRewrite());
    EXPECT_EQ(tab->noteView()->overview(), "Draft");
    EXPECT_TRUE(tab->noteView()->isDraft());
    EXPECT_FALSE(tab->noteView()->showsReview());
    EXPECT_FALSE(tab->noteTemplate().isValid());  // a note without a template
}

TEST_F(MeetingPageTest, TheStreamedPreviewIsThisMeetingsWithHeadingsWhereTheSectionChanges) {
    auto page = open();
    load(*page);
    auto* tab = page->notesTab();
    EXPECT_FALSE(tab->hasPreview());
    api::NotePreview preview{QStringLiteral("So far"), {{QStringLiteral("One"), QStringLiteral("Plan")},
                                                        {QStringLiteral("Two"), QStringLiteral("Plan")}}};
    services.writer.setPreview(QUuid::createUuid(), preview);  // another meeting's
    EXPECT_FALSE(tab->hasPreview());
    services.writer.setPreview(id, preview);
    ASSERT_TRUE(tab->hasPreview());
    const QVariantMap shown = tab->previewMap();
    EXPECT_EQ(shown["overview"], "So far");
    const auto lines = shown["lines"].toList();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toMap()["heading"], "Plan");
    EXPECT_EQ(lines[1].toMap()["heading"], "");
    EXPECT_EQ(lines[1].toMap()["text"], "Two");
}

TEST_F(MeetingPageTest, PromptsAndFailuresBelongToThisMeeting) {
    services.content[id].personalNotes = {personal(4)};
    auto page = open();
    load(*page);
    auto* tab = page->notesTab();
    EXPECT_EQ(tab->body(), "noNote");
    EXPECT_TRUE(tab->showsAnnotations());
    EXPECT_EQ(tab->prompt(), "write");
    EXPECT_TRUE(tab->promptCanWrite());

    services.writer.fail(QUuid::createUuid(), QStringLiteral("Service down"));
    EXPECT_FALSE(tab->noteFailure().has_value());  // another meeting's failure
    services.writer.fail(id, QStringLiteral("Service down"));
    EXPECT_EQ(tab->noteFailureText(), "Service down");
    tab->writeNotes();  // resets the failure first
    EXPECT_EQ(services.writer.state(), PageNoteWriter::State::idle);

    services.afterEach = false;
    emit services.environmentChanged();
    EXPECT_EQ(tab->prompt(), "off");
    EXPECT_TRUE(tab->promptCanWrite());
    services.blocked = true;
    emit services.environmentChanged();
    EXPECT_EQ(tab->prompt(), "off");
    EXPECT_FALSE(tab->promptCanWrite());
    services.writer.setWriting(id);  // writing even though blocked: the write prompt, writing
    EXPECT_EQ(tab->prompt(), "write");
    EXPECT_TRUE(tab->isWritingThis());
}

TEST(MeetingFocusTest, RoutesMakeFociOnlyFromExactKindsWithAReference) {
    EXPECT_EQ(MeetingFocus::fromRoute(QString("transcript"), QString("x")),
              (MeetingFocus{MeetingFocus::Kind::transcript, "x"}));
    EXPECT_EQ(MeetingFocus::fromRoute(QString("note"), QString("x"))->kind, MeetingFocus::Kind::note);
    EXPECT_FALSE(MeetingFocus::fromRoute(QString("Transcript"), QString("x")));
    EXPECT_FALSE(MeetingFocus::fromRoute(QString("transcript"), std::nullopt));
    EXPECT_FALSE(MeetingFocus::fromRoute(QString("other"), QString("x")));
    EXPECT_EQ(MeetingFocus::fromRoute(QString("transcript"), QString("x"), 1200)->atMs, 1200);
}

TEST_F(MeetingPageTest, TwoPagesHaveTwoPlayers) {
    auto one = open();
    auto two = open();
    EXPECT_NE(one->player(), two->player());
}

}  // namespace
}  // namespace velto::ui::meeting
