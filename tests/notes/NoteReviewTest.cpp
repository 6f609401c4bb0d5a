// Note review on a temporary database against the fake service: what each edit stores and sends,
// its no-change tests, the not-synced messages, and local meetings that never reach the service.
#include "notes/review/NoteReview.h"

#include "core/Ids.h"
#include "fakes/NoteRoutes.h"
#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::test;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;
using notes::review::NoteReview;
using Kind = MeetingNote::Kind;

namespace velto {
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
}  // namespace velto

namespace {

MeetingNote::Item item(const char* id, Kind kind, const char* text) {
    MeetingNote::Item i;
    i.id = QString::fromUtf8(id);
    i.kind = kind;
    i.text = QString::fromUtf8(text);
    return i;
}

class NoteReviewTest : public LibraryTest {
protected:
    FakeServiceClient fake;
    std::unique_ptr<NoteReview> review;
    MeetingNote note;

    void SetUp() override {
        ASSERT_TRUE(fake.listening());
        fakes::installNoteRoutes(fake.service);
        fake.signIn();
        library->setOwnerId(QStringLiteral("u1"));
        review = std::make_unique<NoteReview>(*library, *fake.client);
        note.overview = QStringLiteral("The budget is on track");
        note.modelId = QStringLiteral("m");
        note.generatedAt = QDateTime::fromMSecsSinceEpoch(1741079700000, Qt::UTC);
        auto action = item("i2", Kind::actionItem, "Dana sends the numbers");
        action.ownerName = QStringLiteral("Dana");
        action.dueAt = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
        note.items = {item("i1", Kind::keyPoint, "Budget"), action};
    }

    // A completed meeting with the note stored; "cloud" with a remote id is on the service too.
    StoredMeeting stored(const char* mode = "cloud", std::optional<QString> remoteId = QStringLiteral("rm1"),
                         std::optional<MeetingNote> withNote = std::nullopt) {
        StoredMeeting m = meeting();
        complete(m);
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET mode = ?, remote_id = ? WHERE id = ?", QString(mode), remoteId, ids::upper(m.id));
        });
        const MeetingNote n = withNote.value_or(note);
        library->storeNote(n, m.id, false);
        if (remoteId && std::string(mode) == "cloud") fake.service.state["notes"][remoteId->toStdString()] = serviceNote(n);
        return *library->storedMeeting(m.id);
    }
    static json serviceNote(const MeetingNote& n) {
        json items = json::array();
        for (const auto& i : n.items)
            items.push_back({{"id", i.id.toStdString()}, {"kind", rawText(i.kind).toStdString()},
                             {"text", i.text.toStdString()}, {"evidence", json::array()}});
        return {{"overview", n.overview.toStdString()}, {"model_id", "m"}, {"generated_at", "2025-03-04T10:00:00Z"},
                {"items", items}};
    }

    MeetingNote storedNote(const StoredMeeting& m) { return *library->note(m.id); }
    const MeetingNote::Item* storedItem(const StoredMeeting& m, const QString& id) {
        static MeetingNote held;
        held = storedNote(m);
        for (const auto& i : held.items)
            if (i.id == id) return &i;
        return nullptr;
    }
    QList<HttpRequest> sent(const QByteArray& method, const QString& path) {
        QList<HttpRequest> out;
        for (const auto& r : fake.service.http().requests())
            if (r.method == method && r.path.endsWith(path)) out << r;
        return out;
    }
    int meetingRequests() {
        int n = 0;
        for (const auto& r : fake.service.http().requests()) n += r.path.contains(QStringLiteral("/meetings/"));
        return n;
    }
    void fails(const QByteArray& method, const QString& path) {
        fake.service.http().script(method, fake.service.v1(path), HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Down")), -1);
    }
    template <class T>
    T run(QCoro::Task<T> task) {
        return QCoro::waitFor(std::move(task));
    }
    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
};

TEST_F(NoteReviewTest, OverviewOfSpacesOrEqualAfterTrimmingChangesNothingAndKeepsTheFailure) {
    const auto m = stored();
    fails("PATCH", QStringLiteral("meetings/rm1/note"));
    run(review->saveOverview(QStringLiteral("New words"), note, m));
    const QString failure = review->failureText();
    ASSERT_FALSE(failure.isEmpty());
    EXPECT_TRUE(failure.contains(QStringLiteral("Down")));
    EXPECT_EQ(storedNote(m).overview, QStringLiteral("New words"));  // the local change stays

    note.overview = QStringLiteral("New words");
    QSignalSpy saving(review.get(), &NoteReview::savingChanged);
    for (const char* text : {"  \n\t ", "\n New words  "}) run(review->saveOverview(QString::fromUtf8(text), note, m));
    EXPECT_EQ(review->failureText(), failure);
    EXPECT_EQ(saving.count(), 0);
    EXPECT_EQ(sent("PATCH", QStringLiteral("meetings/rm1/note")).size(), 1);
}

