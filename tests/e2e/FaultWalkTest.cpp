// What a desktop does to a recording, from the outside only, on Velto as `make run` starts it: a
// call with a sentence on each side, the sound server restarted mid-call (told to exit, started
// again 4 s later, as after a crash or an update), another sentence on each side. The live page
// says the microphone stopped while the server is away and no more once it is back, and both
// later sentences are stored with the meeting, each on its own side. Prints how long the
// recording was deaf.
#include "e2e/MeetingScenario.h"
#include "support/SoundServerRestart.h"

using namespace velto;
using namespace velto::test::atspi;
using velto::test::e2e::holds;
using velto::test::e2e::kMicrophoneSentence;
using velto::test::e2e::kSpeakerSentence;
using velto::test::e2e::MeetingScenario;
using velto::test::e2e::text;

namespace {

// Said after the server's return, each on its own side: the recogniser makes them out well once
// past a channel's first utterance, and no earlier line holds enough of their words to pass.
const QString kLaterMicrophoneSentence = QStringLiteral("the doctor told him to drink more water");
const QString kLaterSpeakerSentence = QStringLiteral("my brother bought a red car last week");

// A stored line and its side.
struct StoredLine {
    QString text;
    QString channel;
    static StoredLine decode(const store::Row& row) { return {row.get<QString>(0), row.get<QString>(1)}; }
};

class FaultWalk : public MeetingScenario {
protected:
    // The stored lines of the only meeting, with their side.
    std::vector<StoredLine> storedLines() const {
        return database()->fetchAll<StoredLine>("SELECT text, channel FROM transcript_segments ORDER BY start_seconds");
    }
};

}  // namespace

TEST_F(FaultWalk, ASoundServerRestartMidCallIsShownAndWhatIsSaidAfterItIsStored) {
    if (!test::SoundServerRestart::available()) GTEST_SKIP() << "no private sound server to restart";
    test::SoundServerRestart restart;
    const QString microphoneSpeech = speech(QStringLiteral("microphone"), kMicrophoneSentence);
    const QString speakerSpeech = speech(QStringLiteral("speaker"), kSpeakerSentence);
    const QString laterMicrophone = speech(QStringLiteral("later-microphone"), kLaterMicrophoneSentence);
    const QString laterSpeaker = speech(QStringLiteral("later-speaker"), kLaterSpeakerSentence);
    const Element capture = startSignedIn();
    ASSERT_TRUE(capture) << "not signed in on the home page: " << veltoEnding().toStdString();
    const Element end = startMeeting(capture);
    ASSERT_TRUE(end) << "no live meeting page with its End button";
    if (const Element tab = bus->waitFor(transcriptTab(), 10000)) bus->press(tab);
    ASSERT_TRUE(sayUntilShown({{microphoneSpeech, QStringLiteral("micfeed"), kMicrophoneSentence},
                               {speakerSpeech, QString(), kSpeakerSentence}}))
        << "no line of each side before the restart";

    // ---- The server goes away: the page says so while it is away.
    beginScenario(QStringLiteral("sound server restart"));
    const Match stopped = Match::containing(text("mac.recording.warning.microphone_stopped")).within(livePage());
    QElapsedTimer away;
    away.start();
    ASSERT_TRUE(restart.stop());
    const bool shown = bus->waitUntil([&] { return bool(bus->find(stopped)); }, 3500, 100);
    const qint64 shownAfter = away.elapsed();
    stop(QStringLiteral("server away"));
    EXPECT_TRUE(shown) << "the live page did not say the microphone stopped; it shows: "
                       << liveTexts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(velto->running()) << veltoEnding().toStdString();
    while (away.elapsed() < 4000) QThread::msleep(50);
    ASSERT_TRUE(restart.start());
    const qint64 back = away.elapsed();
    // Back: the warning goes once both captures run again.
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(stopped); }, 15000, 100))
        << "the live page still says the microphone stopped after the server came back";
    const qint64 recovered = away.elapsed();
    step(QStringLiteral("warned after %1 ms; server back after %2 ms; warning gone after %3 ms")
             .arg(shownAfter)
             .arg(back)
             .arg(recovered));
    std::printf("[ deaf     ] %.1f s (the server away %.1f s, the page warned after %.1f s)\n",
                double(recovered) / 1000.0, double(back) / 1000.0, double(shownAfter) / 1000.0);
    endScenario(QStringLiteral("sound server restart"));

    // ---- Said after the return: heard live, and stored on its own side.
    ASSERT_TRUE(sayUntilShown({{laterMicrophone, QStringLiteral("micfeed"), kLaterMicrophoneSentence},
                               {laterSpeaker, QString(), kLaterSpeakerSentence}}))
        << "what was said after the server's return was not heard";
    ASSERT_TRUE(bus->press(end));
    ASSERT_TRUE(bus->waitFor(backButton(), 60000)) << "the stored meeting's page did not take the live page's place";
    std::vector<StoredLine> lines;
    bus->waitUntil(
        [&] {
            lines = storedLines();
            auto stored = [&](const QString& sentence, const char* channel) {
                return std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
                    return line.channel == QLatin1String(channel) && holds(line.text, sentence);
                });
            };
            return stored(kLaterMicrophoneSentence, "microphone") && stored(kLaterSpeakerSentence, "system") &&
                   stored(kMicrophoneSentence, "microphone") && stored(kSpeakerSentence, "system");
        },
        30000, 500);
    QStringList all;
    for (const auto& line : lines) all << line.channel + QStringLiteral(": ") + line.text;
    for (const auto& said : {std::pair{kMicrophoneSentence, "microphone"}, std::pair{kSpeakerSentence, "system"},
                             std::pair{kLaterMicrophoneSentence, "microphone"}, std::pair{kLaterSpeakerSentence, "system"}}) {
        const auto& sentence = said.first;
        const char* channel = said.second;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
            return line.channel == QLatin1String(channel) && holds(line.text, sentence);
        })) << "\"" << sentence.toStdString() << "\" is not stored on the " << channel << " side; stored:\n"
            << all.join(QLatin1Char('\n')).toStdString();
    }
}
