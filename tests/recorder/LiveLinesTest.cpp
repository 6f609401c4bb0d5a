// Live lines of a recording (previews and finals by key, echo hiding, holding back and dropping)
// and the roster of room speakers, fed straight into the recorder of a started cloud meeting.
#include "RecorderFakes.h"

#include "platform/audio/FakeSoundServer.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using platform::audio::FakeSoundServer;

namespace {

class LiveLinesTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeSoundServer> server = std::make_shared<FakeSoundServer>();
    std::shared_ptr<FakePolicy> policy = std::make_shared<FakePolicy>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::unique_ptr<MeetingRecorder> recorder;

    void SetUp() override {
        MeetingRecorder::Services services = headlessServices();
        services.soundServer = server;
        services.policy = policy;
        services.library = library;
        recorder = std::make_unique<MeetingRecorder>(std::move(services));
        runToEnd(recorder->start());
        ASSERT_TRUE(recorder->meetingId().has_value());
        ASSERT_NE(recorder->uploader(), nullptr);
    }
    void TearDown() override {
        if (recorder && recorder->isBusy()) runToEnd(recorder->tearDown(0, 0));
    }

    void send(AudioChannel channel, const QString& text, double start, double end, bool isFinal,
              std::optional<QUuid> stream = std::nullopt, std::optional<QString> speaker = std::nullopt) {
        transcription::TranscriptUpdate update(channel, text, start, end, isFinal, std::nullopt, std::move(speaker));
        update.streamID = stream;
        recorder->handleUpdate(update, channel);
    }
    QStringList texts() const {
        QStringList all;
        for (const auto& line : recorder->lines()) all << line.text;
        return all;
    }
    std::vector<QString> pendingIds() const {
        std::vector<QString> ids;
        for (const auto& line : recorder->uploader()->pending()) ids.push_back(line.clientId);
        return ids;
    }
    static QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
};

const QString farEnd = QStringLiteral("we should ship the new release on friday morning");

TEST_F(LiveLinesTest, PreviewsAndFinalsFollowTheUpdateTable) {
    using C = AudioChannel;
    send(C::microphone, "...", 0, 1, false);
    EXPECT_TRUE(recorder->lines().empty()) << "an empty preview without a line does nothing";
    send(C::microphone, "Hello", 0, 1, false);
    send(C::microphone, " .. ", 0, 1.5, false);
    ASSERT_EQ(texts(), QStringList{"Hello"}) << "a preview of dots keeps the earlier preview";
    send(C::microphone, "...", 0, 2, true);
    EXPECT_TRUE(recorder->lines().empty()) << "an empty final removes the preview";
    send(C::microphone, "...", 0, 2, true);
    EXPECT_TRUE(library->segments.empty());

    // A final keeps its preview's place even though a later line started earlier.
    send(C::microphone, "first part", 10, 11, false);
    send(C::system, "other side", 5, 6, true);
    send(C::microphone, "  first part done \n", 10, 12, true);
    ASSERT_EQ(texts(), (QStringList{"first part done", "other side"}));
    EXPECT_TRUE(recorder->lines()[0].isFinal);
    ASSERT_EQ(library->segments.size(), 2u);
    EXPECT_EQ(library->segments[1].id, recorder->lines()[0].id);
    EXPECT_EQ(library->segments[1].language, QStringLiteral("en")) << "the meeting's language fills a missing one";
    EXPECT_EQ(pendingIds(), (std::vector<QString>{idText(recorder->lines()[1].id), idText(recorder->lines()[0].id)}));

    // A new stream starts a new line; the old preview stays, not final and not stored.
    const QUuid streamA = QUuid::createUuid();
    const QUuid streamB = QUuid::createUuid();
    send(C::system, "stream one", 20, 21, false, streamA);
    send(C::system, "stream two", 22, 23, false, streamB);
    send(C::system, "stream two final", 22, 24, true, streamB);
    ASSERT_EQ(recorder->lines().size(), 4u);
    EXPECT_EQ(recorder->lines()[2].text, QStringLiteral("stream one"));
    EXPECT_FALSE(recorder->lines()[2].isFinal);
    EXPECT_EQ(recorder->lines()[3].text, QStringLiteral("stream two final"));
    EXPECT_EQ(library->segments.size(), 3u);

    // The same channel and stream from transcribers of different channels keep separate previews.
    transcription::TranscriptUpdate room(C::room, "in the room", 30, 31, false);
    recorder->handleUpdate(room, C::microphone);
    recorder->handleUpdate(room, C::system);
    EXPECT_EQ(recorder->lines().size(), 6u);
}

