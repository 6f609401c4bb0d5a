// Velto as a person first uses it, from the outside only: started as `make run` starts it (the
// development service beside it, a fresh home), under the virtual display with the sound server,
// the keyring and a tray host, and driven over the accessibility bus. Sign in with the code the
// service prints, pass the screens shown once after sign-in, record a call (one sentence into the
// virtual microphone, another on the speaker), read the lines live on the main window's live
// meeting page, end the meeting there, open it from the home timeline and find each sentence on
// its own side, quit from the tray; the next start is still signed in and still lists the meeting.
//
// The timings are printed, not asserted. A failing run leaves the display, each Velto window, the
// accessible tree and the logs under e2e-artifacts/ beside the test's output (or under
// $VELTO_E2E_ARTIFACTS).
#include "e2e/SignedInSession.h"
#include "e2e/SpokenWords.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>

using namespace velto;
using namespace velto::core;
using namespace velto::test::atspi;
using velto::test::e2e::kDemoName;
using velto::test::e2e::holds;
using velto::test::e2e::kMicrophoneSentence;
using velto::test::e2e::kSpeakerSentence;
using velto::test::e2e::SignedInSession;
using velto::test::e2e::text;

namespace {

class GoldenPath : public SignedInSession {
protected:
    QString speechFolder;

    void SetUp() override {
        SignedInSession::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"espeak-ng", "paplay", "ffmpeg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
        speechFolder = home.filePath(QStringLiteral("speech"));
        QDir().mkpath(speechFolder);
    }

    // A sentence as a person says it, into a file.
    QString speech(const QString& name, const QString& sentence) {
        const QString file = speechFolder + QLatin1Char('/') + name + QStringLiteral(".wav");
        EXPECT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {"-v", "en-us", "-s", "140", "-w", file, sentence}), 0);
        return file;
    }

    // The first text on screen that holds the sentence's words, of the container when one is
    // given; empty when none does.
    QString shownLineHolding(const QString& sentence, const std::optional<Match>& container = std::nullopt) {
        Match line;
        line.where = [&](const Seen& seen) { return holds(seen.name, sentence); };
        line.what = QStringLiteral("a line holding \"%1\"").arg(sentence);
        const Element found = bus->find(container ? line.within(*container) : line);
        return found ? found.name() : QString();
    }

    static Match accountCell() { return Match::named(strings::format("mac.sidebar.account.open_settings", {kDemoName})); }
    // The home timeline's row of the meeting, untitled as a meeting started from the sidebar is.
    static QString openMeeting() {
        return strings::format("mac.home.timeline.open_meeting", {text("mac.home.timeline.row.untitled")});
    }

    // Quits as a person does: the tray item's menu, its last item "Quit Velto"; Velto ends with
    // 0. The menu is a plain popup the bus does not show: it is seen open on the display, and its
    // item chosen with the keyboard (Up from the top wraps to the last item, Return).
    void quitFromTray() {
        const auto tray = bus->trayItem();
        ASSERT_TRUE(tray) << "no tray item";
        for (int attempt = 0; attempt < 3 && velto->running(); ++attempt) {
            const QStringList before = bus->mappedWindows();
            ASSERT_TRUE(bus->clickAt(tray->center(), 3));
            QString menu;
            bus->waitUntil(
                [&] {
                    for (const QString& window : bus->mappedWindows())
                        if (!before.contains(window)) menu = window;
                    return !menu.isEmpty();
                },
                10000, 200);
            if (menu.isEmpty()) continue;
            bus->key(QStringLiteral("Up"));
            bus->key(QStringLiteral("Return"));
            velto->exits(30000);
        }
        ASSERT_FALSE(velto->running()) << "Velto did not quit from its tray menu";
        EXPECT_EQ(velto->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velto->exitCode(), 0);
    }
};

