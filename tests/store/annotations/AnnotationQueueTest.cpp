// The annotation upload queue against the fake service: the back-off and its attempt counts, the
// final errors by answer, positions in whole milliseconds, missing files, which rows a pass may
// send, the one-pass-at-a-time guard, and the lists the views read.
#include "store/annotations/AnnotationQueue.h"
#include "store/ScreenshotFiles.h"
#include "store/notebook/MeetingNotebooks.h"
#include "store/notebook/ServiceLibraryFixture.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace velto;
using namespace velto::core;
using namespace velto::test;
using store::annotations::AnnotationQueue;
using store::annotations::AnnotationUploadError;
using json = nlohmann::json;

namespace {

const char* kNotes = "meetings/{id}/annotations/notes";
const char* kShots = "meetings/{id}/annotations/screenshots";

class AnnotationTest : public ServiceLibraryTest {
protected:
    AnnotationTest() {
        notebooks.setClock(&clock);
        queue.setClock(&clock);
        store::screenshotfiles::setRoot(temp.file("Velto"));
    }
    ~AnnotationTest() override { store::screenshotfiles::setRoot({}); }
    // Where a screenshot of the meeting folder "Meeting" is written.
    QString shotPath(const QString& name) { return temp.file("Velto/Meeting/" + name); }

    QString addNote(const QUuid& meeting, double at, std::optional<QString> text = QStringLiteral("Ask about the budget")) {
        const QString id = ids::newUpper();
        write([&](store::Database& d) {
            d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, text, created_at) VALUES (?, ?, 'note', ?, ?, ?)",
                      id, ids::upper(meeting), at, text, clock.now().addMSecs(++created_));
        });
        return id;
    }
    QString addScreenshot(const QUuid& meeting, double at, const QByteArray& png = "PNGDATA", const char* name = "shot-1.png") {
        const QString path = shotPath(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();
        const QUuid id = ids::newUuid();
        write([&](store::Database& d) {
            AnnotationQueue::insertScreenshot(d, {id, at, QUrl::fromLocalFile(path), clock.now().addMSecs(++created_)}, meeting);
        });
        return ids::upper(id);
    }
    std::string column(const QString& annotation, const char* name) {
        return scalar(std::string("SELECT ") + name + " FROM meeting_annotations WHERE id = '" + annotation.toStdString() + "'");
    }
    std::string at(const QDateTime& time) { return dates::formatDatabaseDate(time); }
    void pass(std::optional<QUuid> meeting = std::nullopt, bool ignoreRetryTimes = false) {
        run(queue.uploadPendingAnnotations(meeting, ignoreRetryTimes));
    }
    void answer(const char* route, HttpResponse response, int times = -1) {
        fake.http().clearScripts();
        fake.http().script("POST", fake.v1(QString::fromLatin1(route)), std::move(response), times);
    }

    store::notebook::MeetingNotebooks notebooks{*library, client};
    AnnotationQueue queue{*library, client, &notebooks};
    int created_ = 0;
};

TEST_F(AnnotationTest, FailuresWaitLongerEachTimeAndNeverBecomeFinal) {
    LogCapture log;
    const QUuid meeting = addMeeting();
    const QString note = addNote(meeting, 5);
    answer(kNotes, HttpResponse::dropped());

    const int delays[] = {60, 300, 900, 3600, 3600, 3600};
    for (int attempt = 1; attempt <= 6; ++attempt) {
        const QDateTime failedAt = clock.now();
        pass();
        EXPECT_EQ(column(note, "upload_attempts"), std::to_string(attempt));
        EXPECT_EQ(column(note, "next_upload_at"), at(failedAt.addSecs(delays[attempt - 1]))) << attempt;
        EXPECT_EQ(column(note, "upload_error"), "NULL");

        // Not due yet: a pass that respects retry times leaves it alone, until the time comes.
        const int sentBefore = sent("POST", kNotes).size();
        clock.advance(std::chrono::seconds(delays[attempt - 1] - 1));
        pass();
        EXPECT_EQ(sent("POST", kNotes).size(), sentBefore);
        clock.advance(std::chrono::seconds(1));
    }
    EXPECT_TRUE(log.contains("Velto note upload failed (attempt 3), retrying: ")) << log.all().toStdString();
    EXPECT_TRUE(log.anyContains("Velto note upload failed (attempt 1), retrying: " + api::APIError::offline().localizedDescription(),
                                "default"));

    // A pass that ignores retry times sends a waiting row at once.
    fake.http().clearScripts();
    const int sentBefore = sent("POST", kNotes).size();
    pass(std::nullopt, true);
    EXPECT_EQ(sent("POST", kNotes).size(), sentBefore + 1);
    EXPECT_NE(column(note, "uploaded_at"), "NULL");
}

