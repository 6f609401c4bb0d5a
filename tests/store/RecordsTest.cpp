// Records: round trips through their tables, the columns they leave alone, and the conversions
// between the transcript model and its rows.
#include "support/TempDir.h"
#include "core/Dates.h"
#include "core/Ids.h"
#include "store/AppDatabase.h"
#include "store/Records.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::store;

namespace {

QDateTime at(const char* text) { return *dates::parseDatabaseDate(text); }

MeetingRecord meeting(const QString& id) {
    MeetingRecord m;
    m.id = id;
    m.ownerUserId = "user";
    m.title = "Planning";
    m.startedAt = at("2025-03-04 09:00:00.000");
    m.endedAt = at("2025-03-04 10:00:00.000");
    m.transcriberId = "whisper";
    m.kind = "meeting";
    m.createdAt = at("2025-03-04 09:00:00.001");
    m.updatedAt = at("2025-03-04 10:00:00.002");
    return m;
}

class Records : public ::testing::Test {
protected:
    test::TempDir temp;
    std::shared_ptr<AppDatabase> db = AppDatabase::open(temp.file("velto.sqlite"));
    template <class F>
    auto write(F f) {
        return db->queue().write(f);
    }
    template <class F>
    auto read(F f) {
        return db->queue().read(f);
    }
};

}  // namespace

TEST_F(Records, EveryRecordRoundTrips) {
    MeetingRecord m = meeting("M");
    m.remoteId = "remote";
    m.syncError = "boom";
    m.syncedAt = at("2025-03-05 00:00:00.000");
    m.completedAt = at("2025-03-04 10:00:01.000");
    m.seriesUid = "series";
    SegmentRecord s{"S", "M", 1.5, 2.25, "Hello", "room", QString("s1"), QString("en"), 0.5, QString("Helo"),
                    at("2025-03-04 09:30:00.000"), at("2025-03-04 09:31:00.000")};
    SpeakerRecord sp{"M", "s1", "Ana", QString("person")};
    NoteRecord n{"M", "Overview", QString("Thanks"), "model", true, at("2025-03-04 11:00:00.000"), std::nullopt,
                 at("2025-03-04 12:00:00.000"), QString("t"), QString("Standup"), QString("icon"), QString("red"),
                 std::nullopt};
    NoteItemRecord item{"I", "M", "action_item", "Send notes", QString("Ana"), at("2025-03-07 00:00:00.000"), 3,
                        std::nullopt, QString("Next steps")};
    NoteEvidenceRecord evidence{"I", "S"};
    write([&](Database& d) {
        records::insert(d, m);
        records::insert(d, s);
        records::insert(d, sp);
        records::insert(d, n);
        records::insert(d, item);
        records::insert(d, evidence);
    });
    read([&](Database& d) {
        EXPECT_EQ(records::fetchByKey<MeetingRecord>(d, QString("M")), m);
        EXPECT_EQ(records::fetchByKey<SegmentRecord>(d, QString("S")), s);
        EXPECT_EQ(records::fetchByKey<SpeakerRecord>(d, QString("M"), QString("s1")), sp);
        EXPECT_EQ(records::fetchByKey<NoteRecord>(d, QString("M")), n);
        EXPECT_EQ(records::fetchByKey<NoteItemRecord>(d, QString("I")), item);
        EXPECT_EQ(records::fetchByKey<NoteEvidenceRecord>(d, QString("I"), QString("S")), evidence);
        EXPECT_EQ(records::fetchByKey<MeetingRecord>(d, QString("none")), std::nullopt);
        EXPECT_EQ(d.fetchAll<SegmentRecord>(records::selectSQL<SegmentRecord>() + " WHERE meeting_id = ?",
                                            QString("M")),
                  std::vector<SegmentRecord>{s});
    });
}

TEST_F(Records, DatesAreStoredToTheMillisecond) {
    MeetingRecord m = meeting("M");
    // QDateTime holds milliseconds; a value made from finer seconds keeps only three digits.
    m.startedAt = dates::fromSecondsSince1970(1741079730.2506789);
    write([&](Database& d) { records::insert(d, m); });
    EXPECT_EQ(read([](Database& d) { return *d.fetchOne<std::string>("SELECT started_at FROM meetings"); }),
              "2025-03-04 09:15:30.250");
    // A stored text with more digits reads back cut to milliseconds.
    write([](Database& d) { d.execute("UPDATE meetings SET ended_at = '2025-03-04 09:15:30.123999'"); });
    EXPECT_EQ(read([](Database& d) { return records::fetchByKey<MeetingRecord>(d, QString("M"))->endedAt; }),
              at("2025-03-04 09:15:30.123"));
}

TEST_F(Records, MeetingRecordLeavesItsUncoveredColumnsAlone) {
    write([](Database& d) { records::insert(d, meeting("M")); });
    EXPECT_EQ(read([](Database& d) {
                  return *d.fetchOne<std::string>(
                      "SELECT mode || title_pending || call_app_pending || ifnull(organization_id, 'null') FROM meetings");
              }),
              "local00null");
    write([](Database& d) { d.execute("UPDATE meetings SET mode = 'cloud', organization_id = 'org', call_app = 'zoom_app'"); });
    MeetingRecord changed = meeting("M");
    changed.title = "Renamed";
    EXPECT_TRUE(write([&](Database& d) { return records::update(d, changed); }));
    EXPECT_EQ(read([](Database& d) {
                  return *d.fetchOne<std::string>("SELECT title || mode || organization_id || call_app FROM meetings");
              }),
              "Renamedcloudorgzoom_app");
    EXPECT_FALSE(write([&](Database& d) { return records::update(d, meeting("other")); }));
}