TEST_F(GoldenPath, SignInRecordACallReadItBackQuitAndFindItOnTheNextStart) {
    const QString microphoneSpeech = speech(QStringLiteral("microphone"), kMicrophoneSentence);
    const QString speakerSpeech = speech(QStringLiteral("speaker"), kSpeakerSentence);

    // ---- Start, as make run does, and sign in with the e-mailed code.
    ASSERT_FALSE(start().isEmpty()) << logText().toStdString();
    ASSERT_TRUE(signIn()) << "the sign-in did not go through";
    const qint64 windowShown = signInWindowShownMs;

    // ---- Home, past the screens shown once.
    const Element startMeeting = passScreensUntilHome(60000);
    const qint64 signInToHome = sinceCodeTyped.elapsed();
    ASSERT_TRUE(startMeeting) << "the home page did not show after sign-in";
    EXPECT_TRUE(bus->find(accountCell())) << "the account cell names the user";

    // ---- Record a call, with its transcript in view.
    step(QStringLiteral("home shown"));
    ASSERT_TRUE(bus->press(startMeeting));
    const Element end = bus->waitFor(Match::button(text("mac.meeting.live.end")).within(livePage()), 40000);
    ASSERT_TRUE(end) << "no live meeting page with its End button";
    const Element tab = bus->waitFor(transcriptTab(), 10000);
    ASSERT_TRUE(tab) << "no transcript tab on the live page";
    step(QStringLiteral("recording"));
    ASSERT_TRUE(bus->press(tab));

    // One sentence into the microphone, then another on the speaker; each is shown live. The
    // recogniser's provisional text can differ from what it settles on (and what is stored), so a
    // line counts once it has stayed unchanged for a while, and both are looked at again before the
    // end (the microphone's final is in by then). A sentence is said again (up to five times)
    // until the recogniser makes it out.
    constexpr int attemptsPerSentence = 5;
    constexpr qint64 settledMs = 2500;
    // The line on the live page holding a sentence, and since when (in ms) it has read so.
    struct Watched {
        QString text;
        qint64 since = -1;
        bool settled(qint64 now) const { return since >= 0 && now - since >= settledMs; }
    };
    // From the first words played into the meeting to its first line on screen that holds them.
    QElapsedTimer sinceFirstWords;
    qint64 firstWordsToLine = -1;
    auto look = [&](Watched& line, const QString& sentence, qint64 now) {
        const QString shown = shownLineHolding(sentence, livePage());
        if (shown == line.text) return;
        line.text = shown;
        line.since = shown.isEmpty() ? -1 : now;
        if (!shown.isEmpty() && firstWordsToLine < 0) firstWordsToLine = sinceFirstWords.elapsed();
    };
    auto sayUntilKept = [&](const QString& file, const QStringList& device, const QString& sentence, int& attempts,
                            qint64& sinceEnd, QString& kept) {
        while (attempts < attemptsPerSentence) {
            const int attempt = attempts++;
            QProcess player;
            player.start(QStringLiteral("paplay"), QStringList(device) << file);
            if (!player.waitForStarted(5000)) return false;
            if (!sinceFirstWords.isValid()) sinceFirstWords.start();
            QElapsedTimer spoken;
            spoken.start();
            qint64 endedAt = -1;
            Watched line;
            // While it plays, and a while after. The built-in recogniser makes out a sentence on
            // some sayings and not others (a decoder's first utterance least often), and a channel
            // silent for 20 s gives its decoder up, so the next saying comes within that: a line
            // that is only late is still found while the sentence is said again. The last saying
            // waits long, in case the recogniser runs behind on a loaded machine.
            const qint64 grace = attempt == 0 ? 8000 : attempt + 1 < attemptsPerSentence ? 12000 : 40000;
            bus->waitUntil(
                [&] {
                    if (endedAt < 0 && player.state() == QProcess::NotRunning) endedAt = spoken.elapsed();
                    look(line, sentence, spoken.elapsed());
                    return endedAt >= 0 && (line.settled(spoken.elapsed()) || spoken.elapsed() - endedAt > grace);
                },
                60000 + settledMs, 50);
            if (player.state() != QProcess::NotRunning) {
                player.kill();
                player.waitForFinished(2000);
            }
            if (endedAt >= 0 && line.settled(spoken.elapsed())) {
                sinceEnd = line.since - endedAt;
                kept = line.text;
                return true;
            }
            step(QStringLiteral("no settled line of \"%1\" yet; said again").arg(sentence));
        }
        return false;
    };
    // The line as it was kept, or within a few seconds a line holding the sentence that stays
    // unchanged (then kept).
    auto stillHeld = [&](const QString& sentence, QString& kept) {
        Watched line;
        if (shownLineHolding(sentence, livePage()) == kept) return true;
        const bool held = bus->waitUntil(
            [&] {
                look(line, sentence, clock.elapsed());
                return line.settled(clock.elapsed());
            },
            3 * settledMs, 50);
        if (held) kept = line.text;
        return held;
    };
    qint64 microphoneLine = 0, speakerLine = 0;
    int microphoneAttempts = 0, speakerAttempts = 0;
    QString microphoneKept, speakerKept;
    const QStringList microphone = {QStringLiteral("--device=micfeed")};
    auto sayMicrophone = [&] {
        return sayUntilKept(microphoneSpeech, microphone, kMicrophoneSentence, microphoneAttempts, microphoneLine,
                            microphoneKept);
    };
    auto saySpeaker = [&] {
        return sayUntilKept(speakerSpeech, {}, kSpeakerSentence, speakerAttempts, speakerLine, speakerKept);
    };
    ASSERT_TRUE(sayMicrophone()) << "no line of the microphone's sentence while recording";
    ASSERT_TRUE(saySpeaker()) << "no line of the speaker's sentence while recording";
    for (;;) {
        if (!stillHeld(kMicrophoneSentence, microphoneKept)) {
            step(QStringLiteral("the microphone's line no longer holds its sentence"));
            ASSERT_TRUE(sayMicrophone()) << "no lasting line of the microphone's sentence while recording";
        } else if (!stillHeld(kSpeakerSentence, speakerKept)) {
            step(QStringLiteral("the speaker's line no longer holds its sentence"));
            ASSERT_TRUE(saySpeaker()) << "no lasting line of the speaker's sentence while recording";
        } else {
            break;
        }
    }

    // ---- Stop; the meeting is listed on the home timeline.
    step(QStringLiteral("both sentences shown"));
    QElapsedTimer stopped;
    stopped.start();
    ASSERT_TRUE(bus->press(end));
    // Once the finished meeting is stored the shell puts the meeting's own page (with its back
    // button) in the live page's place, so the live page's ended card is not reached this way.
    Match meetingPage;
    meetingPage.role = ATSPI_ROLE_PUSH_BUTTON;
    const QString backTo = strings::format("mac.shell.back.accessibility", {QString()});
    meetingPage.where = [&](const Seen& seen) { return seen.name.startsWith(backTo); };
    meetingPage.what = QStringLiteral("the stored meeting's page");
    ASSERT_TRUE(bus->waitFor(meetingPage, 60000)) << "the stored meeting's page did not take the live page's place";
    const qint64 stopToMeetingPage = stopped.elapsed();
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(Match::button(text("mac.meeting.live.end"))); }, 10000))
        << "the live page is still shown";
    step(QStringLiteral("the meeting's page in the live page's place"));
    const Element homeRow = bus->waitFor(Match::button(text("mac.sidebar.section.home")), 10000);
    ASSERT_TRUE(homeRow);
    ASSERT_TRUE(bus->press(homeRow));
    const Element card = bus->waitFor(Match::button(openMeeting()), 60000);
    const qint64 stopToListed = stopped.elapsed();
    ASSERT_TRUE(card) << "the meeting is not listed";

    // ---- Read it back: each sentence on its own side, the speaker's not on the microphone's.
    step(QStringLiteral("meeting listed"));
    ASSERT_TRUE(bus->press(card));
    // The page opens on the notes the service wrote; the lines are on its transcript tab.
    Match transcript = Match::named(text("mac.design.reading_tabs.transcript"));
    transcript.role = ATSPI_ROLE_PAGE_TAB;
    const Element transcriptTab = bus->waitFor(transcript, 10000);
    ASSERT_TRUE(transcriptTab) << "the meeting's page has no transcript tab";
    ASSERT_TRUE(bus->press(transcriptTab));
    const QString me = text("core.transcript.speaker.me"), others = text("core.transcript.speaker.others");
    QString microphoneText, systemText;
    // The transcript's passages are named "<speaker>, <time>" and hold their lines.
    const QRegularExpression turn(QStringLiteral("^(.+), \\d+:\\d\\d$"));
    auto readTurns = [&] {
        microphoneText.clear();
        systemText.clear();
        Match passage;
        passage.role = ATSPI_ROLE_PANEL;
        passage.where = [&](const Seen& seen) { return turn.match(seen.name).hasMatch(); };
        for (const Element& found : bus->findAll(passage)) {
            const QString speaker = turn.match(found.name()).captured(1);
            QString said;
            for (const Element& child : found.children())
                if (child.role() == ATSPI_ROLE_LABEL) said += child.name() + QLatin1Char(' ');
            if (speaker == me) microphoneText += said;
            else if (speaker == others) systemText += said;
        }
        return holds(microphoneText, kMicrophoneSentence) && holds(systemText, kSpeakerSentence);
    };
    EXPECT_TRUE(bus->waitUntil(readTurns, 30000))
        << "microphone: " << microphoneText.toStdString() << "\nsystem: " << systemText.toStdString();
    EXPECT_FALSE(holds(microphoneText, kSpeakerSentence)) << "the speaker's sentence on the microphone's side (echo): "
                                                          << microphoneText.toStdString();
    step(QStringLiteral("transcript read back"));

    // ---- Quit from the tray; the next start is still signed in and lists the meeting.
    quitFromTray();
    step(QStringLiteral("quit"));
    start();
    const Element signedIn = bus->waitFor(accountCell(), 60000);
    ASSERT_TRUE(signedIn) << "not signed in after the restart";
    EXPECT_FALSE(bus->find(Match::button(text("mac.auth.form.switch_to_sign_in")))) << "the sign-in window came back";
    EXPECT_TRUE(bus->waitFor(Match::button(openMeeting()), 30000)) << "the meeting is not listed after the restart";
    step(QStringLiteral("started again, signed in, the meeting listed"));
    quitFromTray();

    std::printf("[ timings  ] start -> window shown %lld ms; sign-in -> home %lld ms; stop -> meeting's page %lld ms; "
                "stop -> meeting listed %lld ms; end of speech -> line shown %lld ms (microphone), %lld ms (speaker); "
                "first words -> first line %lld ms\n",
                windowShown, signInToHome, stopToMeetingPage, stopToListed, microphoneLine, speakerLine, firstWordsToLine);
}

}  // namespace
