// The home page's model over a temporary library, the fake service and a fixed clock and locale:
// the reminder and greeting, the refresh each time the page is on top, the policy, the cards and
// their day sections, the topic restriction and opening a card.
#include "HomeFixture.h"

#include "core/Strings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::ui::home;
using nlohmann::json;

namespace {

class HomeModelTest : public test::HomeTest {
protected:
    QStringList titles(const HomeModel& m) {
        QStringList out;
        for (const auto& c : m.timelineCards()) out << c.displayTitle(QStringLiteral("?"));
        return out;
    }
    int serviceCount(const QByteArray& method, const char* path) {
        return fake.service.http().count(method, fake.service.v1(QString::fromUtf8(path)));
    }
};

TEST_F(HomeModelTest, TheReminderAndTheGreetingFollowTheAccountAndTheHour) {
    auto model = makeModel();
    EXPECT_FALSE(model->showsVerification());
    EXPECT_EQ(model->greetingText(), strings::format("common.greeting.named", {strings::text("common.greeting.morning"), "Ada"}));
    EXPECT_EQ(model->dateLine(), "WEDNESDAY, DECEMBER 16");

    account->user.emailVerifiedAt.reset();
    account->user.email.reset();
    model->accountChanged();
    EXPECT_TRUE(model->showsVerification());
    EXPECT_EQ(model->verificationAddress(), strings::text("mac.home.verification.your_email"));

    struct Case {
        QTime time;
        const char* key;
    };
    for (const Case& c : {Case{{11, 59}, "common.greeting.morning"}, Case{{12, 0}, "common.greeting.afternoon"},
                          Case{{17, 59}, "common.greeting.afternoon"}, Case{{18, 0}, "common.greeting.evening"},
                          Case{{0, 30}, "common.greeting.morning"}}) {
        now = QDateTime(QDate(2026, 12, 16), c.time, QTimeZone::utc());
        account.reset();  // signed out: the bare greeting
        EXPECT_EQ(model->greetingText(), strings::text(c.key)) << c.time.toString().toStdString();
        EXPECT_FALSE(model->showsVerification());
    }
}

TEST_F(HomeModelTest, ReturningFromAMeetingRefreshesEverythingAndOpeningOneRefreshesNothing) {
    fake.service.state["workspace_meetings"] = json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z")});
    auto model = makeModel();
    model->appear();
    ASSERT_TRUE(eventually([&] { return !model->refreshing(); }));
    EXPECT_EQ(upcomingRefreshes, 1);
    EXPECT_EQ(workspace.count(), 1);
    EXPECT_EQ(serviceCount("GET", "tags"), 1);

    router.openWorkspaceMeeting(QStringLiteral("w1"));  // a page on top: nothing runs
    QTest::qWait(50);
    EXPECT_EQ(upcomingRefreshes, 1);
    EXPECT_EQ(serviceCount("GET", "tags"), 1);

    router.goBack();
    ASSERT_TRUE(eventually([&] { return upcomingRefreshes == 2 && !model->refreshing(); }));
    EXPECT_EQ(serviceCount("GET", "tags"), 2);

    model->disappear();  // the page went: a change of the path starts nothing
    router.openWorkspaceMeeting(QStringLiteral("w1"));
    router.goBack();
    QTest::qWait(50);
    EXPECT_EQ(upcomingRefreshes, 2);
}

TEST_F(HomeModelTest, APolicyBlockingCloudMeetingsEmptiesTheWorkspaceListAndLoadsTopicsLocally) {
    fake.service.state["workspace_meetings"] = json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z")});
    fake.service.state["tags"] = json::array({{{"id", "t1"}, {"name", "Budget"}}});
    auto model = makeModel();
    finish(model->refreshHome());
    ASSERT_EQ(workspace.count(), 1);
    const StoredMeeting local = stored("Design", now.addSecs(-3600));
    library->addPersonTag(QStringLiteral("Hiring"), local.id);

    cloudAllowed = false;
    const int tagRequests = serviceCount("GET", "tags");
    finish(model->refreshHome());
    EXPECT_EQ(workspace.count(), 0);
    EXPECT_EQ(serviceCount("GET", "tags"), tagRequests);
    ASSERT_EQ(model->topicFilter()->topics().size(), 1u);
    EXPECT_EQ(model->topicFilter()->topics()[0].name, "Hiring");
    EXPECT_FALSE(model->topicFilter()->topics()[0].serverTagId.has_value());
}

TEST_F(HomeModelTest, CardsMergeBothSourcesNewestFirstWithOwnershipByUser) {
    fake.service.state["workspace_meetings"] = json::array({
        workspaceMeeting("w-mine", "Mine", "2026-12-16T08:00:00Z", "u1"),
        workspaceMeeting("w-other", "Theirs", "2026-12-15T08:00:00Z", "u2"),
        workspaceMeeting("w-local", "Service copy", "2026-12-14T08:00:00Z", "u1"),
    });
    finish(workspace.refresh(true));
    stored("Local copy", QDateTime(QDate(2026, 12, 14), QTime(8, 0), QTimeZone::utc()), QStringLiteral("w-local"));
    stored("Same time", QDateTime(QDate(2026, 12, 15), QTime(8, 0), QTimeZone::utc()));
    auto model = makeModel();
    ASSERT_TRUE(eventually([&] { return library->meetings().size() == 2; }));
    EXPECT_EQ(titles(*model), (QStringList{"Mine", "Same time", "Theirs", "Local copy"}));
    const auto& cards = model->timelineCards();
    EXPECT_EQ(cards[0].detail, strings::appText("mac.home.card.recorded_on_another_device"));
    EXPECT_NE(cards[2].detail, strings::appText("mac.home.card.recorded_on_another_device"));
    EXPECT_TRUE(cards[3].meetingId.has_value());  // the local meeting wins over its service copy

    account.reset();  // signed out: no card is the user's own
    model->accountChanged();
    EXPECT_NE(model->timelineCards()[0].detail, strings::appText("mac.home.card.recorded_on_another_device"));
}

TEST_F(HomeModelTest, DaySectionsAreNewestFirstAndLabelledByDistance) {
    stored("Today", now.addSecs(-600));
    stored("Yesterday", now.addDays(-1));
    stored("Earlier", QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc()));
    stored("Last year", QDateTime(QDate(2025, 11, 3), QTime(9, 0), QTimeZone::utc()));
    stored("Voice", now.addSecs(-1200), std::nullopt, MeetingKind::voiceNote);
    auto model = makeModel();
    ASSERT_TRUE(eventually([&] { return library->meetings().size() == 5; }));
    QStringList labels;
    for (const auto& s : model->daySections()) labels << model->dayLabel(s.day);
    EXPECT_EQ(labels, (QStringList{strings::text("mac.home.timeline.today"), strings::text("mac.home.timeline.yesterday"),
                                   "Wednesday, Mar 4", "Monday, Nov 3, 2025"}));
    EXPECT_EQ(model->daySections()[0].cards.size(), 2u);