TEST_F(NoteReviewTest, OverviewIsStoredTrimmedAndSent) {
    const auto m = stored();
    QSignalSpy saving(review.get(), &NoteReview::savingChanged);
    run(review->saveOverview(QStringLiteral("  Better words \n"), note, m));
    EXPECT_EQ(storedNote(m).overview, QStringLiteral("Better words"));
    EXPECT_TRUE(storedNote(m).editedAt.has_value());
    const auto patches = sent("PATCH", QStringLiteral("meetings/rm1/note"));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].json(), json({{"overview", "Better words"}}));
    EXPECT_EQ(saving.count(), 2);  // "overview", then none
    EXPECT_FALSE(review->hasFailure());
    EXPECT_TRUE(review->savingText().isEmpty());
}

TEST_F(NoteReviewTest, ReviewingTwiceKeepsTheFirstTimeAndCallsTheServiceBothTimes) {
    const auto m = stored();
    run(review->markReviewed(m));
    const auto first = storedNote(m).reviewedAt;
    ASSERT_TRUE(first.has_value());
    QTest::qWait(5);
    run(review->markReviewed(m));
    EXPECT_EQ(storedNote(m).reviewedAt, first);
    EXPECT_EQ(sent("POST", QStringLiteral("meetings/rm1/note/review")).size(), 2);

    fails("POST", QStringLiteral("meetings/rm1/note/review"));
    run(review->markReviewed(m));
    EXPECT_EQ(review->failureText(), strings::format("mac.notes.review.reviewed_not_synced", {QStringLiteral("Down")}));
}

TEST_F(NoteReviewTest, DueDateWithinTheSameDayChangesNothingTheNextDaySendsOnlyTheDate) {
    const auto m = stored();
    const auto action = note.items[1];
    run(review->setOwnerAndDue(action, QStringLiteral(" Dana "), action.dueAt->addSecs(3 * 3600), m));
    EXPECT_EQ(sent("PATCH", QStringLiteral("meetings/rm1/note/items/i2")).size(), 0);
    EXPECT_EQ(storedItem(m, "i2")->dueAt, action.dueAt);

    const QDateTime next = action.dueAt->addDays(1);
    run(review->setOwnerAndDue(action, QStringLiteral("Dana"), next, m));
    EXPECT_EQ(storedItem(m, "i2")->dueAt, next);
    EXPECT_EQ(storedItem(m, "i2")->ownerName, QStringLiteral("Dana"));
    const auto patches = sent("PATCH", QStringLiteral("meetings/rm1/note/items/i2"));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].json(), json({{"due_at", "2025-03-11"}}));
}

TEST_F(NoteReviewTest, ClearingAnOwnerSendsNullAndLeavesTheUnchangedDateOut) {
    const auto m = stored();
    const auto action = note.items[1];
    QSignalSpy saving(review.get(), &NoteReview::savingChanged);
    run(review->setOwnerAndDue(action, QStringLiteral("  \n"), action.dueAt, m));
    EXPECT_FALSE(storedItem(m, "i2")->ownerName.has_value());
    EXPECT_EQ(storedItem(m, "i2")->dueAt, action.dueAt);
    const auto patches = sent("PATCH", QStringLiteral("meetings/rm1/note/items/i2"));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].json(), json({{"owner_name", nullptr}}));
    ASSERT_EQ(saving.count(), 2);

    // A cleared due date with a new owner: both sent.
    run(review->setOwnerAndDue(*storedItem(m, "i2"), QStringLiteral("Me"), std::nullopt, m));
    EXPECT_EQ(sent("PATCH", QStringLiteral("meetings/rm1/note/items/i2")).back().json(),
              json({{"owner_name", "Me"}, {"due_at", nullptr}}));
}

TEST_F(NoteReviewTest, RewordAndRemoveStoreTrimmedAndSendWithTheirMessages) {
    const auto m = stored();
    run(review->rewordItem(note.items[0], QStringLiteral(" Budget "), m));  // the same after trimming
    EXPECT_EQ(sent("PATCH", QStringLiteral("meetings/rm1/note/items/i1")).size(), 0);
    run(review->rewordItem(note.items[0], QStringLiteral(" Budget holds\n"), m));
    EXPECT_EQ(storedItem(m, "i1")->text, QStringLiteral("Budget holds"));
    EXPECT_EQ(sent("PATCH", QStringLiteral("meetings/rm1/note/items/i1")).back().json(), json({{"text", "Budget holds"}}));

    fails("DELETE", QStringLiteral("meetings/rm1/note/items/i1"));
    run(review->deleteItem(note.items[0], m));
    EXPECT_EQ(storedItem(m, "i1"), nullptr);
    EXPECT_EQ(review->failureText(), strings::format("mac.notes.review.removed_not_synced", {QStringLiteral("Down")}));
}