// What the user sees as final is already stored: a kill right after a line shows as final must not
// lose it, so no change that shows a final line is published before the line's write.
TEST_F(LiveLinesTest, AFinalLineIsStoredBeforeItIsShown) {
    using C = AudioChannel;
    int published = 0;
    QObject::connect(recorder.get(), &MeetingRecorder::linesChanged, recorder.get(), [&] {
        ++published;
        for (const auto& line : recorder->lines()) {
            if (!line.isFinal) continue;
            const bool stored = std::any_of(library->segments.begin(), library->segments.end(),
                                            [&](const TranscriptSegment& s) { return s.id == line.id && s.text == line.text; });
            EXPECT_TRUE(stored) << "shown as final before it was stored: " << line.text.toStdString();
        }
    });
    send(C::microphone, "hello every", 0, 1, false);
    send(C::microphone, "hello everyone and welcome", 0, 2, true);  // a preview replaced in place
    send(C::system, "the quarterly numbers look fine", 20, 22, true);  // a new final line
    EXPECT_GE(published, 3);
    EXPECT_EQ(library->segments.size(), 2u) << "each final line is stored once";
}

TEST_F(LiveLinesTest, LiveLineRoundsHalvesAwayAndReadsAnEarlyEndAsTheStart) {
    Line line{QUuid::createUuid(), AudioChannel::system, "x", 1.0625, 0.5, true, std::nullopt, std::nullopt,
              std::nullopt, false};
    const auto live = recorder->liveLine(line);
    EXPECT_EQ(live.startMs, 1063);
    EXPECT_EQ(live.endMs, 1063);
    EXPECT_EQ(live.language, QStringLiteral("en"));
    EXPECT_EQ(live.clientId, idText(line.id));
}

TEST_F(LiveLinesTest, MicrophoneFinalEchoingASystemPreviewIsHeldBackThenDropped) {
    send(AudioChannel::system, farEnd, 4, 7, false);
    send(AudioChannel::microphone, farEnd, 4.2, 7.1, true);
    ASSERT_EQ(recorder->lines().size(), 2u);
    const Line mic = recorder->lines()[1];
    EXPECT_TRUE(mic.isHidden) << "hidden while the system line is in flight";
    EXPECT_TRUE(recorder->heldBack().contains(mic.id));
    ASSERT_EQ(library->segments.size(), 1u) << "stored, but not sent";
    EXPECT_TRUE(pendingIds().empty());
    EXPECT_EQ(recorder->visibleLines().size(), 1u);

    send(AudioChannel::system, farEnd, 4, 7, true);
    ASSERT_EQ(recorder->lines().size(), 1u) << "the echo was dropped";
    EXPECT_EQ(recorder->lines()[0].channel, AudioChannel::system);
    EXPECT_EQ(library->deletedSegments, std::vector<QUuid>{mic.id});
    EXPECT_TRUE(recorder->heldBack().isEmpty());
    EXPECT_EQ(pendingIds(), std::vector<QString>{idText(recorder->lines()[0].id)}) << "the echo was never sent";
    EXPECT_TRUE(recorder->uploader()->removed().empty());
}

TEST_F(LiveLinesTest, HeldBackLineThatIsNoEchoIsSentWhenTheSystemLineEnds) {
    send(AudioChannel::system, farEnd, 4, 7, false);
    send(AudioChannel::microphone, farEnd, 4.2, 7.1, true);
    ASSERT_TRUE(recorder->lines()[1].isHidden);
    const QUuid mic = recorder->lines()[1].id;
    send(AudioChannel::system, "completely different words about lunch today", 4, 7, true);
    ASSERT_EQ(recorder->lines().size(), 2u);
    EXPECT_FALSE(recorder->lines()[1].isHidden);
    EXPECT_TRUE(recorder->heldBack().isEmpty());
    EXPECT_EQ(pendingIds(), (std::vector<QString>{idText(recorder->lines()[0].id), idText(mic)}));
    EXPECT_TRUE(library->deletedSegments.empty());
}

