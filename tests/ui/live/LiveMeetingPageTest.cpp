// The live meeting page's model over a recorder on its fakes: the layout values, the reactions
// to the recorder as the page shows, the elapsed badge, the ended card, the citations; the live
// transcript's focus window; the voice note card's status and keep-audio box; the timer.
#include "recorder/FinishingFakes.h"
#include "recorder/InMeetingFixture.h"

#include "core/Strings.h"
#include "ui/live/LiveMeetingPageModel.h"
#include "ui/live/LiveSecondTicker.h"
#include "ui/live/LiveTranscriptPreviewModel.h"
#include "ui/live/MeetingTimer.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/live/VoiceNoteModalModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velto::ui::live {

using store::model::AudioChannel;
using store::model::StoredMeeting;
namespace {

using recorder::testing::InMeetingTest;
using recorder::testing::runToEnd;
using recorder::testing::spinUntil;
using StateKind = recorder::RecorderState::Kind;
using recorder::RecordingKind;

TEST(LiveMeetingLayoutTest, ThresholdsPaddingAndSizes) {
    struct Case {
        double width, height;
        bool compact;
        double padding, cardHeight, askWidth, askHeight;
    };
    const Case cases[] = {
        {849, 900, true, 24, 540, 0, 460},
        {850, 900, false, 24, 678, 300, 678},    // content 802: 286 raised to 300
        {949, 900, false, 24, 678, 0.357 * 901, 678},
        {950, 900, false, 36, 678, 0.357 * 878, 678},
        {1072, 900, false, 36, 678, 357, 678},   // content 1000
        {1272, 900, false, 36, 678, 396, 678},   // content 1200: 428 capped at 396
        {1200, 500, false, 36, 400, 396, 400},   // a short window: the floor of 400
        {400, 300, true, 24, 540, 0, 460},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto l = LiveMeetingLayout::of(c.width, c.height);
        EXPECT_EQ(l.compact, c.compact);
        EXPECT_EQ(l.padding, c.padding);
        EXPECT_DOUBLE_EQ(l.contentWidth, c.width - 2 * c.padding);
        EXPECT_DOUBLE_EQ(l.readingCardHeight, c.cardHeight);
        EXPECT_EQ(l.askHasWidth, !c.compact);
        EXPECT_NEAR(l.askWidth, c.askWidth, 1e-9);
        EXPECT_DOUBLE_EQ(l.askHeight, c.askHeight);
    }
    EXPECT_EQ(LiveMeetingLayout::of(10, 10).contentWidth, 1) << "never below one point";
}

class LivePageTest : public InMeetingTest {
protected:
    int ends = 0;
    int backs = 0;
    std::vector<std::pair<LiveCitation, QString>> cited;
    std::optional<StoredMeeting> stored;
    std::vector<QUuid> lookedUp;
    std::unique_ptr<MeetingWorkspaceModel> workspace;
    std::unique_ptr<LiveMeetingPageModel> page;