    model->setConversationFilter(ui::kit::ConversationFilter::voiceNotes);
    ASSERT_EQ(model->daySections().size(), 1u);
    EXPECT_FALSE(model->filterEmpty());
    model->resetConversationFilter();
    EXPECT_EQ(model->daySections().size(), 4u);
}

TEST_F(HomeModelTest, ASelectedTopicShowsOnlyItsMeetingsWithoutLoadMore) {
    json page = json::array();
    for (int i = 0; i < 50; ++i)
        page.push_back(workspaceMeeting(("w" + std::to_string(i)).c_str(), "Paged", "2026-12-10T08:00:00Z"));
    json tagged = workspaceMeeting("w-topic", "About budget", "2026-12-12T08:00:00Z");
    tagged["tags"] = json::array({{{"id", "t1"}, {"name", "Budget"}, {"source", "person"}}});
    page.push_back(tagged);
    fake.service.state["workspace_meetings"] = page;
    fake.service.state["tags"] = json::array({{{"id", "t1"}, {"name", "Budget"}}});
    const StoredMeeting mine = stored("Budget sync", now.addSecs(-600));
    stored("Other", now.addSecs(-1200));
    library->addPersonTag(QStringLiteral("budget"), mine.id);
    auto model = makeModel();
    finish(model->refreshHome());
    ASSERT_TRUE(workspace.hasMore());
    EXPECT_TRUE(model->showsLoadMore());

    auto* topics = model->topicFilter();
    auto selecting = topics->select(topics->topics().front(), library.get());
    EXPECT_TRUE(topics->loading());  // the local meeting at once, the service's on its way
    EXPECT_EQ(titles(*model), (QStringList{"Budget sync"}));
    finish(std::move(selecting));
    EXPECT_EQ(titles(*model), (QStringList{"Budget sync", "About budget"}));
    EXPECT_FALSE(model->showsLoadMore());

    // Opening the service card found only through the topic remembers the topic's meetings first.
    workspace.setScope(QStringLiteral("u1"), QStringLiteral("o2"));
    ASSERT_TRUE(model->openCard(model->timelineCards()[1].rowKey()));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(workspace.extra().count(QStringLiteral("w-topic")));
    ASSERT_EQ(router.depth(), 1);
}

