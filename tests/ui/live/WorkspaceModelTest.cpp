// The workspace model over a recorder on its fakes: display lines and their labels, the flags,
// the audio-take toggle, the watch of the recorder's state, the language, and the passages of a
// live transcript.
#include "recorder/InMeetingFixture.h"

#include "core/Strings.h"
#include "ui/live/CompanionTranscriptModel.h"
#include "ui/live/LivePassages.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace velto::ui::live {

using store::model::AudioChannel;
namespace {

using recorder::testing::InMeetingTest;
using recorder::testing::runToEnd;
using recorder::testing::spinUntil;
using StateKind = recorder::RecorderState::Kind;

class WorkspaceModelTest : public InMeetingTest {
protected:
    int ends = 0;
    std::unique_ptr<MeetingWorkspaceModel> workspace;

    void SetUp() override {
        InMeetingTest::SetUp();
        workspace = std::make_unique<MeetingWorkspaceModel>(*recorder, [this] { ++ends; });
    }
    void TearDown() override {
        workspace.reset();
        InMeetingTest::TearDown();
    }
    static recorder::Line line(AudioChannel channel, std::optional<QString> speaker = std::nullopt,
                               std::optional<QString> speakerId = std::nullopt) {
        recorder::Line l;
        l.id = QUuid::createUuid();
        l.channel = channel;
        l.text = QStringLiteral("hello");
        l.start = 1;
        l.end = 2;
        l.isFinal = true;
        l.speaker = std::move(speaker);
        l.speakerId = std::move(speakerId);
        l.language = QStringLiteral("en");
        return l;
    }
    // Registers the room voices s1…s4 and gives some of them names.
    void roomVoices() {
        start();
        for (const char* id : {"s1", "s2", "s3", "s4"}) recorder->registerRoomSpeaker(QString::fromLatin1(id));
        recorder->nameSpeaker(QStringLiteral("s2"), QStringLiteral("Ana"));
        recorder->nameSpeaker(QStringLiteral("s3"), QStringLiteral("Me"));
    }
};

// The live page names the two sides as the stored meeting's page (and the workspace's) does, so
// that the person reads the same name for themselves during and after the meeting.
TEST(LiveSpeakerNames, AreTheNamesOfTheStoredTranscript) {
    EXPECT_EQ(core::strings::text("mac.transcript.speaker.you"), core::strings::text("core.transcript.speaker.me"));
    EXPECT_EQ(core::strings::text("mac.transcript.speaker.others"), core::strings::text("core.transcript.speaker.others"));
    EXPECT_EQ(core::strings::text("mac.workspace.detail.speaker.me"), core::strings::text("core.transcript.speaker.me"));
}

TEST_F(WorkspaceModelTest, MakeLineLabelsEachChannelAndRoomVoice) {
    roomVoices();
    const QString you = core::strings::text("mac.transcript.speaker.you");
    const QString others = core::strings::text("mac.transcript.speaker.others");
    ASSERT_NE(you, QStringLiteral("mac.transcript.speaker.you"));
    struct Case {
        const char* name;
        recorder::Line line;
        QString speaker;
        bool isMe;
        bool unnamed;
        std::optional<QString> speakerId;
    };
    const Case cases[] = {
        {"microphone", line(AudioChannel::microphone, QStringLiteral("ignored"), QStringLiteral("s1")), you, true, false, std::nullopt},
        {"system named", line(AudioChannel::system, QStringLiteral("priya  K.")), QStringLiteral("priya  K."), false, false, std::nullopt},
        {"system unnamed", line(AudioChannel::system), others, false, false, std::nullopt},
        {"room without id", line(AudioChannel::room), others, false, false, std::nullopt},
        {"room unknown id", line(AudioChannel::room, std::nullopt, QStringLiteral("s9")), others, false, false, QStringLiteral("s9")},
        {"room numbered", line(AudioChannel::room, std::nullopt, QStringLiteral("s1")), store::model::SpeakerLabel::localizedName(QStringLiteral("Speaker 1")), false, true, QStringLiteral("s1")},
        {"room named", line(AudioChannel::room, std::nullopt, QStringLiteral("s2")), QStringLiteral("Ana"), false, false, QStringLiteral("s2")},
        {"room me", line(AudioChannel::room, std::nullopt, QStringLiteral("s3")), you, true, false, QStringLiteral("s3")},
    };
    for (const auto& c : cases) {
        const auto made = workspace->makeLine(c.line);
        EXPECT_EQ(made.speaker, c.speaker) << c.name;
        EXPECT_EQ(made.isMe, c.isMe) << c.name;
        EXPECT_EQ(made.isUnnamedVoice, c.unnamed) << c.name;
        EXPECT_EQ(made.speakerId, c.speakerId) << c.name;
        EXPECT_EQ(made.id, c.line.id) << c.name;
        EXPECT_EQ(made.text, c.line.text) << c.name;
        EXPECT_EQ(made.language, c.line.language) << c.name;
    }
}

TEST_F(WorkspaceModelTest, OnlyAVoiceUnderItsExactAutomaticNameIsUnnamed) {
    start();
    // A speaker list the recorder would never build itself: ids and names that only look numbered.
    for (const char* id : {"s3", "s03", "s0", "s4"}) recorder->registerRoomSpeaker(QString::fromLatin1(id));
    recorder->nameSpeaker(QStringLiteral("s4"), QStringLiteral("Speaker 5"));
    EXPECT_TRUE(workspace->makeLine(line(AudioChannel::room, std::nullopt, QStringLiteral("s3"))).isUnnamedVoice);
    EXPECT_FALSE(workspace->makeLine(line(AudioChannel::room, std::nullopt, QStringLiteral("s4"))).isUnnamedVoice);
    EXPECT_FALSE(workspace->makeLine(line(AudioChannel::room, std::nullopt, QStringLiteral("s03"))).isUnnamedVoice);
    EXPECT_FALSE(workspace->makeLine(line(AudioChannel::room, std::nullopt, QStringLiteral("s0"))).isUnnamedVoice);
}

TEST_F(WorkspaceModelTest, LinesAreTheVisibleOnesAndFollowNaming) {
    EXPECT_TRUE(workspace->lines().empty());
    start();
    EXPECT_TRUE(workspace->lines().empty()) << "no line yet";
    const QString farEnd = QStringLiteral("Thanks everyone for joining the quarterly planning review today");
    send(AudioChannel::system, farEnd, 4, 7, false);
    send(AudioChannel::microphone, farEnd, 4.2, 7.1, true);
    ASSERT_EQ(recorder->lines().size(), 2u);
    ASSERT_TRUE(recorder->lines()[1].isHidden) << "the echo of the far end";
    EXPECT_EQ(workspace->lineCount(), 1) << "a hidden line has no display line";
    recorder->handleUpdate(transcription::TranscriptUpdate(AudioChannel::room, QStringLiteral("Good morning"), 3, 4, true,
                                            std::nullopt, QStringLiteral("s1")),
                           AudioChannel::room);
    ASSERT_EQ(workspace->lineCount(), int(recorder->visibleLines().size()));
    EXPECT_EQ(workspace->lineModel()->count(), workspace->lineCount());
    EXPECT_EQ(workspace->lines().front().speaker, core::strings::text("mac.transcript.speaker.others"));
    EXPECT_TRUE(workspace->lines().back().isUnnamedVoice);
    QSignalSpy changed(workspace.get(), &MeetingWorkspaceModel::linesChanged);
    recorder->nameSpeaker(QStringLiteral("s1"), QStringLiteral("Jonas"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(workspace->lines().back().speaker, QStringLiteral("Jonas"));
    EXPECT_FALSE(workspace->lines().back().isUnnamedVoice) << "a named voice loses its name button";
}

TEST_F(WorkspaceModelTest, FlagsNotifyOnlyOnAChangeAndPresentingFollowsTheState) {
    EXPECT_LE(std::abs(workspace->startedAt().secsTo(QDateTime::currentDateTime())), 5) << "idle: now";
    QSignalSpy presented(workspace.get(), &MeetingWorkspaceModel::wantsPresentedChanged);
    QSignalSpy expanded(workspace.get(), &MeetingWorkspaceModel::isTranscriptExpandedChanged);
    QSignalSpy opens(workspace.get(), &MeetingWorkspaceModel::opensOnTranscriptChanged);
    workspace->setWantsPresented(false);
    workspace->setTranscriptExpanded(false);
    workspace->setOpensOnTranscript(false);
    EXPECT_EQ(presented.count() + expanded.count() + opens.count(), 0);
    workspace->setOpensOnTranscript(true);
    workspace->setOpensOnTranscript(true);
    EXPECT_EQ(opens.count(), 1);

    workspace->presentIfCapturing();
    EXPECT_FALSE(workspace->wantsPresented()) << "idle";
    workspace->present();
    EXPECT_TRUE(workspace->wantsPresented());
    EXPECT_FALSE(workspace->isPresented()) << "a stale flag shows nothing while idle";
    workspace->setTranscriptExpanded(true);
    workspace->dismiss();
    EXPECT_FALSE(workspace->wantsPresented());
    EXPECT_FALSE(workspace->isTranscriptExpanded());

    start();
    workspace->presentIfCapturing();
    EXPECT_TRUE(workspace->isPresented());
    EXPECT_EQ(workspace->startedAt(), recorder->state().startedAt);
    workspace->end();
    EXPECT_EQ(ends, 1) << "a recording ends through the coordinator";
    runToEnd(recorder->stop());
    ASSERT_EQ(recorder->state().kind, StateKind::idle);
    ASSERT_TRUE(spinUntil([&] { return !workspace->wantsPresented(); })) << "back to idle dismisses";
    workspace->end();
    EXPECT_EQ(ends, 1) << "nothing while idle";
    if (const auto& finished = recorder->finishingMeeting())
        EXPECT_EQ(workspace->startedAt(), finished->meeting.startedAt) << "the finished meeting's start";
}

TEST_F(WorkspaceModelTest, AudioTakeToggleWhilePausedOnlyStopsARunningTake) {
    EXPECT_FALSE(workspace->canToggleAudioTake()) << "idle";
    start();
    EXPECT_TRUE(workspace->canToggleAudioTake());
    recorder->pause();
    EXPECT_FALSE(workspace->canToggleAudioTake()) << "paused without a take";
    recorder->resume();
    recorder->startAudioTake();
    if (recorder->audioTake()) {
        recorder->pause();
        EXPECT_TRUE(workspace->canToggleAudioTake()) << "paused with a take: it may be stopped";
        workspace->toggleAudioTake();
        EXPECT_FALSE(recorder->isRecordingAudio());
        EXPECT_FALSE(workspace->canToggleAudioTake());
    }
}

TEST_F(WorkspaceModelTest, SetLanguageReachesTheRecorderAndEveryRunningTranscriber) {
    start();
    waitAttached();
    ASSERT_FALSE(recorder->transcribers().empty());
    QSignalSpy forced(recorder.get(), &recorder::MeetingRecorder::forcedLanguageChanged);
    workspace->setLanguage(QStringLiteral("de"));
    EXPECT_EQ(recorder->forcedLanguage(), QStringLiteral("de"));
    workspace->setLanguage(QString());
    EXPECT_FALSE(recorder->forcedLanguage().has_value());
    EXPECT_EQ(forced.count(), 2);
    const std::vector<std::optional<QString>> both{QStringLiteral("de"), std::nullopt};
    int reached = 0;
    for (const auto& made : engines->made) {
        if (made->forced.empty()) continue;
        EXPECT_EQ(made->forced, both);
        ++reached;
    }
    EXPECT_EQ(reached, int(recorder->transcribers().size()));
}

// What a screen reader says of a new line and reads on request: the last settled line with its
// speaker, never a preview still changing.
TEST_F(WorkspaceModelTest, TheLatestLineIsTheLastSettledOneWithItsSpeaker) {
    start();
    EXPECT_TRUE(workspace->latestLine().isEmpty()) << "no line yet";
    send(AudioChannel::microphone, QStringLiteral("Shall we"), 1, 2, false);
    EXPECT_TRUE(workspace->latestLine().isEmpty()) << "a preview is not read";
    send(AudioChannel::microphone, QStringLiteral("Shall we start"), 1, 2.5, true);
    const QString you = core::strings::text("mac.transcript.speaker.you");
    EXPECT_EQ(workspace->latestLine(), you + QStringLiteral(": Shall we start"));
    send(AudioChannel::system, QStringLiteral("Yes"), 3, 3.4, false);
    EXPECT_EQ(workspace->latestLine(), you + QStringLiteral(": Shall we start")) << "the settled line stays until the next settles";
    send(AudioChannel::system, QStringLiteral("Yes please"), 3, 4, true);
    EXPECT_EQ(workspace->latestLine(), core::strings::text("mac.transcript.speaker.others") + QStringLiteral(": Yes please"));
}

TEST_F(WorkspaceModelTest, PassagesFreezeWhileNamingAndGoLiveAfter) {
    start();
    CompanionTranscriptModel transcript;
    transcript.setWorkspace(workspace.get());
    EXPECT_FALSE(transcript.hasLines());
    send(AudioChannel::microphone, QStringLiteral("First"), 1, 2, true);
    EXPECT_TRUE(transcript.hasLines());
    ASSERT_EQ(transcript.passages()->count(), 1);

    transcript.freeze();
    transcript.naming()->open(QStringLiteral("s1"), QUuid::createUuid().toString());
    send(AudioChannel::system, QStringLiteral("Second"), 3, 4, true);
    EXPECT_EQ(transcript.passages()->count(), 1) << "frozen while the form is open";
    transcript.naming()->open(QStringLiteral("s2"), QUuid::createUuid().toString());
    send(AudioChannel::microphone, QStringLiteral("Third"), 9, 10, true);
    EXPECT_TRUE(transcript.frozen()) << "another voice keeps it frozen";
    EXPECT_EQ(transcript.passages()->count(), 1);

    transcript.naming()->set(std::nullopt);
    EXPECT_FALSE(transcript.frozen());
    EXPECT_EQ(transcript.passages()->count(), 3) << "grouped afresh at once";
}

// ---- Grouping

MeetingWorkspaceModel::Line displayLine(QString speaker, QString text, double start, double end, bool isFinal = true) {
    MeetingWorkspaceModel::Line l;
    l.id = QUuid::createUuid();
    l.speaker = std::move(speaker);
    l.text = std::move(text);
    l.start = start;
    l.end = end;
    l.isFinal = isFinal;
    return l;
}

TEST(LivePassages, SplitOnGapsAndLengthAndMarkTurnsOfTheKeptOnes) {
    const std::vector<MeetingWorkspaceModel::Line> lines = {
        displayLine("Ana", "One", 0, 1), displayLine("Ana", "two", 1.5, 2),          // 0.5 s gap: one passage
        displayLine("Ana", "three", 3.5, 4),                                          // 1.5 s gap: a new one
        displayLine("Ana", "four", 4.2, 25, false),                                   // past 20 s: a new one
        displayLine("Bo", "你好", 25.1, 26), displayLine("Bo", "世界", 26.2, 27), displayLine("Bo", "  ", 27.1, 27.5),
        displayLine("Bo", "ok", 27.6, 28),
    };
    const auto all = makeLivePassages(lines);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].text, QStringLiteral("One two"));
    EXPECT_TRUE(all[0].startsTurn);
    EXPECT_FALSE(all[0].endsTurn);
    EXPECT_FALSE(all[1].startsTurn);
    EXPECT_FALSE(all[2].startsTurn) << "a passage cut by length continues the turn";
    EXPECT_TRUE(all[2].endsTurn);
    EXPECT_FALSE(all[2].isFinal);
    EXPECT_EQ(all[3].text, QStringLiteral("你好世界 ok"));
    const auto last = makeLivePassages(lines, 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_TRUE(last[0].startsTurn) << "the oldest kept passage starts a turn";
    EXPECT_EQ(last[0].first.id, lines[3].id);
}

TEST(LivePassages, RecentKeepsTheLast150AndRowsRoundTheTimeAndReadTheScript) {
    std::vector<MeetingWorkspaceModel::Line> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back(displayLine(QStringLiteral("Ana"), QStringLiteral("line %1").arg(i), i * 3.0, i * 3.0 + 1));
    const auto recent = recentLivePassages(lines);
    ASSERT_EQ(recent.size(), 150u);
    EXPECT_TRUE(recent.front().startsTurn);
    EXPECT_EQ(recent.front().first.id, lines[50].id);

    auto persian = displayLine(QStringLiteral("Sara"), QStringLiteral("سلام به همه"), 59.6, 61);
    persian.speakerId = QStringLiteral("s2");
    persian.isUnnamedVoice = true;
    const auto row = livePassageRow(makeLivePassages({persian}).front());
    EXPECT_EQ(row.time, QStringLiteral("1:00"));
    EXPECT_TRUE(row.isRightToLeft);
    EXPECT_TRUE(row.isUnnamedVoice);
    EXPECT_FALSE(livePassageRow(makeLivePassages({lines[0]}).front()).isRightToLeft);
}

}  // namespace
}  // namespace velto::ui::live