TEST_F(NoteReviewTest, DecisionAddedWithOwnerAndDueStoresAndSendsNeither) {
    const auto m = stored();
    const bool storedLocally = run(review->addItem(Kind::decision, QStringLiteral(" Ship in May "), QStringLiteral("Dana"),
                                                   QDateTime::currentDateTime(), QStringLiteral("Plans"), m));
    EXPECT_TRUE(storedLocally);
    const auto posts = sent("POST", QStringLiteral("meetings/rm1/note/items"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].json(), json({{"kind", "decision"}, {"text", "Ship in May"}, {"section", "Plans"}}));
    // The service's answer replaces the stored note, its own id included.
    const auto after = storedNote(m);
    ASSERT_EQ(after.items.size(), 3u);
    EXPECT_TRUE(after.items[2].id.startsWith(QStringLiteral("itm_")));
    EXPECT_FALSE(after.items[2].ownerName.has_value());
    EXPECT_FALSE(after.items[2].dueAt.has_value());
    EXPECT_FALSE(review->hasFailure());
}

TEST_F(NoteReviewTest, FirstItemOfAnEmptyNoteGetsPositionZero) {
    MeetingNote empty = note;
    empty.items.clear();
    const auto m = stored("local", std::nullopt, empty);
    EXPECT_TRUE(run(review->addItem(Kind::actionItem, QStringLiteral("Call Ada"), QStringLiteral(" Ada "), std::nullopt,
                                    std::nullopt, m)));
    EXPECT_EQ(scalar("SELECT position FROM note_items WHERE meeting_id = '" + ids::upper(m.id).toStdString() + "'"), "0");
    EXPECT_EQ(storedNote(m).items.at(0).ownerName, QStringLiteral("Ada"));
}

TEST_F(NoteReviewTest, UnreachableServiceKeepsTheProvisionalItemWithTheAddedMessage) {
    const auto m = stored();
    fake.service.http().script("POST", fake.service.v1(QStringLiteral("meetings/rm1/note/items")), HttpResponse::dropped(), -1);
    EXPECT_TRUE(run(review->addItem(Kind::keyPoint, QStringLiteral("Mine"), std::nullopt, std::nullopt, std::nullopt, m)));
    const auto after = storedNote(m);
    ASSERT_EQ(after.items.size(), 3u);
    const QString id = after.items[2].id;
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(id, id.toUpper());
    EXPECT_TRUE(review->failureText().startsWith(strings::format("mac.notes.review.added_not_synced", {QString()})));
    EXPECT_TRUE(review->savingText().isEmpty());
}

TEST_F(NoteReviewTest, LocalMeetingEditsCallNoService) {
    for (const char* mode : {"local", "cloud"}) {
        // Local mode with a remote id, and a cloud meeting without one: neither has a service id.
        MeetingNote own = note;
        for (auto& i : own.items) i.id = QString::fromUtf8(mode) + i.id;
        const bool local = std::string(mode) == "local";
        const auto m = local ? stored("local", QStringLiteral("rm9"), own) : stored("cloud", std::nullopt, own);
        run(review->saveOverview(QStringLiteral("Changed"), own, m));
        run(review->markReviewed(m));
        run(review->rewordItem(own.items[0], QStringLiteral("Reworded"), m));
        run(review->setOwnerAndDue(own.items[1], std::nullopt, std::nullopt, m));
        EXPECT_TRUE(run(review->addItem(Kind::risk, QStringLiteral("Late"), std::nullopt, std::nullopt, std::nullopt, m)));
        run(review->deleteItem(own.items[0], m));
        EXPECT_EQ(storedNote(m).overview, QStringLiteral("Changed"));
        EXPECT_TRUE(storedNote(m).reviewedAt.has_value());
    }
    EXPECT_EQ(meetingRequests(), 0);
    EXPECT_FALSE(review->hasFailure());
}

TEST_F(NoteReviewTest, FailedLocalWriteReportsTheDatabaseAndSkipsTheService) {
    auto m = stored();
    m.id = ids::newUuid();  // no such meeting here
    EXPECT_FALSE(run(review->addItem(Kind::keyPoint, QStringLiteral("Lost?"), std::nullopt, std::nullopt, std::nullopt, m)));
    EXPECT_TRUE(review->hasFailure());
    EXPECT_TRUE(review->savingText().isEmpty());
    EXPECT_EQ(sent("POST", QStringLiteral("meetings/rm1/note/items")).size(), 0);
    EXPECT_FALSE(run(review->addItem(Kind::keyPoint, QStringLiteral(" \n"), std::nullopt, std::nullopt, std::nullopt, m)));
}

}  // namespace
