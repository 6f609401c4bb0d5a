// A meeting recorded onto a filesystem that fills up while it records (a small tmpfs; mounting
// needs the right to, and the test is skipped without it): the meeting ends with its error shown
// and logged, and what was stored before is all still there and sound.
#include "RecordingHarness.h"

#include "core/Paths.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::reliability;
using Kind = recorder::RecorderState::Kind;

namespace {

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundToolsPresent()) GTEST_SKIP() << "espeak-ng, sox or paplay missing";
        disk = temp.file("disk");
        QDir().mkpath(disk);
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=6m,mode=0700", "tmpfs", disk}) != 0)
            GTEST_SKIP() << "mounting a small filesystem is not allowed here";
        mounted = true;
        paths::setRootForTesting(disk);
        ASSERT_TRUE(service.listen());
        installCloudService(service);
        user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        sounds = std::make_unique<Sounds>(temp.path());
    }
    void TearDown() override {
        sounds.reset();
        graph.reset();
        paths::setRootForTesting(temp.path());
        if (mounted) QProcess::execute("umount", {"-l", disk});
    }

    std::unique_ptr<app::wiring::VeltoApp> start() {
        const auto tokens = service.issueTokens(user);
        auto made = makeGraph({service.rootUrl(), tokens.accessToken, tokens.refreshToken, disk + "/velto.sqlite",
                               disk + "/Models"},
                              preferences);
        return made;
    }

    // Fills the disk but for `leave` bytes.
    void fill(qint64 leave) {
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        QStorageInfo storage(disk);
        for (;;) {
            storage.refresh();
            if (storage.bytesAvailable() <= leave + block.size()) break;
            if (filler.write(block) != block.size()) break;
            filler.flush();
        }
    }

    static std::vector<QString> texts(app::wiring::VeltoApp& graph, const QString& meeting) {
        return graph.database().queue().read([&](store::Database& db) {
            return db.fetchAll<QString>("SELECT text FROM transcript_segments WHERE meeting_id = ? ORDER BY start_seconds", meeting);
        });
    }

    test::TempDir temp;
    QString disk;
    bool mounted = false;
    Preferences preferences;
    fakes::FakeVeltoService service;
    QString user;
    std::unique_ptr<Sounds> sounds;
    std::unique_ptr<app::wiring::VeltoApp> graph;
};

}  // namespace

TEST_F(FullDiskTest, TheMeetingEndsWithItsErrorAndWhatWasStoredStays) {
    test::LogCapture logs;
    keepAudioOfEveryMeeting(preferences);
    graph = start();
    ASSERT_TRUE(signInForCloudMeetings(*graph));

    // A meeting stored before: 200 lines.
    const QString earlier = QStringLiteral("0A0A0A0A-0000-4000-8000-000000000001");
    std::vector<QString> earlierTexts;
    graph->database().queue().write([&](store::Database& db) {
        db.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                   "updated_at, completed_at) VALUES (?, ?, 'Earlier', '2026-01-01 09:00:00.000', "
                   "'2026-01-01 10:00:00.000', 't', '2026-01-01 09:00:00.000', '2026-01-01 10:00:00.000', "
                   "'2026-01-01 10:00:00.000')",
                   earlier, *graph->library().ownerId());
        for (int i = 0; i < 200; ++i) {
            const QString text = QStringLiteral("line %1 of the earlier meeting about the budget").arg(i);
            db.execute("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                       "VALUES (?, ?, ?, ?, ?, 'microphone')",
                       QStringLiteral("0B0B0B0B-0000-4000-8000-%1").arg(i, 12, 10, QChar('0')), earlier, double(i),
                       double(i) + 0.5, text);
            earlierTexts.push_back(text);
        }
    });

    fill(256 * 1024);
    sounds->start();
    auto& recorder = graph->recorder();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("On a full disk"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    const QUuid id = *recorder.meetingId();

    // The disk fills within seconds; the recording must not run on as if nothing happened.
    const bool ended = spinUntil([&] { return recorder.state().kind != Kind::recording; }, 60000);
    QString shown = recorder.state().kind == Kind::failed ? recorder.state().message : recorder.warningText();
    if (!ended) {
        ADD_FAILURE() << "the recording ran on for a minute with its disk full";
        ASSERT_TRUE(runToEnd(recorder.stop(true)));
        shown = recorder.state().kind == Kind::failed ? recorder.state().message : recorder.warningText();
    }
    ASSERT_TRUE(spinUntil([&] { return !recorder.isBusy() || recorder.state().kind == Kind::failed; }, 60000));
    EXPECT_FALSE(shown.isEmpty()) << "the error is shown";
    // In words a person can act on: the disk, the folder, the room left; not the store's own.
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(paths::appSupportDirectory())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(" is on ") + disk)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("SQLite"))) << shown.toStdString();
    EXPECT_TRUE(logs.contains(QStringLiteral("space")) || logs.contains(QStringLiteral("full")))
        << "the error is logged:\n" << logs.all().toStdString();

    // With room again, the next start finds everything stored before, and a sound file.
    sounds->stop();
    if (recorder.isBusy()) runToEnd(recorder.tearDown(5, 0));
    graph.reset();
    QFile::remove(disk + "/filler");
    graph = start();
    graph->start();
    ASSERT_TRUE(spinUntil([&] { return graph->library().ownerId().has_value(); }, 15000));
    EXPECT_EQ(graph->database().queue().read([](store::Database& db) { return *db.fetchOne<QString>("PRAGMA integrity_check"); }),
              "ok");
    EXPECT_EQ(texts(*graph, earlier), earlierTexts);
    const auto meeting = graph->library().storedMeeting(id);
    EXPECT_TRUE(meeting.has_value()) << "the meeting recorded onto the full disk is kept";
}