TEST_F(HomeModelTest, AnEmptyTopicNamesItsStateAndOpeningALocalCardRoutesToTheMeeting) {
    const StoredMeeting m = stored("Planning", now.addSecs(-600));
    auto model = makeModel();
    ASSERT_TRUE(eventually([&] { return library->meetings().size() == 1; }));
    auto* topics = model->topicFilter();
    finish(topics->select(Topic{"Legal", "legal", std::nullopt}, library.get()));
    EXPECT_FALSE(model->hasCards());
    EXPECT_EQ(model->emptyText(), strings::format("mac.home.timeline.topic_empty", {"Legal"}));
    finish(topics->select(std::nullopt, library.get()));

    EXPECT_TRUE(model->openCard(QStringLiteral("local:") + m.id.toString(QUuid::WithoutBraces).toUpper()));
    ASSERT_EQ(router.depth(), 1);
    EXPECT_EQ(router.path().front().meetingId, m.id);
    EXPECT_FALSE(model->openCard(QStringLiteral("local:nothing")));
}

TEST_F(HomeModelTest, SelectModeKeepsItsMarksUntilDone) {
    auto model = makeModel();
    QSignalSpy selecting(model.get(), &HomeModel::selectingChanged);
    model->toggleSelected(QStringLiteral("local:a"));  // not in select mode: nothing
    EXPECT_EQ(model->selectedCount(), 0);
    model->enterSelectMode();
    model->toggleSelected(QStringLiteral("local:a"));
    model->toggleSelected(QStringLiteral("local:b"));
    model->toggleSelected(QStringLiteral("local:b"));
    EXPECT_EQ(model->selectedCount(), 1);
    model->leaveSelectMode();
    EXPECT_FALSE(model->selecting());
    EXPECT_EQ(model->selectedCount(), 0);
    EXPECT_EQ(selecting.count(), 2);
}

