// The pure folder rules: the undo offer's life, the folder of a calendar series, bulk filing plans,
// the offline row of a folder and the key of one calendar occurrence.
#include "folders/FolderRecord.h"
#include "folders/FollowUndo.h"
#include "folders/MeetingFolders.h"

#include "support/TaskWait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

using namespace velto;
using namespace velto::folders;
using accounts::model::PolicyFeature;
using api::Folder;

namespace {

// An expiry clock the test advances by hand: every wait ends when `fire` is emitted.
class ManualWait : public QObject {
    Q_OBJECT
public:
    FollowUndo::Wait wait() {
        return [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            durations.push_back(duration);
            co_await qCoro(this, &ManualWait::fired);
        };
    }
    void fire() {
        emit fired();
        QCoreApplication::processEvents();
    }
    std::vector<std::chrono::milliseconds> durations;
signals:
    void fired();
};

FollowUndo::Followed followed(const char* series) {
    return {QStringLiteral("f1"), QStringLiteral("Team"), QStringLiteral("Standup"), QString::fromUtf8(series), QUuid::createUuid()};
}

TEST(FollowUndo, AnOfferLivesItsWindowUnlessReplacedAndIsTakenOnce) {
    ManualWait clock;
    FollowUndo undo(clock.wait());
    QSignalSpy changes(&undo, &FollowUndo::currentChanged);
    const auto first = followed("s1");
    undo.show(first);
    const auto second = followed("s1");  // the same series again: another offer
    undo.show(second);
    EXPECT_EQ(clock.durations, (std::vector<std::chrono::milliseconds>{FollowUndo::window, FollowUndo::window}));
    EXPECT_EQ(FollowUndo::window, std::chrono::seconds(6));
    clock.fire();  // both waits end; only the second show's expiry may clear, and it does
    EXPECT_FALSE(undo.current());
    EXPECT_EQ(changes.count(), 3);

    undo.show(first);
    undo.show(first);  // equal value: no second notification
    EXPECT_EQ(changes.count(), 4);
    undo.dismiss();
    undo.dismiss();  // nothing left: silent
    EXPECT_EQ(changes.count(), 5);
    clock.fire();  // the dismissed offer's expiry changes nothing
    EXPECT_EQ(changes.count(), 5);

    int calls = 0;
    EXPECT_FALSE(test::waitOrThrow(undo.take([&](FollowUndo::Followed) -> QCoro::Task<void> { ++calls; co_return; })));
    EXPECT_EQ(calls, 0);
    undo.show(second);
    std::optional<FollowUndo::Followed> seen;
    auto taken = test::waitOrThrow(undo.take([&](FollowUndo::Followed f) -> QCoro::Task<void> {
        seen = f;
        EXPECT_FALSE(undo.current());  // gone before the action runs
        co_return;
    }));
    EXPECT_EQ(taken, second);
    EXPECT_EQ(seen, second);
}

TEST(FollowUndo, AFailingActionReachesTheCallerAndTheOfferStaysGone) {
    ManualWait clock;
    FollowUndo undo(clock.wait());
    undo.show(followed("s1"));
    EXPECT_THROW(test::waitOrThrow(undo.take([](FollowUndo::Followed) -> QCoro::Task<void> {
                     throw std::runtime_error("offline");
                     co_return;
                 })),
                 std::runtime_error);
    EXPECT_FALSE(undo.current());
}

TEST(FollowUndo, AReleasedModelIsLeftAloneByItsExpiry) {
    ManualWait clock;
    auto undo = std::make_unique<FollowUndo>(clock.wait());
    undo->show(followed("s1"));
    undo.reset();
    clock.fire();  // must not touch freed memory
    SUCCEED();
}

Folder folder(const char* id, std::vector<QString> uids, bool owner, bool canFile, bool archived = false) {
    Folder f;
    f.id = QString::fromUtf8(id);
    f.name = f.id;
    f.calendarUids = std::move(uids);
    f.isOwner = owner;
    f.canFile = canFile ? PolicyFeature::availableFeature() : api::fallbackFeature();
    if (archived) f.archivedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    return f;
}

TEST(MeetingFolders, TheSeriesGoesToAnActiveFilableFolderOwnedFirst) {
    const QString s = QStringLiteral("s");
    struct Case {
        const char* name;
        std::optional<QString> series;
        std::vector<Folder> folders;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"absent series", std::nullopt, {folder("a", {s}, true, true)}, std::nullopt},
        {"empty series, even listed", QString(), {folder("a", {QString()}, true, true)}, std::nullopt},
        {"archived or not filable never", s, {folder("a", {s}, true, true, true), folder("b", {s}, true, false)}, std::nullopt},
        {"second owned wins", s, {folder("a", {s}, false, true), folder("b", {s}, true, true)}, QStringLiteral("b")},
        {"none owned: first", s, {folder("a", {s}, false, true), folder("b", {s}, false, true)}, QStringLiteral("a")},
        {"other series", s, {folder("a", {QStringLiteral("t")}, true, true)}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = MeetingFolders::foldersForSeries(c.series, c.folders);
        EXPECT_EQ(got ? std::optional(got->id) : std::nullopt, c.expected) << c.name;
    }
}

using Item = BulkFiling::Item<QString>;
using Plan = BulkFiling::Plan<QString>;

PolicyFeature refused(const char* message) {
    PolicyFeature f;
    f.message = QString::fromUtf8(message);
    return f;
}

TEST(BulkFiling, PlansSortEveryMeetingInOrder) {
    Folder target = folder("F", {}, true, true);
    Folder closed = target;
    closed.canFile = refused("Folder closed");
    const std::vector<Item> items{
        {"voice", std::nullopt, std::nullopt, {}, true},                               // refused, no message
        {"voiceIn", std::nullopt, std::nullopt, {"F"}, true},                           // unchanged first
        {"local", std::nullopt, std::nullopt, {}, false},                               // local
        {"cloudUnknown", QStringLiteral("r1"), std::nullopt, {}, false},                // unknown: refused
        {"cloudNo", QStringLiteral("r2"), refused("Not yours"), {}, false},             // its message
        {"cloudOk", QStringLiteral("r3"), PolicyFeature::availableFeature(), {"G"}, false},
    };
    EXPECT_EQ(BulkFiling::plan(items, target),
              (Plan{{"local"}, {"r3"}, {{"voice", std::nullopt}, {"cloudUnknown", std::nullopt}, {"cloudNo", "Not yours"}}, {"voiceIn"}}));
    EXPECT_EQ(BulkFiling::plan(items, closed).refused.back(), (Plan::Refusal{"cloudOk", "Folder closed"}));
    EXPECT_EQ(BulkFiling::plan(items, closed).local, std::vector<QString>{"local"});
    const std::vector<Item> inFolder{{"a", std::nullopt, std::nullopt, {"F", "G"}, false},
                                     {"b", QStringLiteral("r"), PolicyFeature::availableFeature(), {"F"}, false},
                                     {"c", std::nullopt, std::nullopt, {"G"}, false}};
    EXPECT_EQ(BulkFiling::removalPlan(inFolder, "F"), (Plan{{"a"}, {"r"}, {}, {"c"}}));
    EXPECT_EQ(BulkFiling::allFolderIds(inFolder), (std::vector<QString>{"F", "G"}));
    EXPECT_TRUE(BulkFiling::plan<QString>({}, target).filesNothing());
    EXPECT_TRUE(BulkFiling::folderFeature<QString>({items[2]}, closed).available);
    EXPECT_EQ(BulkFiling::folderFeature<QString>(items, closed), closed.canFile);
    EXPECT_TRUE(items[3].needsFileCheck());
    EXPECT_FALSE(items[4].needsFileCheck());
}

TEST(FolderRecord, ARowKeepsTheListFieldsAndForgetsRightsAndActivity) {
    Folder f = folder("f1", {QStringLiteral("a"), QStringLiteral("b")}, false, true);
    f.ownerUserId = QStringLiteral("someone");
    f.ownerName = QStringLiteral("Lin");
    f.visibility = api::FolderVisibility::link;
    f.memberCount = 4;
    f.meetingCount = 9;
    f.joined = false;
    f.updatedAt = QDateTime::fromSecsSinceEpoch(100, Qt::UTC);
    const FolderRecord r = FolderRecord::fromFolder(f, QStringLiteral("u1"), QStringLiteral("o1"));
    EXPECT_EQ(r.calendarUids, QStringLiteral("[\"a\",\"b\"]"));
    EXPECT_EQ(r.ownerUserId, QStringLiteral("u1"));
    EXPECT_EQ(r.organizationId, QStringLiteral("o1"));
    const Folder back = r.toFolder();
    EXPECT_EQ(back.calendarUids, f.calendarUids);
    EXPECT_EQ(back.ownerName, f.ownerName);
    EXPECT_FALSE(back.ownerUserId);
    EXPECT_EQ(back.visibility, api::FolderVisibility::link);
    EXPECT_EQ(back.canFile.reason, QStringLiteral("unknown"));
    EXPECT_EQ(back.memberCount, 0);
    EXPECT_EQ(back.meetingCount, 0);
    EXPECT_TRUE(back.joined);
    EXPECT_EQ(FolderRecord::fromFolder(folder("e", {}, true, true), "u", "").calendarUids, QStringLiteral("[]"));
    for (const char* text : {"Organization", "", "secret"}) {
        FolderRecord odd = r;
        odd.visibility = QString::fromUtf8(text);
        odd.calendarUids = QStringLiteral("{\"not\": \"a list\"}");
        EXPECT_EQ(odd.toFolder().visibility, api::FolderVisibility::isPrivate) << text;
        EXPECT_TRUE(odd.toFolder().calendarUids.empty());
    }
}

TEST(FolderRecord, OccurrenceKeysTruncateTowardZero) {
    struct Case {
        std::optional<QString> uid;
        qint64 ms;
        std::optional<QString> key;
    };
    const std::vector<Case> cases{{QStringLiteral("U"), 90900, QStringLiteral("U|90")},
                                  {QStringLiteral("U"), -1500, QStringLiteral("U|-1")},
                                  {QString(), 1000, std::nullopt},
                                  {std::nullopt, 1000, std::nullopt}};
    for (const auto& c : cases) {
        detection::calendar::CalendarEvent e;
        e.iCalUID = c.uid;
        e.start = QDateTime::fromMSecsSinceEpoch(c.ms, Qt::UTC);
        EXPECT_EQ(occurrenceKey(e), c.key) << c.ms;
    }
}

}  // namespace

#include "FolderRulesTest.moc"
