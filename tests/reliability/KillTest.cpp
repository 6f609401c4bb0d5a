// A recording killed with SIGKILL at a random moment and recovered by the next start. The child
// (this executable with VELTO_KILL_CHILD set) records a cloud meeting on the private sound server
// with a paced recogniser (a line for every second of microphone audio), and reports the meeting,
// when its take began and every line the recorder published as final (what the user saw). The parent
// kills it, then starts the graph again on the same folder; the start-up alone recovers, and the
// test checks that every reported line is stored, the database is sound, the meeting is completed,
// the take is repaired with tracks that decode to within a second of the kill, and the meeting
// and its recording upload to the fake service. VELTO_KILL_TRIALS sets the number of trials (the
// suite runs 20, scripts/kill-test 100), VELTO_KILL_SEED the random moments.
#include "RecordingHarness.h"

#include "audio/AacFile.h"
#include "core/EventWait.h"
#include "core/Ids.h"
#include "core/Paths.h"
#include "store/AppDatabase.h"
#include "support/TempDir.h"
#include "uploads/RecordingLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <unistd.h>

using namespace velto;
using namespace velto::core;
using namespace velto::reliability;
using Kind = recorder::RecorderState::Kind;

namespace {

void say(const QString& text) {
    const QByteArray line = (text + '\n').toUtf8();
    [[maybe_unused]] auto written = ::write(1, line.constData(), size_t(line.size()));
}

QString env(const char* name) { return QString::fromUtf8(qgetenv(name)); }

// The value of one field of a multipart form body ("" when it has none).
QString multipartField(const QByteArray& body, const char* name) {
    const QByteArray marker = QByteArray("name=\"") + name + "\"\r\n\r\n";
    const qsizetype from = body.indexOf(marker);
    if (from < 0) return {};
    const qsizetype start = from + marker.size();
    return QString::fromUtf8(body.mid(start, body.indexOf("\r\n", start) - start));
}

// Failed assertions of the running test so far.
int failureCount() {
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failures += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failures;
}

}  // namespace

// The child: records until it is killed (two minutes at most).
TEST(KillChild, RecordsUntilKilled) {
    const QString folder = env("VELTO_KILL_CHILD");
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the kill test";
    paths::setRootForTesting(folder);
    Preferences preferences;
    keepAudioOfEveryMeeting(preferences);
    const GraphPlace place{QUrl(env("VELTO_KILL_SERVICE")), env("VELTO_KILL_ACCESS"), env("VELTO_KILL_REFRESH"),
                           folder + "/velto.sqlite", folder + "/Models"};
    auto graph = makeGraph(pacedGraphOptions(place, preferences));
    ASSERT_TRUE(signInForCloudMeetings(*graph));

    auto& recorder = graph->recorder();
    // What the user saw: every line the recorder publishes as final, the moment it does; a line
    // it later drops (the far end's echo) is withdrawn.
    std::set<QString> reported;
    QObject::connect(&recorder, &recorder::MeetingRecorder::linesChanged, &recorder, [&] {
        std::set<QString> shown;
        for (const auto& line : recorder.lines()) {
            if (!line.isFinal || line.isHidden || recorder.heldBack().contains(line.id)) continue;
            const QString id = ids::upper(line.id);
            shown.insert(id);
            if (reported.insert(id).second) say("line " + id);
        }
        for (auto it = reported.begin(); it != reported.end();) {
            if (shown.count(*it)) {
                ++it;
                continue;
            }
            say("gone " + *it);
            it = reported.erase(it);
        }
    });
    // When the take's files began (they start on the channels' timelines at that moment).
    QObject::connect(&recorder, &recorder::MeetingRecorder::audioTakeChanged, &recorder, [&] {
        if (const auto& at = recorder.audioTakeStartedAt()) say(QStringLiteral("take %1").arg(at->toMSecsSinceEpoch()));
    });
    say("starting");
    auto starting = recorder.start(QStringLiteral("Kill trial"));
    ASSERT_TRUE(spinUntil([&] { return recorder.state().kind == Kind::recording || recorder.state().kind == Kind::failed; }, 60000));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    say(QStringLiteral("meeting %1 %2").arg(ids::upper(*recorder.meetingId())).arg(recorder.state().startedAt.toMSecsSinceEpoch()));
    spinFor(120000);
}