TEST_F(HomeModelTest, RowsJoinParticipantsShowProcessingAndOnlyLocalTitlesAnimate) {
    fake.service.state["workspace_meetings"] = json::array({workspaceMeeting("w1", "Service", "2026-12-16T08:00:00Z")});
    finish(workspace.refresh(true));
    auto model = makeModel();
    QVariantList rows;
    for (const QVariant& e : model->entries())
        if (e.toMap().value("kind") == "row") rows << e;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front().toMap().value("time").toString(), QString::fromUtf8("8:00\u202FAM"));

    const auto change = std::make_optional(std::make_pair(QStringLiteral("Generated"), now));
    ui::meeting::MeetingCard local;
    local.meetingId = QUuid::createUuid();
    local.participantNames = {QStringLiteral("A"), QStringLiteral("B")};
    local.detail = QStringLiteral("We agreed");
    local.duration = QStringLiteral("5 min");
    QVariantMap row = HomeModel::rowEntry(local, QStringLiteral("9:00"), change);
    EXPECT_EQ(row.value("participants").toString(), "A & B");
    EXPECT_EQ(row.value("detail").toString(), "We agreed");
    EXPECT_EQ(row.value("duration").toString(), "5 min");
    EXPECT_EQ(row.value("changeTitle").toString(), "Generated");
    EXPECT_EQ(row.value("title").toString(), strings::text("mac.home.timeline.row.untitled"));

    local.state = ui::meeting::MeetingCard::State::processing;
    local.nothingTranscribed = true;
    row = HomeModel::rowEntry(local, QStringLiteral("9:00"), change);
    EXPECT_EQ(row.value("duration").toString(), strings::text("mac.home.timeline.row.processing"));
    EXPECT_EQ(row.value("detail").toString(), strings::text("mac.home.timeline.row.no_transcript"));

    ui::meeting::MeetingCard service = local;
    service.meetingId.reset();
    service.workspaceId = QStringLiteral("w1");
    row = HomeModel::rowEntry(service, QStringLiteral("9:00"), change);
    EXPECT_EQ(row.value("changeTitle").toString(), QString());
    EXPECT_FALSE(row.value("changeCreatedAt").isValid());
}

}  // namespace

// A meeting list still coming is neither empty nor failed, and says so until its answer.
TEST_F(HomeModelTest, AListStillComingIsNeitherEmptyNorFailed) {
    fake.service.state["workspace_meetings"] = json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z")});
    auto model = makeModel();
    EXPECT_FALSE(model->listLoading());
    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings")),
                               fakes::HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Something broke")).after(400));
    model->retryList();
    EXPECT_TRUE(model->listLoading());
    EXPECT_FALSE(model->hasCards());
    EXPECT_TRUE(model->listFailure().isEmpty());
    ASSERT_TRUE(eventually([&] { return !model->listFailure().isEmpty(); }));
    EXPECT_FALSE(model->listLoading()) << "failed, no longer loading";
    model->retryList();
    EXPECT_TRUE(model->listLoading()) << "a retry loads again";
    ASSERT_TRUE(eventually([&] { return model->hasCards(); }));
    EXPECT_FALSE(model->listLoading()) << "with cards, the timeline shows them";
}

// A meeting list that does not load is not an empty one: the timeline says it failed and offers
// Try again (the failure once in the log), cards it still has stay with the failure on the problem
// line, and the next good answer clears it.
TEST_F(HomeModelTest, AFailedMeetingListSaysSoAndTryAgainLoadsIt) {
    fake.service.state["workspace_meetings"] = json::array({workspaceMeeting("w1", "Roadmap", "2026-12-15T10:00:00Z")});
    const fakes::HttpResponse failures[] = {
        fakes::HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Something broke")),
        fakes::HttpResponse::text(200, "{\"data\": [", "application/json"),
        fakes::HttpResponse::text(200, "<html>Wi-Fi</html>", "text/html"),
        fakes::HttpResponse::endless("{\"data\":[", QByteArray(64 * 1024, ' ')),
    };
    auto model = makeModel();
    for (const auto& failure : failures) {
        fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings")), failure);
        finish(model->refreshHome());
        EXPECT_FALSE(model->hasCards());
        EXPECT_FALSE(model->listFailure().isEmpty()) << failure.body.left(20).toStdString();
        EXPECT_TRUE(model->listFailure().startsWith(strings::format("mac.home.timeline.load_failed", {QString()}).trimmed()));
        EXPECT_TRUE(model->problem().isEmpty());  // said once, in place of the empty timeline
    }
    model->retryList();
    ASSERT_TRUE(eventually([&] { return workspace.count() == 1; }));
    EXPECT_TRUE(model->listFailure().isEmpty());
    EXPECT_TRUE(model->hasCards());

    // Cards it still has stay, and the problem line says the list is not current.
    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings")),
                               fakes::HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Something broke")));
    finish(model->refreshHome());
    EXPECT_TRUE(model->hasCards());
    EXPECT_EQ(model->problem(), model->listFailure());
    EXPECT_FALSE(model->problem().isEmpty());
}