    void SetUp() override {
        InMeetingTest::SetUp();
        LiveSecondTicker::shared().setClock(&clock);
        workspace = std::make_unique<MeetingWorkspaceModel>(*recorder, [this] {
            ++ends;
            auto stopping = recorder->stop(false);
            Q_UNUSED(stopping);
        });
        LiveMeetingPageModel::Ports ports;
        ports.storedMeeting = [this](const QUuid& id) {
            lookedUp.push_back(id);
            return stored;
        };
        ports.goBack = [this] { ++backs; };
        ports.openCited = [this](const LiveCitation& c, const QString& s) { cited.emplace_back(c, s); };
        page = std::make_unique<LiveMeetingPageModel>(*workspace, std::move(ports));
    }
    void TearDown() override {
        page.reset();
        workspace.reset();
        InMeetingTest::TearDown();
        LiveSecondTicker::shared().setClock(nullptr);
    }
    void startAsync() {
        auto starting = recorder->start(QStringLiteral("Plan"), RecordingKind::meeting);
        Q_UNUSED(starting);
    }
    void stopToIdle() {
        runToEnd(recorder->stop(false));
        ASSERT_EQ(recorder->state().kind, StateKind::idle);
    }
    static StoredMeeting meeting(const QString& title) {
        StoredMeeting m;
        m.title = title;
        return m;
    }
};

TEST_F(LivePageTest, OpenedWhileIdleAndNeverBusyShowsOnlyTheStartingLine) {
    page->appear();
    EXPECT_FALSE(page->hasBeenActive());
    EXPECT_EQ(page->body(), QStringLiteral("starting"));
    EXPECT_FALSE(page->showsFailure());
    EXPECT_EQ(page->headerTitle(), core::strings::text("mac.home.detail.untitled"));
    EXPECT_FALSE(page->sessionId());
    EXPECT_FALSE(LiveSecondTicker::shared().running()) << "no badge, no ticking";
}

TEST_F(LivePageTest, TheMeetingStartsEndsAndIsSaved) {
    page->appear();
    QSignalSpy bodies(page.get(), &LiveMeetingPageModel::bodyChanged);
    start();
    EXPECT_TRUE(page->hasBeenActive());
    EXPECT_EQ(page->body(), QStringLiteral("busy"));
    EXPECT_EQ(page->sessionId(), recorder->meetingId());
    EXPECT_EQ(page->headerTitle(), QStringLiteral("Plan"));
    EXPECT_TRUE(page->canEditTitle());
    EXPECT_TRUE(LiveSecondTicker::shared().running());
    EXPECT_GT(bodies.count(), 0);
    const QUuid id = *recorder->meetingId();

    stored = meeting(QStringLiteral("Plan, stored"));
    stopToIdle();
    EXPECT_EQ(page->body(), QStringLiteral("ended"));
    EXPECT_EQ(page->sessionId(), id) << "the page still names the meeting";
    EXPECT_FALSE(page->canEditTitle());
    EXPECT_EQ(page->headerTitle(), QStringLiteral("Plan, stored"));
    EXPECT_EQ(page->endedTitle(), core::strings::text("mac.meeting.live.saved_title"));
    EXPECT_EQ(page->endedBody(), core::strings::text("mac.meeting.live.saved_body"));
    ASSERT_FALSE(lookedUp.empty());
    EXPECT_EQ(lookedUp.back(), id);
    EXPECT_FALSE(LiveSecondTicker::shared().running());

    page->goBack();
    EXPECT_EQ(backs, 1);
}

TEST_F(LivePageTest, AMeetingThatWasNotStoredEndsUntitled) {
    page->appear();
    start();
    stored.reset();
    stopToIdle();
    EXPECT_EQ(page->headerTitle(), core::strings::text("mac.home.detail.untitled"));
    EXPECT_EQ(page->endedTitle(), core::strings::text("mac.meeting.live.ended_title"));
    EXPECT_EQ(page->endedBody(), core::strings::text("mac.meeting.live.ended_body"));
}

TEST_F(LivePageTest, AFailedStartShowsTheNoticeOverTheStartingLine) {
    library->signedOutMessage = QStringLiteral("Signed out.");
    page->appear();
    runToEnd(recorder->start(QStringLiteral("Plan"), RecordingKind::meeting));
    ASSERT_EQ(recorder->state().kind, StateKind::failed);
    EXPECT_TRUE(page->showsFailure());
    EXPECT_EQ(page->failureMessage(), QStringLiteral("Signed out."));
    // It was busy while preparing: the page has seen it active.
    EXPECT_TRUE(page->hasBeenActive());
    EXPECT_EQ(page->body(), QStringLiteral("ended"));
    EXPECT_EQ(page->endedTitle(), core::strings::text("mac.meeting.live.ended_title"));
}

TEST_F(LivePageTest, OpensOnTranscriptBeforeTheMeetingHasAnIdentifier) {
    workspace->setOpensOnTranscript(true);
    page->appear();
    EXPECT_EQ(page->selectedTab(), 1) << "at once";
    EXPECT_TRUE(workspace->opensOnTranscript()) << "kept for the identifier";
    startAsync();
    ASSERT_TRUE(spinUntil([&] { return recorder->meetingId().has_value(); }));
    EXPECT_EQ(page->selectedTab(), 1) << "and again when the identifier arrives";
    EXPECT_FALSE(workspace->opensOnTranscript());
    EXPECT_EQ(page->sessionId(), recorder->meetingId());
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == StateKind::recording; }));
}