TEST_F(AnnotationTest, AnswersDecideBetweenFinalErrorsAndRetries) {
    struct Case {
        HttpResponse response;
        const char* stored;  // nullptr: retried
    };
    const Case cases[] = {
        {HttpResponse::error(404, "not_found", "No meeting"), "meeting_deleted"},
        {HttpResponse::error(403, "forbidden", "No"), "refused"},
        {HttpResponse::error(400, "bad", "Bad"), "refused"},
        {HttpResponse::error(413, "too_large", "Too large"), "refused"},
        {HttpResponse::error(415, "type", "Bad type"), "refused"},
        {HttpResponse::error(422, "invalid", "Invalid"), "refused"},
        {HttpResponse::error(409, "conflict", "Again"), nullptr},
        {HttpResponse::error(429, "slow_down", "Later"), nullptr},
        {HttpResponse::error(500, "boom", "Broken"), nullptr},
        {HttpResponse::error(502, "gateway", "Down"), nullptr},
        {HttpResponse::error(401, "unauthorized", "Who"), nullptr},
        {HttpResponse::error(403, "sso_required", "Sign in with your company"), nullptr},  // not an APIError
        {HttpResponse::dropped(), nullptr},
    };
    const QUuid meeting = addMeeting();
    for (const auto& c : cases) {
        const QString note = addNote(meeting, 1);
        answer(kNotes, c.response);
        pass(meeting, true);
        const std::string label = std::to_string(c.response.status) + " " + c.response.body.toStdString();
        if (c.stored) {
            EXPECT_EQ(column(note, "upload_error"), c.stored) << label;
            EXPECT_EQ(column(note, "upload_attempts"), "0") << label;
        } else {
            EXPECT_EQ(column(note, "upload_error"), "NULL") << label;
            EXPECT_EQ(column(note, "upload_attempts"), "1") << label;
        }
        // Settle the row either way so the next case sees only its own.
        write([&](store::Database& d) { d.execute("UPDATE meeting_annotations SET upload_error = 'done' WHERE id = ?", note); });
    }
    // A final error is never tried again.
    fake.http().clearScripts();
    fake.http().clearRequests();
    pass(meeting, true);
    EXPECT_TRUE(sent("POST", kNotes).isEmpty());
}

TEST_F(AnnotationTest, PositionsAreWholeMillisecondsHalvesAwayFromZero) {
    const QUuid meeting = addMeeting("cloud", QStringLiteral("r-9"));
    addNote(meeting, 12.3456, QStringLiteral("first"));
    addNote(meeting, 1.0005, QStringLiteral("second"));
    const QString shot = addScreenshot(meeting, 2.0005, "\x89PNG-bytes", "capture 7.png");
    pass();

    const auto notes = sent("POST", kNotes);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].json()["at_ms"], 12346);
    EXPECT_EQ(notes[0].json()["text"], "first");
    EXPECT_EQ(notes[1].json()["at_ms"], 1001);
    EXPECT_TRUE(notes[0].path.endsWith("/meetings/r-9/annotations/notes"));

    const auto shots = sent("POST", kShots);
    ASSERT_EQ(shots.size(), 1);
    const QByteArray body = shots[0].body;
    EXPECT_TRUE(body.contains("name=\"client_id\"\r\n\r\n" + shot.toUtf8() + "\r\n"));
    EXPECT_TRUE(body.contains("name=\"at_ms\"\r\n\r\n2001\r\n"));  // 2000.5000000000002 rounds up too
    EXPECT_TRUE(body.contains("filename=\"capture 7.png\""));
    EXPECT_TRUE(body.contains("\r\n\r\n\x89PNG-bytes\r\n--"));
    EXPECT_EQ(column(shot, "uploaded_at"), at(clock.now()));

    // Uploaded rows are not sent again.
    pass(std::nullopt, true);
    EXPECT_EQ(sent("POST", kNotes).size() + sent("POST", kShots).size(), 3);
}

TEST_F(AnnotationTest, AMissingScreenshotFileIsFinalWithoutARequest) {
    const QUuid meeting = addMeeting();
    const QString shot = addScreenshot(meeting, 3);
    ASSERT_TRUE(QFile::remove(shotPath("shot-1.png")));
    pass();
    EXPECT_EQ(column(shot, "upload_error"), "file_missing");
    EXPECT_TRUE(sent("POST", kShots).isEmpty());
    pass(std::nullopt, true);
    EXPECT_TRUE(sent("POST", kShots).isEmpty());
    EXPECT_EQ(queue.screenshots(meeting).at(0).uploadError, AnnotationUploadError::fileMissing);
}