TEST_F(LiveLinesTest, SentEchoIsWithdrawnAndPreviewsHideWhileTheyRepeatTheFarEnd) {
    // A microphone preview repeating a system line is hidden, and shown again once it differs.
    send(AudioChannel::system, farEnd, 4, 7, true);
    send(AudioChannel::microphone, farEnd, 4.1, 7, false);
    EXPECT_TRUE(recorder->lines()[1].isHidden);
    send(AudioChannel::microphone, "my own thoughts on the budget", 4.1, 7, false);
    EXPECT_FALSE(recorder->lines()[1].isHidden);

    // A final microphone line sent before the system line arrived is withdrawn once it is echo.
    send(AudioChannel::microphone, "the quarterly numbers look much better than expected", 20, 23, true);
    const QUuid mic = recorder->lines().back().id;
    recorder->uploader()->pending();  // queued, not yet pushed
    send(AudioChannel::system, "the quarterly numbers look much better than expected", 20, 23, true);
    EXPECT_EQ(library->deletedSegments, std::vector<QUuid>{mic});
    for (const auto& id : pendingIds()) EXPECT_NE(id, idText(mic)) << "a queued echo is dropped from the queue";
}

TEST_F(LiveLinesTest, RoomSpeakersAreRegisteredOnceAndNamed) {
    for (const QString id : {"s1", "s12", "s0", "s01", "S1", "s", "speaker1", "s1"})
        send(AudioChannel::room, "words", 0, 1, true, std::nullopt, id);
    ASSERT_EQ(recorder->roomSpeakers().size(), 2u);
    EXPECT_EQ(recorder->roomSpeakers()[0], (MeetingSpeaker{"s1", "Speaker 1", std::nullopt}));
    EXPECT_EQ(recorder->roomSpeakers()[1], (MeetingSpeaker{"s12", "Speaker 12", std::nullopt}));
    EXPECT_EQ(library->savedSpeakers.size(), 2u) << "one stored row per speaker";
    ASSERT_EQ(library->segments.size(), 8u);
    EXPECT_EQ(library->segments[0].speaker, SpeakerID{"s1"});

    recorder->nameSpeaker("s1", "  me ");
    EXPECT_EQ(recorder->roomSpeaker(QStringLiteral("s1"))->name, QStringLiteral("Me"));
    recorder->nameSpeaker("s12", "  Dana Reyes ");
    recorder->nameSpeaker("s12", "Dana Reyes");
    EXPECT_EQ(recorder->roomSpeaker(QStringLiteral("s12"))->name, QStringLiteral("Dana Reyes"));
    EXPECT_EQ(library->savedSpeakers.size(), 5u) << "every naming writes the row";
    recorder->nameSpeaker("s12", "   ");
    recorder->nameSpeaker("s7", "Lee");
    EXPECT_EQ(library->savedSpeakers.size(), 5u) << "a blank name or an unknown id changes nothing";
    EXPECT_FALSE(recorder->roomSpeaker(QStringLiteral("s7")).has_value());
    EXPECT_FALSE(recorder->roomSpeaker(std::nullopt).has_value());
}

}  // namespace

namespace {

// ---- Stopping and the end-of-meeting report

TEST_F(LiveLinesTest, StoppedMeetingIsStoredWithSortedSegmentsAndTheRoomSpeakersItsLinesName) {
    const QUuid id = *recorder->meetingId();
    send(AudioChannel::microphone, "later words", 8, 9, true);
    send(AudioChannel::room, "room words", 2, 3, true, std::nullopt, QStringLiteral("s2"));
    send(AudioChannel::system, "early words", 1, 2, false);  // a preview left in flight is kept
    send(AudioChannel::room, "  ", 0, 1, true, std::nullopt, QStringLiteral("s5"));
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state(), RecorderState::idle());
    ASSERT_EQ(library->finished.size(), 1u);
    EXPECT_EQ(library->finished[0].meeting.id, id);
    QStringList stored;
    for (const auto& segment : library->finishedSegments[0]) stored << segment.text;
    EXPECT_EQ(stored, (QStringList{"early words", "room words", "later words"}));
    EXPECT_EQ(library->finishedSegments[0][1].speaker, SpeakerID{"s2"});
    EXPECT_FALSE(library->finishedSegments[0][0].speaker.has_value()) << "no timeline names nobody";
    ASSERT_EQ(library->finishedSpeakers[0].size(), 1u) << "s5 said nothing kept, so it is not stored";
    EXPECT_EQ(library->finishedSpeakers[0][0].id, QStringLiteral("s2"));
    EXPECT_EQ(library->diagnosticsKept, std::vector<QUuid>{id});
    EXPECT_EQ(library->uploads, std::vector<QUuid>{id});
    EXPECT_EQ(recorder->lastFinished(), id);
    EXPECT_FALSE(recorder->meetingId().has_value());