TEST_F(LivePageTest, ReactionsToTheRecorderAndTheTab) {
    start();
    // Appearing while recording, with the flag: tab 1 and the flag cleared at once.
    workspace->setOpensOnTranscript(true);
    page->appear();
    EXPECT_TRUE(page->hasBeenActive());
    EXPECT_EQ(page->selectedTab(), 1);
    EXPECT_FALSE(workspace->opensOnTranscript());

    // The tab: leaving the notes drops the editor's focus, back to notes drops the position.
    page->setSelectedTab(0);
    page->setNotesFocused(true);
    page->openCitation(QStringLiteral("transcript"), QStringLiteral("x"), {}, 1000, {});  // not the live meeting
    page->setSelectedTab(1);
    EXPECT_FALSE(page->notesFocused());

    // The recorder stops being busy: the flag is cleared.
    workspace->setOpensOnTranscript(true);
    stopToIdle();
    EXPECT_FALSE(workspace->opensOnTranscript());
    EXPECT_TRUE(page->hasBeenActive()) << "never set back while shown";

    // A new showing starts over.
    page->appear();
    EXPECT_FALSE(page->hasBeenActive());
    EXPECT_EQ(page->selectedTab(), 0);
}

TEST_F(LivePageTest, ANewMeetingIdentifierResetsTheTabAndPosition) {
    page->appear();
    start();
    page->setSelectedTab(1);
    stopToIdle();
    start();
    EXPECT_EQ(page->selectedTab(), 0) << "a new meeting opens on the notes";
    EXPECT_FALSE(page->sourceTime());
    EXPECT_EQ(page->sessionId(), recorder->meetingId());
}

TEST_F(LivePageTest, ANotShownPageDoesNotReact) {
    page->appear();
    page->disappear();
    start();
    EXPECT_FALSE(page->hasBeenActive());
    EXPECT_FALSE(page->sessionId());
}

TEST_F(LivePageTest, ElapsedBadgeWhileRecordingPausedAndFinishing) {
    page->appear();
    start();
    EXPECT_EQ(page->badgeStatus(), core::strings::text("mac.meeting.live.progress_badge"));
    QSignalSpy badges(page.get(), &LiveMeetingPageModel::badgeChanged);
    advance(65.4);
    LiveSecondTicker::shared().tick();
    EXPECT_GT(badges.count(), 0) << "the ticker redraws the badge";
    EXPECT_EQ(page->elapsedText(), QStringLiteral("1:05"));

    recorder->pause();
    EXPECT_EQ(page->badgeStatus(), core::strings::text("mac.meeting.live.pause"));

    // A start in the future (the clock went back): zero, never negative.
    clock.setNow(recorder->state().startedAt.addSecs(-30));
    EXPECT_EQ(page->elapsedSeconds(), 0);
    EXPECT_EQ(page->elapsedText(), QStringLiteral("0:00"));
    clock.setNow(recorder->state().startedAt.addSecs(125));

    // Finishing: the badge reads saving (even paused) and stops at the finishing meeting's end.
    auto stopping = recorder->stop(false);
    ASSERT_TRUE(spinUntil([&] {
        return recorder->state().kind == StateKind::finishing && recorder->finishingMeeting().has_value();
    })) << "never seen finishing";
    EXPECT_EQ(page->badgeStatus(), core::strings::text("mac.meeting.live.status_saving"));
    const qint64 atEnd = page->elapsedSeconds();
    advance(600);
    EXPECT_EQ(page->elapsedSeconds(), atEnd);
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == StateKind::idle; }));
}