TEST_F(AnnotationTest, AStoredPathOutsideTheScreenshotsFolderIsNeverOpened) {
    const QUuid meeting = addMeeting();
    const QString secret = temp.file("secret.png");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SECRET");
    }
    QDir().mkpath(shotPath(""));
    ASSERT_TRUE(QFile::link(secret, shotPath("link.png")));
    QDir().mkpath(temp.file("Velto/A/B"));
    for (const char* loose : {"Velto/top.png", "Velto/A/B/deep.png"}) {
        QFile file(temp.file(loose));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SECRET");
    }
    const std::vector<QString> refused{
        secret,                                        // elsewhere
        QUrl::fromLocalFile(secret).toString(),        // elsewhere, as a URL
        shotPath("../../secret.png"),                  // out by ".."
        temp.file("Velto/top.png"),                    // not in a meeting folder
        temp.file("Velto/A/B/deep.png"),               // deeper than one
        QStringLiteral("Velto/Meeting/relative.png"),  // relative
        shotPath("link.png"),                          // a link that leads out
    };
    std::vector<QString> rows;
    for (const auto& stored : refused) {
        const QString id = ids::newUpper();
        write([&](store::Database& d) {
            d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, file_path, created_at) "
                      "VALUES (?, ?, 'screenshot', 1, ?, ?)",
                      id, ids::upper(meeting), stored, clock.now().addMSecs(++created_));
        });
        rows.push_back(id);
    }
    LogCapture logs;
    pass();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(column(rows[i], "upload_error"), "file_missing") << refused[i].toStdString();
    EXPECT_TRUE(sent("POST", kShots).isEmpty());
    EXPECT_TRUE(logs.contains(QStringLiteral("outside the screenshots folder")));
    EXPECT_TRUE(QFileInfo::exists(secret));
}

TEST_F(AnnotationTest, OnlyTheOwnersCloudMeetingsInScopeAreSent) {
    const QUuid mine = addMeeting("cloud", QStringLiteral("r-mine"));
    const QUuid other = addMeeting("cloud", QStringLiteral("r-other"));
    const QUuid local = addMeeting("local", QStringLiteral("r-local"));
    const QUuid noRemote = addMeeting("cloud", std::nullopt);
    const QUuid otherOwner = addMeeting("cloud", QStringLiteral("r-owner"), QStringLiteral("user-2"));
    const QUuid otherOrg = addMeeting("cloud", QStringLiteral("r-org-b"), std::nullopt, QStringLiteral("org-b"));
    const QUuid thisOrg = addMeeting("cloud", QStringLiteral("r-org-a"), std::nullopt, QStringLiteral("org-a"));
    for (const QUuid& m : {mine, other, local, noRemote, otherOwner, otherOrg, thisOrg}) addNote(m, 1);
    auto sentTo = [&] {
        std::set<QString> out;
        for (const auto& r : sent("POST", kNotes)) out.insert(r.path.section('/', -3, -3));
        return out;
    };

    pass(mine);  // a pass for one meeting touches no other
    EXPECT_EQ(sentTo(), (std::set<QString>{"r-mine"}));

    library->setSyncEnabled(false);
    pass();
    library->setSyncEnabled(true);
    library->setOwnerId(std::nullopt);
    pass();
    EXPECT_EQ(sentTo(), (std::set<QString>{"r-mine"}));
    EXPECT_FALSE(queue.drainingScreenshots());

    library->setOwnerId(owner);
    library->setOrganizationId(QStringLiteral("org-a"));
    pass();
    EXPECT_EQ(sentTo(), (std::set<QString>{"r-mine", "r-other", "r-org-a"}));
    library->setOrganizationId(std::nullopt);
    pass();
    EXPECT_EQ(sentTo(), (std::set<QString>{"r-mine", "r-other", "r-org-a", "r-org-b"}));
}