    runToEnd(recorder->stop(true));
    EXPECT_EQ(library->finished.size(), 1u) << "a stop while idle does nothing";
}

TEST_F(LiveLinesTest, FailedStoreIsRetriedAndThenKeptForRecovery) {
    library->claimFailures = 1;
    runToEnd(recorder->stop(false));
    EXPECT_EQ(recorder->state(), RecorderState::idle()) << "the second try stored it";
    EXPECT_EQ(library->finished.size(), 1u);
    EXPECT_TRUE(library->uploads.empty()) << "a quick stop leaves the upload to the queues";

    runToEnd(recorder->start());
    const QUuid id = *recorder->meetingId();
    send(AudioChannel::microphone, "keep me", 1, 2, true);
    library->claimFailures = 2;
    runToEnd(recorder->stop(true));
    EXPECT_EQ(recorder->state().kind, RecorderState::Kind::failed);
    EXPECT_TRUE(recorder->failureMessage().contains(QStringLiteral("disk I/O error")));
    EXPECT_EQ(library->recovering, std::vector<QUuid>{id});
    EXPECT_EQ(library->diagnosticsKept.back(), id);
    ASSERT_FALSE(library->segments.empty());
    EXPECT_EQ(library->segments.back().text, QStringLiteral("keep me")) << "the appended lines stay";
    EXPECT_FALSE(recorder->lastFinished() == id);
}

TEST_F(LiveLinesTest, FarEndLinesAreNamedFromTheTimelineInTheOrderTheirPeopleFirstSpeak) {
    speakers::SpeakerTimeline timeline;
    for (double at = 0.5; at <= 30; at += 0.5) {
        const std::string active = at <= 10 || (at > 20 && at <= 30) ? "Ann Lee" : "Bo Park";
        timeline.record({"Ann Lee", "Bo Park", "Sam Hill"}, {active}, false, std::string("Sam Hill"), true, at, 0.5);
    }
    send(AudioChannel::system, "first remark here", 1, 4, true);
    send(AudioChannel::system, "second remark there", 12, 16, true);
    send(AudioChannel::system, "third remark now", 22, 26, true);
    const auto report = recorder->endOfMeetingReport(timeline, {}, QDateTime::currentDateTimeUtc().addSecs(-60),
                                                     QDateTime::currentDateTimeUtc());
    ASSERT_EQ(report.speakers.size(), 2u);
    EXPECT_EQ(report.speakers[0], (MeetingSpeaker{"p1", "Ann Lee", std::nullopt}));
    EXPECT_EQ(report.speakers[1], (MeetingSpeaker{"p2", "Bo Park", std::nullopt}));
    ASSERT_EQ(report.segments.size(), 3u);
    EXPECT_EQ(report.segments[0].speaker, SpeakerID{"p1"});
    EXPECT_EQ(report.segments[1].speaker, SpeakerID{"p2"});
    EXPECT_EQ(report.segments[2].speaker, SpeakerID{"p1"});
    EXPECT_EQ(report.diagnostics.speakers.farEndLines, 3);
    EXPECT_EQ(report.diagnostics.performance, diagnostics::MeetingDiagnostics::Performance{}) << "no performance data gives zeros";
}

}  // namespace

namespace {

TEST_F(LiveLinesTest, NamingLogShowsSteadyTilesAsRoundedSharesWithoutNames) {
    speakers::SpeakerTimeline timeline;
    // Shown for 60 s of the far end's silence, lit for 40 s of it.
    for (double at = 0.5; at <= 63.5; at += 0.5) {
        std::set<std::string> active;
        if (at > 3.5 && at <= 43.5) active.insert("Cy Day");
        timeline.record({"Cy Day", "Sam Hill"}, active, false, std::string("Sam Hill"), true, at, 0.5);
    }
    send(AudioChannel::system, "a short remark", 0, 3, true);
    test::LogCapture log;
    recorder->endOfMeetingReport(timeline, {}, QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(log.anyContains(QStringLiteral("lit through 67% of the far end's silence"), QStringLiteral("velto.speakers")))
        << qPrintable(log.all());
    EXPECT_FALSE(log.contains(QStringLiteral("Cy Day")));
    EXPECT_TRUE(log.contains(QStringLiteral("people seen")));
}

}  // namespace