TEST_F(LivePageTest, CitationsOfTheLiveCloudMeeting) {
    startCloudTranscribed();
    ASSERT_TRUE(workspace->cloudMeetingId()) << "a cloud meeting on the service";
    const QString live = *workspace->cloudMeetingId();
    page->appear();

    // A transcript place of the live meeting: the transcript tab at that second.
    page->openCitation(QStringLiteral("transcript"), live, QStringLiteral("seg"), 65000, QStringLiteral("s1"));
    EXPECT_EQ(page->selectedTab(), 1);
    EXPECT_EQ(page->sourceTime(), 65.0);
    EXPECT_TRUE(cited.empty());

    // Without a position: the tab, and no position.
    page->openCitation(QStringLiteral("transcript"), live, {}, -1, QStringLiteral("s1"));
    EXPECT_EQ(page->selectedTab(), 1);
    EXPECT_FALSE(page->sourceTime());
    EXPECT_TRUE(cited.empty());

    // A note of the live meeting, and a transcript place of another: the shell's.
    page->openCitation(QStringLiteral("noteItem"), live, QStringLiteral("n1"), -1, QStringLiteral("s1"));
    page->openCitation(QStringLiteral("transcript"), QStringLiteral("other"), {}, 5000, QStringLiteral("s2"));
    ASSERT_EQ(cited.size(), 2u);
    EXPECT_EQ(cited[0].first.kind, LiveCitation::Kind::noteItem);
    EXPECT_EQ(cited[0].first.segmentId, QStringLiteral("n1"));
    EXPECT_EQ(cited[0].second, QStringLiteral("s1"));
    EXPECT_EQ(cited[1].first.meetingId, QStringLiteral("other"));
    EXPECT_EQ(cited[1].first.startMs, 5000.0);
}

TEST_F(LivePageTest, ACitationDuringALocalMeetingGoesToTheShell) {
    start();
    page->appear();
    ASSERT_FALSE(workspace->cloudMeetingId());
    page->openCitation(QStringLiteral("transcript"), QStringLiteral("m1"), {}, 1000, QStringLiteral("s"));
    ASSERT_EQ(cited.size(), 1u);
    EXPECT_EQ(page->selectedTab(), 0);
}

TEST_F(LivePageTest, TheControlsActOnlyWhereTheRecorderAllows) {
    page->appear();
    page->togglePause();  // idle: nothing
    EXPECT_FALSE(recorder->isPaused());
    start();
    page->togglePause();
    EXPECT_TRUE(recorder->isPaused());
    page->togglePause();
    EXPECT_FALSE(recorder->isPaused());
    page->end();
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == StateKind::idle; }));
}

// ---- The live transcript's focus window

std::vector<LivePassage> passages(int count) {
    std::vector<LivePassage> out;
    for (int i = 0; i < count; ++i) {
        LivePassage p;
        p.first.id = QUuid::createUuid();
        p.first.start = 10.0 * i;
        p.text = QString::number(i + 1);
        out.push_back(p);
    }
    return out;
}

TEST(FocusWindowTest, WindowAroundTheFocusedPassage) {
    EXPECT_EQ(focusWindow({}, 5), FocusWindow{}) << "no passages: nothing focused";
    const auto two_hundred = passages(200);
    // Focus on the 100th (starts at 990 s): passages 60 to 179 counting from 1.
    const auto w = focusWindow(two_hundred, 995);
    EXPECT_EQ(w.begin, 59u);
    EXPECT_EQ(w.count, 120u);
    EXPECT_EQ(w.focused, 99u);
    // Earlier than every passage: from the first, which is focused.
    const auto early = focusWindow(two_hundred, -1);
    EXPECT_EQ(early.begin, 0u);
    EXPECT_EQ(early.focused, 0u);
    EXPECT_EQ(early.count, 120u);
    // Near the start and at the end: the window is cut at the list's edges.
    EXPECT_EQ(focusWindow(two_hundred, 100).begin, 0u);
    const auto last = focusWindow(two_hundred, 1e9);
    EXPECT_EQ(last.begin, 159u);
    EXPECT_EQ(last.count, 41u);
    EXPECT_EQ(last.focused, 199u);
}