namespace {

struct ChildReport {
    std::optional<QString> meetingId;
    qint64 recordingSince = 0;
    std::optional<qint64> takeSince;
    std::vector<QString> lines;
    bool started = false;
};

ChildReport parse(const QByteArray& output) {
    ChildReport report;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        if (words[0] == "starting") report.started = true;
        if (words[0] == "meeting" && words.size() == 3) {
            report.meetingId = words[1];
            report.recordingSince = words[2].toLongLong();
        }
        if (words[0] == "take" && words.size() == 2) report.takeSince = words[1].toLongLong();
        if (words[0] == "line" && words.size() == 2) report.lines.push_back(words[1]);
        if (words[0] == "gone" && words.size() == 2) std::erase(report.lines, words[1]);
    }
    return report;
}

// Seconds of recording after which a trial must have seen final lines: the paced recogniser
// gives one for each second of microphone audio, the first as soon as it is attached.
constexpr double linesExpectedAfter = 3.0;

struct Figures {
    int trials = 0, recording = 0, passed = 0, emptyTakes = 0;
    int linesReported = 0, linesStored = 0;
    int lateTrials = 0, lateTrialsWithLines = 0;  // killed after linesExpectedAfter s of recording
    std::vector<double> trackLag;  // seconds of recording at the kill minus seconds the track decodes to
};

int trialCount() {
    bool ok = false;
    const int n = env("VELTO_KILL_TRIALS").toInt(&ok);
    return ok && n > 0 ? n : 3;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundToolsPresent()) GTEST_SKIP() << "espeak-ng, sox or paplay missing";
        ASSERT_TRUE(service.listen());
        installCloudService(service);
        user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        sounds = std::make_unique<Sounds>(temp.path());
        sounds->start();
    }
    void TearDown() override {
        sounds.reset();
        paths::setRootForTesting(temp.path());
    }

    // One trial; failures are recorded with the trial's number.
    void trial(int number, int killAfterMs, Figures& figures);

    test::TempDir temp;
    fakes::FakeVeltoService service;
    QString user;
    std::unique_ptr<Sounds> sounds;
};