TEST_F(AnnotationTest, ASecondPassOnlyPushesNotebooksWhileOneRuns) {
    const QUuid meeting = addMeeting("cloud", QStringLiteral("r-1"));
    addNote(meeting, 1, QStringLiteral("a"));
    addNote(meeting, 2, QStringLiteral("b"));
    fake.http().script("POST", fake.v1(kNotes),
                       [&](const HttpRequest& request) { return fake.http().routeAnswer(request).after(150); }, -1);
    std::vector<bool> flags;
    QObject::connect(&queue, &AnnotationQueue::drainingScreenshotsChanged, [&] { flags.push_back(queue.drainingScreenshots()); });

    auto first = queue.uploadPendingAnnotations();
    ASSERT_TRUE(pumpUntil([&] { return sent("POST", kNotes).size() == 1; }));
    EXPECT_TRUE(queue.drainingScreenshots());
    run(notebooks.finalizeNotebook("Notebook text", meeting));
    run(queue.uploadPendingAnnotations(std::nullopt, true));  // returns after its notebook push
    EXPECT_EQ(sent("PUT", "meetings/{id}/notebook").size(), 1);
    run(std::move(first));

    EXPECT_EQ(sent("POST", kNotes).size(), 2);  // each row once
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

TEST_F(AnnotationTest, TheLibraryRunsTheQueueAmongItsPasses) {
    const QUuid meeting = addMeeting();
    const QString note = addNote(meeting, 1);
    queue.installAsLibraryPass();
    run(library->runUploadPasses());
    EXPECT_EQ(sent("POST", kNotes).size(), 1);
    EXPECT_NE(column(note, "uploaded_at"), "NULL");
}

TEST_F(AnnotationTest, AttachingGivesTheLibraryOneQueueThatLivesWithIt) {
    AnnotationQueue& attached = AnnotationQueue::attach(*library, client);
    EXPECT_EQ(&AnnotationQueue::attach(*library, client), &attached);
    EXPECT_EQ(AnnotationQueue::of(*library), &attached);
    ASSERT_TRUE(attached.notebooks());
    attached.setClock(&clock);
    attached.notebooks()->setClock(&clock);

    const QUuid meeting = addMeeting();
    addNote(meeting, 1);
    run(attached.notebooks()->finalizeNotebook("Notes", meeting));
    run(library->runUploadPasses());
    EXPECT_EQ(sent("POST", kNotes).size(), 1);
    EXPECT_EQ(sent("PUT", "meetings/{id}/notebook").size(), 1);

    QPointer<AnnotationQueue> alive(&attached);
    library.reset();
    EXPECT_FALSE(alive);
}

TEST_F(AnnotationTest, ListsForTheViews) {
    const QUuid meeting = addMeeting("cloud");
    const QString late = addScreenshot(meeting, 30, "b", "late.png");
    const QString early = addScreenshot(meeting, 10, "a", "early.png");
    write([&](store::Database& d) {
        d.execute("UPDATE meeting_annotations SET upload_error = 'something else' WHERE id = ?", early);
        d.execute("UPDATE meeting_annotations SET upload_error = 'refused', uploaded_at = created_at WHERE id = ?", late);
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, created_at) VALUES (?, ?, 'screenshot', 5, ?)",
                  ids::newUpper(), ids::upper(meeting), clock.now());  // no path: left out
        d.execute("INSERT INTO meeting_annotations (id, meeting_id, kind, at_seconds, file_path, created_at) VALUES ('not-a-uuid', ?, 'screenshot', 6, '/x.png', ?)",
                  ids::upper(meeting), clock.now());
    });
    const auto shots = queue.screenshots(meeting);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(ids::upper(shots[0].id), early);
    EXPECT_EQ(shots[0].at, 10);
    EXPECT_EQ(shots[0].fileURL, QUrl::fromLocalFile(shotPath("early.png")));
    EXPECT_TRUE(shots[0].belongsToCloudMeeting);
    EXPECT_FALSE(shots[0].uploadError);  // an unknown text reads as no error
    EXPECT_FALSE(shots[0].uploadedAt);
    EXPECT_EQ(shots[1].uploadError, AnnotationUploadError::refused);
    EXPECT_TRUE(shots[1].uploadedAt);

    const QUuid local = addMeeting("local");
    const QString second = addNote(local, 8, QStringLiteral("second"));
    const QString first = addNote(local, 8, QStringLiteral("first"));
    write([&](store::Database& d) {
        // Same position: the earlier note first.
        d.execute("UPDATE meeting_annotations SET created_at = ? WHERE id = ?", clock.now().addSecs(-60), first);
    });
    addNote(local, 9, std::nullopt);  // no text: left out
    const auto notes = read([&](store::Database& d) { return AnnotationQueue::personalNotes(d, local); });
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].text, "first");
    EXPECT_EQ(ids::upper(notes[1].id), second);
    EXPECT_FALSE(notes[0].belongsToCloudMeeting);

    write([](store::Database& d) { d.execute("DROP TABLE meeting_annotations"); });
    EXPECT_TRUE(queue.screenshots(meeting).empty());
    EXPECT_THROW(read([&](store::Database& d) { return AnnotationQueue::personalNotes(d, local); }), store::DatabaseError);
}

}  // namespace