TEST_F(Records, InsertOfAnExistingKeyFailsAndUpsertReplaces) {
    write([](Database& d) {
        records::insert(d, meeting("M"));
        records::insert(d, SpeakerRecord{"M", "s1", "Speaker 1", std::nullopt});
    });
    try {
        write([](Database& d) { records::insert(d, SpeakerRecord{"M", "s1", "Ana", std::nullopt}); });
        ADD_FAILURE() << "second insert with the same key";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT);
    }
    write([](Database& d) { records::upsert(d, SpeakerRecord{"M", "s1", "Ana", QString("p")}); });
    write([](Database& d) {
        records::insert(d, NoteRecord{"M", "o", {}, "m", false, QDateTime::currentDateTimeUtc(), {}, {}, {}, {}, {}, {}, {}});
        records::insert(d, NoteItemRecord{"I", "M", "risk", "r", {}, {}, 0, {}, {}});
        records::upsert(d, NoteEvidenceRecord{"I", "S"});
        records::upsert(d, NoteEvidenceRecord{"I", "S"});
    });
    EXPECT_EQ(read([](Database& d) { return d.fetchAll<SpeakerRecord>(records::selectSQL<SpeakerRecord>()); }),
              (std::vector<SpeakerRecord>{{"M", "s1", "Ana", QString("p")}}));
    EXPECT_TRUE(write([](Database& d) { return records::remove(d, SpeakerRecord{"M", "s1", "", {}}); }));
    EXPECT_FALSE(write([](Database& d) { return records::remove(d, SpeakerRecord{"M", "s1", "", {}}); }));
}

TEST_F(Records, RowsThatDoNotFitFailTheFetch) {
    write([](Database& d) { records::insert(d, meeting("M")); });
    write([](Database& d) { d.execute("UPDATE meetings SET started_at = 'yesterday'"); });
    EXPECT_THROW(read([](Database& d) { return records::fetchByKey<MeetingRecord>(d, QString("M")); }),
                 RowDecodingError);
    // A missing column fails too.
    write([](Database& d) { records::insert(d, SpeakerRecord{"M", "s1", "Ana", std::nullopt}); });
    EXPECT_THROW(read([](Database& d) { return d.fetchAll<SpeakerRecord>("SELECT meeting_id, name FROM meeting_speakers"); }),
                 RowDecodingError);
}

TEST(RecordConversions, SegmentsLoseEditMarksAndReadBackTolerantly) {
    TranscriptSegment s;
    s.id = QUuid::fromString(QStringLiteral("8f1c3a5e-1111-4222-8333-944455556666"));
    s.start = 1;
    s.end = 2;
    s.text = "Hi";
    s.channel = AudioChannel::room;
    s.speaker = SpeakerID{"s2"};
    s.language = "en";
    s.confidence = 0.9;
    s.originalText = "Hey";
    s.editedAt = QDateTime::currentDateTimeUtc();
    s.speakerCorrectedAt = QDateTime::currentDateTimeUtc();
    const SegmentRecord r = segmentRecord(s, "M");
    EXPECT_EQ(r.id, "8F1C3A5E-1111-4222-8333-944455556666");
    EXPECT_EQ(r.channel, "room");
    EXPECT_EQ(r.speakerClientId, "s2");
    EXPECT_FALSE(r.originalText || r.editedAt || r.speakerCorrectedAt);
    const TranscriptSegment back = transcriptSegment(r);
    EXPECT_EQ(back.id, s.id);
    EXPECT_EQ(back.speaker, s.speaker);
    EXPECT_FALSE(back.originalText || back.editedAt || back.speakerCorrectedAt);
    EXPECT_TRUE(segmentRecordKeepingEdits(s, "M").originalText);

    struct Case {
        const char* stored;
        AudioChannel channel;
    };
    for (const Case& c : {Case{"microphone", AudioChannel::microphone}, Case{"room", AudioChannel::room},
                          Case{"system", AudioChannel::system}, Case{"System", AudioChannel::system},
                          Case{"ROOM", AudioChannel::system}, Case{"", AudioChannel::system}}) {
        SegmentRecord row = r;
        row.channel = c.stored;
        EXPECT_EQ(transcriptSegment(row).channel, c.channel) << c.stored;
    }
    SegmentRecord lowercase = r;
    lowercase.id = "8f1c3a5e-1111-4222-8333-944455556666";
    EXPECT_EQ(transcriptSegment(lowercase).id, s.id);
    SegmentRecord junk = r;
    junk.id = "not a uuid";
    const QUuid first = transcriptSegment(junk).id;
    EXPECT_FALSE(first.isNull());
    EXPECT_NE(transcriptSegment(junk).id, first);
}

TEST(RecordConversions, Speakers) {
    const MeetingSpeaker speaker{"s1", "Ana", QString("p")};
    const SpeakerRecord r = speakerRecord(speaker, "M");
    EXPECT_EQ(r, (SpeakerRecord{"M", "s1", "Ana", QString("p")}));
    EXPECT_EQ(meetingSpeaker(r), speaker);
}