TEST_F(FullDiskTest, TheLinesOfARecordingTheDiskRefusedAreKeptWithTheReserveForTheNextStart) {
    // Room for the reserve the store keeps beside the database.
    ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,size=48m", disk}), 0);
    graph = start();
    ASSERT_TRUE(signInForCloudMeetings(*graph));
    const QString reserve = disk + "/velto.sqlite-reserve";
    ASSERT_GE(QFileInfo(reserve).size(), store::DiskReserve::kBytes) << "no reserve is kept on a disk with room";

    // A recording that could not be finished: its row unfinished, one line stored while it recorded.
    const QUuid id = QUuid::createUuid();
    const QString key = id.toString(QUuid::WithoutBraces).toUpper();
    graph->database().queue().write([&](store::Database& db) {
        db.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                   "updated_at) VALUES (?, ?, 'Cut short', '2026-01-01 09:00:00.000', '2026-01-01 09:01:00.000', 't', "
                   "'2026-01-01 09:00:00.000', '2026-01-01 09:00:00.000')",
                   key, *graph->library().ownerId());
    });
    auto line = [](const char* text, double start) {
        store::model::TranscriptSegment segment;
        segment.id = QUuid::createUuid();
        segment.text = QString::fromUtf8(text);
        segment.start = start;
        segment.end = start + 2;
        segment.channel = store::model::AudioChannel::microphone;
        return segment;
    };
    const auto early = line("said while the disk had room", 1);
    graph->library().appendSegmentNow(id, early);

    fill(0);
    // The disk is full indeed: an ordinary write of the lines is refused.
    const std::vector<store::model::TranscriptSegment> heard{early, line("my brother is reading a book in the garden", 4)};
    EXPECT_THROW(graph->database().queue().write([&](store::Database& db) {
        for (const auto& segment : heard) store::MeetingLibrary::appendSegments(db, id, segment, QDateTime::currentDateTimeUtc());
    }), store::DatabaseError);
    EXPECT_NO_THROW(graph->library().keepForRecovery(id, heard, {})) << "the reserve did not make room";
    EXPECT_FALSE(QFileInfo::exists(reserve)) << "the reserve was not given back";

    // With room again, the next start finishes the meeting with both lines and keeps a new reserve.
    graph.reset();
    QFile::remove(disk + "/filler");
    graph = start();
    graph->start();
    ASSERT_TRUE(spinUntil([&] { return graph->library().ownerId().has_value(); }, 15000));
    EXPECT_EQ(texts(*graph, key), (std::vector<QString>{"said while the disk had room", "my brother is reading a book in the garden"}));
    EXPECT_GE(QFileInfo(reserve).size(), store::DiskReserve::kBytes);
}
