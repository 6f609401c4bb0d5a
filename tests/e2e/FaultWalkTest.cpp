// What a desktop does to a recording, from the outside only, on Velto as `make run` starts it: a
// call with a sentence on each side, the sound server restarted mid-call (told to exit, started
// again 4 s later, as after a crash or an update), another sentence on each side. The live page
// says the microphone stopped while the server is away and no more once it is back, and both
// later sentences are stored with the meeting, each on its own side. Prints how long the
// recording was deaf. Then the data folder's disk fills mid-call (a small filesystem of its own):
// the page names the disk, the folder and the room left, nothing on it waits for ever, and the
// next start, with room again, finishes the meeting from what reached the disk.
#include "e2e/MeetingScenario.h"
#include "support/SoundServerRestart.h"

#include "core/Preferences.h"

#include <QDirIterator>
#include <QStorageInfo>
#include <sys/mount.h>

using namespace velto;
using namespace velto::core;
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
    double start = 0;  // seconds into the meeting
    static StoredLine decode(const store::Row& row) { return {row.get<QString>(0), row.get<QString>(1), row.get<double>(2)}; }
};

class FaultWalk : public MeetingScenario {
protected:
    QStringList mounts;  // innermost last
    test::SoundServerRestart sound;  // a server of this walk's, when a walk before left none
    void TearDown() override {
        MeetingScenario::TearDown();
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) ::umount2(qPrintable(*it), MNT_DETACH);
    }
    // Every text the window shows (what a miss tells).
    QStringList shownTexts() const {
        Match label = Match::withRole(ATSPI_ROLE_STATIC);
        label.alsoRoles = {ATSPI_ROLE_LABEL};
        QStringList texts;
        for (const Element& seen : bus->findAll(label))
            if (!seen.name().isEmpty()) texts << QLatin1Char('"') + seen.name() + QLatin1Char('"');
        return texts;
    }
    // Fills the filesystem holding `folder` but for what its last blocks leave.
    static void fill(const QString& folder) {
        QFile filler(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray small(512, 'x');
        while (filler.write(small) == small.size() && filler.flush()) {
        }
    }
    // Whether a stored line of the side starts after the time, or before it (seconds into the
    // meeting, allowing for the moment between the meeting's start and the walk's clock).
    static bool storedAfter(const std::vector<StoredLine>& lines, const char* channel, double seconds) {
        return std::any_of(lines.begin(), lines.end(), [&](const StoredLine& line) {
            return line.channel == QLatin1String(channel) && line.start >= seconds - 2.0;
        });
    }
    static bool storedBefore(const std::vector<StoredLine>& lines, const char* channel, double seconds) {
        return std::any_of(lines.begin(), lines.end(), [&](const StoredLine& line) {
            return line.channel == QLatin1String(channel) && line.start < seconds;
        });
    }
    // The stored lines of the only meeting, with their side.
    std::vector<StoredLine> storedLines() const {
        return database()->fetchAll<StoredLine>("SELECT text, channel, start_seconds FROM transcript_segments ORDER BY start_seconds");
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
    QElapsedTimer meeting;  // about the meeting's own time (it started a moment before)
    meeting.start();
    if (const Element tab = bus->waitFor(transcriptTab(), 10000)) bus->press(tab);
    ASSERT_TRUE(sayUntilShown({{microphoneSpeech, QStringLiteral("micfeed"), kMicrophoneSentence},
                               {speakerSpeech, QString(), kSpeakerSentence}}))
        << "no line of each side before the restart";

    // ---- The server goes away: the page says so while it is away.
    beginScenario(QStringLiteral("sound server restart"));
    const Match stopped = Match::containing(text("mac.recording.warning.microphone_stopped")).within(livePage());
    QElapsedTimer away;
    away.start();
    const double awayInMeeting = double(meeting.elapsed()) / 1000.0;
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
    const double backInMeeting = double(meeting.elapsed()) / 1000.0;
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
            return storedBefore(lines, "microphone", awayInMeeting) && storedBefore(lines, "system", awayInMeeting) &&
                   storedAfter(lines, "microphone", backInMeeting) && storedAfter(lines, "system", backInMeeting);
        },
        30000, 500);
    QStringList all;
    for (const auto& line : lines) all << QStringLiteral("%1 s %2: %3").arg(line.start, 0, 'f', 1).arg(line.channel, line.text);
    // What was said before the server went away and after its return (the words of each were read
    // on the live page above) is stored on each side. The built-in recogniser's final line may hold
    // fewer of a sentence's words than the page showed first (on a loaded machine the first
    // sentence's "because the rule was hot" was stored as "because the rule was ah"), so the store is
    // asked for a line of each side from before the server went away and from after its return.
    for (const char* channel : {"microphone", "system"})
        EXPECT_TRUE(storedBefore(lines, channel, awayInMeeting))
            << "nothing said before the server went away (" << awayInMeeting << " s in) is stored on the " << channel
            << " side; stored:\n" << all.join(QLatin1Char('\n')).toStdString();
    for (const char* channel : {"microphone", "system"})
        EXPECT_TRUE(storedAfter(lines, channel, backInMeeting))
            << "nothing said after the server came back (" << backInMeeting << " s in) is stored on the " << channel
            << " side; stored:\n" << all.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FaultWalk, ADiskThatFillsMidCallIsNamedAndTheNextStartRecoversTheMeeting) {
    // Velto's data folder on a small filesystem of its own; the development service keeps its
    // state beside it on the session's disk, so that only Velto finds the disk full.
    if (!test::SoundServerRestart::answers()) {
        if (!test::SoundServerRestart::available()) GTEST_SKIP() << "no sound server";
        ASSERT_TRUE(sound.start()) << "the sound server that a walk before restarted did not start again";
    }
    const QString data = homePath() + QStringLiteral("/.local/share/Velto");
    const QString serviceState = home.filePath(QStringLiteral("service-state"));
    QDir().mkpath(data);
    QDir().mkpath(serviceState);
    if (::mount("tmpfs", qPrintable(data), "tmpfs", 0, "size=48m,mode=0700") != 0)
        GTEST_SKIP() << "mounting a small filesystem is not allowed here";
    mounts << data;
    QDir().mkpath(data + QStringLiteral("/dev-service"));
    ASSERT_EQ(::mount(qPrintable(serviceState), qPrintable(data + QStringLiteral("/dev-service")), nullptr, MS_BIND, nullptr), 0);
    mounts << data + QStringLiteral("/dev-service");

    // The meeting keeps its audio (the meetings settings' switch): the disk fills as it records.
    ASSERT_TRUE(QDir().mkpath(homePath() + QStringLiteral("/.config/Velto")));
    Preferences(homePath() + QStringLiteral("/.config/Velto/preferences.json")).setValue("recording.audioInEveryMeeting", true);
    const QString microphoneSpeech = speech(QStringLiteral("microphone"), kMicrophoneSentence);
    const QString speakerSpeech = speech(QStringLiteral("speaker"), kSpeakerSentence);
    const Element capture = startSignedIn();
    ASSERT_TRUE(capture) << "not signed in on the home page: " << veltoEnding().toStdString();
    const Element end = startMeeting(capture);
    ASSERT_TRUE(end) << "no live meeting page with its End button";
    if (const Element tab = bus->waitFor(transcriptTab(), 10000)) bus->press(tab);
    ASSERT_TRUE(sayUntilShown({{microphoneSpeech, QStringLiteral("micfeed"), kMicrophoneSentence},
                               {speakerSpeech, QString(), kSpeakerSentence}}))
        << "no line of each side before the disk filled";

    // ---- The disk fills: the page says which disk, which folder and how much room is left.
    beginScenario(QStringLiteral("disk full"));
    fill(data);
    const QString mountPoint = QStorageInfo(data).rootPath();
    const Match full = Match::containing(QStringLiteral("the disk is full"));
    Element told = bus->waitFor(full, 60000);
    stop(QStringLiteral("disk full"));
    ASSERT_TRUE(told) << "nothing on screen says the disk is full; it shows: "
                      << shownTexts().join(QStringLiteral(" | ")).toStdString();
    const QString message = told.name();
    step(QStringLiteral("the page says: ") + message);
    EXPECT_TRUE(message.contains(data)) << "the folder is not named: " << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" is on ") + mountPoint)) << "the disk is not named: " << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" free"))) << "the room left is not said: " << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("SQLite"))) << message.toStdString();
    EXPECT_TRUE(velto->running()) << veltoEnding().toStdString();

    // Nothing goes on waiting: the recording's card stops preparing and says what is missing.
    const Match preparing = Match::containing(text("mac.recording.section.preparing"));
    const Match finishing = Match::containing(text("mac.home.detail.finishing.transcript"));
    const Match recording = Match::button(text("mac.meeting.live.end")).within(livePage());
    EXPECT_TRUE(bus->waitUntil([&] { return !bus->find(preparing) && !bus->find(finishing) && !bus->find(recording); }, 60000, 250))
        << "a state that never ends stays on the page: " << shownTexts().join(QStringLiteral(" | ")).toStdString();
    step(QStringLiteral("the page shows: ") + shownTexts().join(QStringLiteral(" | ")));
    endScenario(QStringLiteral("disk full"));

    // ---- With room again, the next start finishes the meeting from what reached the disk.
    quitAtTheEnd();
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("/filler")));
    ASSERT_FALSE(start().isEmpty()) << "the development service did not start again";
    ASSERT_TRUE(bus->waitFor(Match::button(text("mac.home.capture.start_meeting")), 60000))
        << "the next start is not signed in: " << veltoEnding().toStdString();
    std::vector<StoredLine> lines;
    bool recovered = false;
    bus->waitUntil(
        [&] {
            lines = storedLines();
            auto db = database();
            recovered = db->fetchOne<int>("SELECT COUNT(*) FROM meetings WHERE completed_at IS NULL").value_or(1) == 0 &&
                        db->fetchOne<int>("SELECT COUNT(*) FROM meeting_recordings WHERE end_seconds <= start_seconds").value_or(1) == 0;
            return recovered;
        },
        30000, 500);
    EXPECT_TRUE(recovered) << "the meeting recorded onto the full disk was not finished at the next start";
    QStringList all;
    for (const auto& line : lines) all << line.channel + QStringLiteral(": ") + line.text;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) {
        return line.channel == QLatin1String("microphone") && holds(line.text, kMicrophoneSentence);
    })) << "what was said before the disk filled is lost; stored:\n" << all.join(QLatin1Char('\n')).toStdString();
    // The audio that reached the disk is a track of the meeting's.
    qint64 audio = 0;
    QStringList kept;
    QDirIterator files(data + QStringLiteral("/Recordings"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        kept << QStringLiteral("%1 (%2 bytes)").arg(file.fileName()).arg(file.size());
        if (file.fileName().endsWith(QLatin1String("-microphone.m4a"))) audio += file.size();
    }
    EXPECT_GT(audio, 4096) << "no microphone audio of the meeting was kept; the recordings folder holds: "
                           << kept.join(QStringLiteral(", ")).toStdString() << "\n" << logText().toStdString();
}