class LivePreviewTest : public InMeetingTest {
protected:
    std::unique_ptr<MeetingWorkspaceModel> workspace;
    void SetUp() override {
        InMeetingTest::SetUp();
        workspace = std::make_unique<MeetingWorkspaceModel>(*recorder, [] {});
    }
    void TearDown() override {
        workspace.reset();
        InMeetingTest::TearDown();
    }
};

TEST_F(LivePreviewTest, FocusTimeMarksAndScrollsToItsPassage) {
    start();
    // Alternating speakers: one passage per line.
    for (int i = 0; i < 6; ++i)
        send(i % 2 ? AudioChannel::system : AudioChannel::microphone, QStringLiteral("line %1").arg(i), 10.0 * i,
             10.0 * i + 5, true);
    LiveTranscriptPreviewModel model;
    model.setWorkspace(workspace.get());
    EXPECT_EQ(model.passages()->count(), 6);
    EXPECT_EQ(model.focusedRow(), -1);
    QSignalSpy scrolls(&model, &LiveTranscriptPreviewModel::scrollRequested);
    model.setFocusTime(31.0);
    EXPECT_EQ(model.focusedRow(), 3);
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls.at(0).at(0).toInt(), 3);
    model.setFocusTime(std::nullopt);
    EXPECT_EQ(scrolls.count(), 1) << "a change to none scrolls nowhere";
    EXPECT_EQ(model.focusedRow(), -1);

    // Frozen while a naming form is open: new lines do not appear.
    model.freeze();
    send(AudioChannel::microphone, QStringLiteral("late"), 70, 72, true);
    EXPECT_EQ(model.passages()->count(), 6);
    EXPECT_TRUE(model.hasLines());
}

// A list off screen (the reading card on its notes) groups no rows for new lines, and catches up
// when it shows; a focus time is still found while it is off screen.
TEST_F(LivePreviewTest, LinesWaitWhileTheListIsNotShown) {
    start();
    for (int i = 0; i < 2; ++i)
        send(i % 2 ? AudioChannel::system : AudioChannel::microphone, QStringLiteral("line %1").arg(i), 10.0 * i,
             10.0 * i + 5, true);
    LiveTranscriptPreviewModel model;
    model.setWorkspace(workspace.get());
    ASSERT_EQ(model.passages()->count(), 2);
    QSignalSpy rows(&model, &LiveTranscriptPreviewModel::rowsChanged);
    model.setShown(false);
    send(AudioChannel::microphone, QStringLiteral("line 2"), 20, 25, true);
    send(AudioChannel::system, QStringLiteral("line 3"), 30, 35, true);
    EXPECT_EQ(model.passages()->count(), 2);
    EXPECT_EQ(rows.count(), 0);
    model.setShown(true);
    EXPECT_EQ(model.passages()->count(), 4);
    EXPECT_EQ(rows.count(), 1);
    model.setShown(true);
    EXPECT_EQ(rows.count(), 1) << "nothing new: no regrouping";

    model.setShown(false);
    send(AudioChannel::microphone, QStringLiteral("line 4"), 40, 45, true);
    QSignalSpy scrolls(&model, &LiveTranscriptPreviewModel::scrollRequested);
    model.setFocusTime(41.0);
    EXPECT_EQ(model.focusedRow(), 4);
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls.at(0).at(0).toInt(), 4);
}

// ---- The voice note card

class VoiceNoteTest : public InMeetingTest {
protected:
    std::unique_ptr<MeetingWorkspaceModel> workspace;
    VoiceNoteModalModel modal;
    void SetUp() override {
        InMeetingTest::SetUp();
        // Audio takes need the store's side of them.
        finishing = std::make_shared<recorder::testing::FakeFinishing>(folders.path());
        recorder = makeRecorder();
        workspace = std::make_unique<MeetingWorkspaceModel>(*recorder, [] {});
        modal.setWorkspace(workspace.get());
    }
    void TearDown() override {
        modal.setWorkspace(nullptr);
        workspace.reset();
        InMeetingTest::TearDown();
    }
};