void KillTest::trial(int number, int killAfterMs, Figures& figures) {
    SCOPED_TRACE("trial " + std::to_string(number) + ", killed after " + std::to_string(killAfterMs) + " ms");
    const int failuresBefore = failureCount();
    ++figures.trials;
    const QString folder = temp.file(QStringLiteral("trial-%1").arg(number));
    QDir().mkpath(folder);

    // The recording, killed.
    const auto tokens = service.issueTokens(user);
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELTO_KILL_CHILD", folder);
    environment.insert("VELTO_KILL_SERVICE", service.rootUrl().toString());
    environment.insert("VELTO_KILL_ACCESS", tokens.accessToken);
    environment.insert("VELTO_KILL_REFRESH", tokens.refreshToken);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(folder + "/child.log");
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=KillChild.RecordsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    EventWait wait;
    while (clock.elapsed() < killAfterMs && child.state() == QProcess::Running) {
        wait.next();
        output += child.readAllStandardOutput();
    }
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended before the kill";
    ::kill(pid_t(child.processId()), SIGKILL);
    const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
    child.waitForFinished(5000);
    output += child.readAllStandardOutput();
    // A child killed before it asked to record (still signing in on a busy machine) is a kill
    // during start-up: the next start must come up sound all the same.
    const ChildReport report = parse(output);

    // The next start.
    const auto recordingPosts = [&] {
        return service.http().count("POST", service.v1(QStringLiteral("meetings/{id}/recordings")));
    };
    const int postsBefore = recordingPosts();
    paths::setRootForTesting(folder);
    Preferences preferences;
    const auto again = service.issueTokens(user);
    auto graph = makeGraph({service.rootUrl(), again.accessToken, again.refreshToken, folder + "/velto.sqlite",
                            folder + "/Models"},
                           preferences);
    // However the trial ends, the graph goes only once its policy fetch is back: the fetch's task
    // would otherwise resume on a client that is gone.
    struct Settle {
        app::wiring::VeltoApp& graph;
        ~Settle() {
            spinUntil([&] { return !graph.assist().isFetching(); }, 15000);
        }
    } settle{*graph};
    ASSERT_TRUE(startSignedIn(*graph, 15000));
    auto& queue = graph->database().queue();
    EXPECT_EQ(queue.read([](store::Database& db) { return *db.fetchOne<QString>("PRAGMA integrity_check"); }), "ok");
    const auto stored = queue.read([](store::Database& db) { return db.fetchAll<QString>("SELECT id FROM transcript_segments"); });
    const std::set<QString> storedIds(stored.begin(), stored.end());
    figures.linesReported += int(report.lines.size());
    for (const auto& line : report.lines) {
        EXPECT_TRUE(storedIds.count(line)) << "line " << line.toStdString() << " was shown as final before the kill";
        figures.linesStored += int(storedIds.count(line));
    }
    if (!report.meetingId) {
        // Killed while starting: the next start must only come up sound.
        if (failureCount() == failuresBefore) ++figures.passed;
        std::cout << "trial " << number << ": killed after " << killAfterMs << " ms while "
                  << (report.started ? "starting the recording" : "signing in") << std::endl;
        return;
    }
    ++figures.recording;
    const QUuid meetingId = *ids::parse(*report.meetingId);
    const double recordedSeconds = double(killedAt - report.recordingSince) / 1000.0;
    if (recordedSeconds >= linesExpectedAfter) {
        ++figures.lateTrials;
        if (!report.lines.empty()) ++figures.lateTrialsWithLines;
    }

    // Recovery: the start completes the unfinished meeting (once the account is known), and the
    // open take is repaired.
    EXPECT_TRUE(spinUntil(
        [&] {
            return queue.read([&](store::Database& db) {
                return db.fetchOne<bool>("SELECT completed_at IS NOT NULL FROM meetings WHERE id = ?", ids::upper(meetingId))
                    .value_or(false);
            });
        },
        15000))
        << "the next start did not recover the meeting";
    // The application's own start-up repairs the take (its clean-up runs once signed in): the
    // test only waits for it, and never repairs anything itself.
    auto& recordings = graph->recordings();
    spinUntil(
        [&] {
            const auto now = recordings.recordingTakes(meetingId);
            return std::none_of(now.begin(), now.end(), [](const auto& t) { return t.isOpen(); });
        },
        30000);
    const auto takes = recordings.recordingTakes(meetingId);
    // The take's own seconds at the kill: its files begin when it does, a moment after the
    // recording's start (the service's answer comes first).
    const double takeSeconds = report.takeSince ? double(killedAt - *report.takeSince) / 1000.0 : 0.0;
    if (takes.empty() && takeSeconds < 1.5) {
        // Killed before the take's first second reached the disk: the repair removes the empty
        // take, as a stop does with a take under half a second.
        ++figures.emptyTakes;
        if (failureCount() == failuresBefore) ++figures.passed;
        std::cout << "trial " << number << ": killed after " << killAfterMs << " ms, " << recordedSeconds
                  << " s recorded, " << takeSeconds << " s of take, nothing on disk yet" << std::endl;
        return;
    }
    ASSERT_EQ(takes.size(), 1u) << "one take was recording, for " << takeSeconds << " s";
    const auto& take = takes.front();
    EXPECT_FALSE(take.isOpen()) << "the take was not repaired";
    double trackSeconds = -1;
    for (const auto& file : {std::optional<QString>(take.microphoneAudioFile), take.systemAudioFile}) {
        if (!file) continue;
        SCOPED_TRACE(file->toStdString());
        ASSERT_TRUE(QFileInfo::exists(*file));
        try {
            const auto audio = audio::decodeAudioFile(*file);
            const double seconds = double(audio.samples.size()) / double(audio.sampleRate);
            if (file == take.microphoneAudioFile) trackSeconds = seconds;
            // Readable to within a second of the kill: the encoder and the file keep at most a
            // quarter second of audio in memory, and the take never claims more than the file holds.
            EXPECT_GT(seconds, takeSeconds - 1.0);
            EXPECT_LT(seconds, takeSeconds + 1.0);
            // The repaired take ends where its microphone track does.
            if (file == take.microphoneAudioFile) {
                EXPECT_NEAR(take.end - take.start, seconds, 0.5);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the track does not decode: " << e.what();
        }
    }
    if (trackSeconds >= 0) figures.trackLag.push_back(takeSeconds - trackSeconds);

    // The upload, later: the meeting's lines, then its recording.
    const auto remoteId = queue.read([&](store::Database& db) {
        return db.fetchOne<std::optional<QString>>("SELECT remote_id FROM meetings WHERE id = ?", ids::upper(meetingId))
            .value_or(std::nullopt);
    });
    if (!storedIds.empty()) {
        EXPECT_TRUE(spinUntil(
            [&] {
                const auto id = queue.read([&](store::Database& db) {
                    return db.fetchOne<std::optional<QString>>("SELECT remote_id FROM meetings WHERE id = ?",
                                                               ids::upper(meetingId))
                        .value_or(std::nullopt);
                });
                return id && service.state["meetings"].contains(id->toStdString()) &&
                       service.state["meetings"][id->toStdString()].contains("segments");
            },
            20000))
            << "the recovered meeting's lines did not upload";
    }
    // The graph's own pass may already be sending it; this one asks again and waits.
    ASSERT_TRUE(runToEnd(recordings.uploadPendingRecordings(std::nullopt, true), 60000));
    EXPECT_TRUE(spinUntil([&] { return recordingPosts() > postsBefore; }, 60000))
        << "the recording did not upload (remote id " << remoteId.value_or("none").toStdString() << ")";
    // Nothing went up twice: whichever pass sent them, each track of the take was posted once.
    spinUntil([&] { return !recordings.drainingRecordings(); }, 30000);
    const auto uploadedAs = queue.read([&](store::Database& db) {
        return db.fetchOne<std::optional<QString>>("SELECT remote_id FROM meetings WHERE id = ?", ids::upper(meetingId))
            .value_or(std::nullopt);
    });
    if (uploadedAs) {
        const QString path = QStringLiteral("/meetings/%1/recordings").arg(*uploadedAs);
        std::set<QString> sent;
        for (const auto& request : service.http().requests()) {
            if (request.method != "POST" || !request.path.endsWith(path)) continue;
            const QString track = multipartField(request.body, "client_id") + ' ' + multipartField(request.body, "track");
            EXPECT_TRUE(sent.insert(track).second) << "uploaded twice: " << track.toStdString();
        }
        EXPECT_FALSE(sent.empty()) << "no track of the take was seen going up to " << path.toStdString();
    }

    if (failureCount() == failuresBefore) ++figures.passed;
    std::cout << "trial " << number << ": killed after " << killAfterMs << " ms, " << recordedSeconds
              << " s recorded, lines " << report.lines.size() << " reported / " << storedIds.size()
              << " stored, take " << takeSeconds << " s, microphone track " << trackSeconds << " s" << std::endl;
}

}  // namespace