TEST_F(VoiceNoteTest, StatusInItsOrder) {
    EXPECT_FALSE(modal.canDiscard());
    EXPECT_FALSE(modal.canPause());
    start(QStringLiteral("Note"), RecordingKind::voiceNote);
    waitAttached();
    EXPECT_EQ(modal.statusText(), core::strings::text("mac.meeting.live.status_transcribing"));
    EXPECT_TRUE(modal.canDiscard());
    EXPECT_TRUE(modal.showsTimer());
    EXPECT_TRUE(modal.listeningLineActive());
    modal.togglePause();
    EXPECT_TRUE(recorder->isPaused());
    EXPECT_EQ(modal.statusText(), core::strings::text("mac.voice_modal.paused"));
    EXPECT_FALSE(modal.listeningLineActive());

    // Saving wins over paused; discarding wins over everything.
    auto stopping = recorder->stop(false);
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == StateKind::finishing; }));
    EXPECT_EQ(modal.statusText(), core::strings::text("mac.meeting.live.status_saving"));
    EXPECT_FALSE(modal.canDiscard()) << "no discarding while saving";
    EXPECT_TRUE(modal.showsTimer());
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == StateKind::idle; }));
    EXPECT_FALSE(modal.showsTimer());

    start(QStringLiteral("Note"), RecordingKind::voiceNote);
    QSignalSpy changes(&modal, &VoiceNoteModalModel::changed);
    modal.discard();
    ASSERT_TRUE(spinUntil([&] { return recorder->isDiscardingVoiceNote() || recorder->state().kind == StateKind::idle; }));
    if (recorder->isDiscardingVoiceNote()) {
        EXPECT_EQ(modal.statusText(), core::strings::text("mac.voice_modal.cancelling"));
    }
    ASSERT_TRUE(spinUntil([&] { return recorder->state().kind == StateKind::idle; }));
    EXPECT_GT(changes.count(), 0);
}

TEST_F(VoiceNoteTest, KeepAudioActsOnlyOnARealAllowedChange) {
    start(QStringLiteral("Note"), RecordingKind::voiceNote);
    ASSERT_TRUE(modal.canToggleKeepAudio());
    modal.setKeepAudio(false);  // already off: nothing
    EXPECT_FALSE(recorder->isRecordingAudio());
    modal.setKeepAudio(true);
    ASSERT_TRUE(recorder->isRecordingAudio());
    EXPECT_TRUE(modal.keepsAudio());
    modal.setKeepAudio(true);  // already on: still the same take
    EXPECT_TRUE(recorder->isRecordingAudio());

    // Paused with a take running: may still be unticked, which stops the take.
    recorder->pause();
    EXPECT_TRUE(modal.canToggleKeepAudio());
    modal.setKeepAudio(false);
    EXPECT_FALSE(recorder->isRecordingAudio());
    // Paused without a take: disabled, and a tick does nothing.
    EXPECT_FALSE(modal.canToggleKeepAudio());
    modal.setKeepAudio(true);
    EXPECT_FALSE(recorder->isRecordingAudio());
}

TEST_F(VoiceNoteTest, TimerIsNeverNegative) {
    LiveSecondTicker::shared().setClock(&clock);
    MeetingTimer timer;
    timer.setStartedAt(clock.now().addSecs(40));  // in the future
    EXPECT_EQ(timer.seconds(), 0);
    EXPECT_EQ(timer.text(), QStringLiteral("0:00"));
    timer.setStartedAt(clock.now().addMSecs(-59600));
    EXPECT_EQ(timer.text(), QStringLiteral("1:00")) << "rounded to whole seconds";
    advance(61);
    LiveSecondTicker::shared().tick();
    EXPECT_EQ(timer.text(), QStringLiteral("2:01"));
    const int holders = LiveSecondTicker::shared().holders();
    timer.setRunning(false);
    EXPECT_EQ(LiveSecondTicker::shared().holders(), holders - 1);
    LiveSecondTicker::shared().setClock(nullptr);
}

}  // namespace
}  // namespace velto::ui::live