TEST_F(KillTest, AKilledRecordingIsRecoveredOnTheNextStart) {
    const int trials = trialCount();
    const unsigned seed = env("VELTO_KILL_SEED").isEmpty() ? std::random_device{}() : env("VELTO_KILL_SEED").toUInt();
    std::mt19937 random(seed);
    // Most trials die in the child's first 8 s (sign-in, engine set-up, the first seconds of audio
    // on disk and the first lines), each drawn from its own share of that span so that every run
    // covers it; the last tenth (at least one) die 8-12 s in, with some ten lines shown.
    constexpr int earliest = 1000, early = 8000, late = 8000, latest = 12000;
    const int lateTrials = std::max(1, trials / 10);
    const int earlyTrials = trials - lateTrials;
    std::uniform_real_distribution<double> within(0.0, 1.0);
    const auto moment = [&](int n) {
        if (n > earlyTrials) return late + int((latest - late) * (double(n - earlyTrials - 1) + within(random)) / double(lateTrials));
        return earliest + int((early - earliest) * (double(n - 1) + within(random)) / double(earlyTrials));
    };
    bool fixed = false;
    const int fixedMoment = env("VELTO_KILL_AFTER_MS").toInt(&fixed);
    Figures figures;
    for (int n = 1; n <= trials; ++n) {
        const int failures = failureCount();
        const QString folder = temp.file(QStringLiteral("trial-%1").arg(n));
        trial(n, fixed ? fixedMoment : moment(n), figures);
        if (failureCount() != failures) {
            QFile log(folder + "/child.log");
            if (log.open(QIODevice::ReadOnly))
                std::cout << "the child's log of trial " << n << ":\n" << log.readAll().right(4000).toStdString() << std::endl;
        }
    }
    // What the last trial's graph left queued (the answer of a read of its database, posted to
    // this thread after the graph went) runs now and ends against its guards: each trial's is run
    // by the next trial's waits, and the last one's would stay suspended at the program's exit.
    spinUntil([] { return false; }, 2000);
    std::sort(figures.trackLag.begin(), figures.trackLag.end());
    const auto lag = [&](double q) {
        return figures.trackLag.empty() ? 0.0 : figures.trackLag[size_t(q * double(figures.trackLag.size() - 1))];
    };
    std::cout << "kill test (seed " << seed << "): " << figures.passed << " of " << figures.trials
              << " trials passed; " << figures.recording << " killed while recording (" << figures.emptyTakes
              << " before the first second reached the disk); lines " << figures.linesStored
              << " of " << figures.linesReported << " kept (" << figures.lateTrialsWithLines << " of "
              << figures.lateTrials << " trials killed after " << linesExpectedAfter
              << " s of recording had shown lines); track lag at the kill: median " << lag(0.5) << " s, max "
              << lag(1.0) << " s" << std::endl;
    EXPECT_EQ(figures.passed, figures.trials);
    // A run in which the recorder never showed a final line before its kill checked the audio only.
    if (figures.lateTrials > 0) {
        EXPECT_GT(figures.linesReported, 0) << "no trial showed a final line before its kill: nothing was checked of the lines";
    }
}

// What the kill test relies on, alone: a track file still being written holds all but its last
// moment on disk (the file's own buffer once held back several seconds, and a killed recording
// lost them all).
TEST(TrackFiles, AnOpenTrackFileIsReadableUpToItsLastMoment) {
    QTemporaryDir dir;
    const QString path = dir.filePath("open.aac");
    const auto& settings = audio::trackFileSettings();
    audio::AacFileWriter writer(path, settings);
    std::vector<float> tone(std::size_t(settings.sampleRate) / 10);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * float(std::sin(double(i) * 0.1));
    for (int piece = 0; piece < 60; ++piece) writer.write(tone);  // 6 s, never closed
    const auto audio = audio::decodeAudioFile(path, settings.sampleRate);
    const double seconds = double(audio.samples.size()) / double(settings.sampleRate);
    EXPECT_GT(seconds, 5.5);
    EXPECT_LE(seconds, 6.1);
}
