// The topic filter over a temporary library and the fake service: the merged topics, the dropped
// selection, selecting with its states and problem, and late answers dropped.
#include "HomeFixture.h"

#include "core/Strings.h"
#include "support/TaskWait.h"
#include "ui/home/TopicFilter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::ui::home;
using nlohmann::json;
using fakes::HttpRequest;
using fakes::HttpResponse;

namespace {

class TopicFilterTest : public test::HomeTest {
protected:
    TopicFilter filter{fake.client.get()};
    QStringList names() const {
        QStringList out;
        for (const auto& t : filter.topics()) out << t.name + (t.serverTagId ? "@" + *t.serverTagId : QString());
        return out;
    }
    void tag(const char* name, int times) {
        for (int i = 0; i < times; ++i) library->addPersonTag(QString::fromUtf8(name), stored("m", now.addSecs(-60 * i)).id);
    }
};

TEST_F(TopicFilterTest, ServiceTagsComeFirstOncePerKeyThenTheLibrarysByUse) {
    fake.service.state["tags"] = json::array({
        {{"id", "t1"}, {"name", "Café Plans"}, {"meeting_count", 2}},
        {{"id", "t2"}, {"name", "cafe  plans"}},
        {{"id", "t3"}, {"name", "Empty"}, {"meeting_count", 0}},
        {{"id", "t4"}, {"name", "Uncounted"}},
    });
    tag("Empty", 1);
    tag("Hiring", 3);
    tag("CAFÉ PLANS", 1);
    finish(filter.load(library.get(), true));
    EXPECT_EQ(names(), (QStringList{"Café Plans@t1", "Uncounted@t4", "Hiring", "Empty"}));

    finish(filter.load(library.get(), false));
    EXPECT_EQ(names(), (QStringList{"Hiring", "CAFÉ PLANS", "Empty"}));
}

TEST_F(TopicFilterTest, SelectingShowsLocalIdsAtOnceThenTheServicesMeetingsOrItsProblem) {
    json tagged = workspaceMeeting("w1", "Budget review", "2026-12-12T08:00:00Z");
    tagged["tags"] = json::array({{{"id", "t1"}, {"name", "Budget"}, {"source", "person"}}});
    fake.service.state["workspace_meetings"] = json::array({tagged, workspaceMeeting("w2", "Other", "2026-12-11T08:00:00Z")});
    const StoredMeeting m = stored("Budget sync", now);
    library->addPersonTag(QStringLiteral("Budget"), m.id);
    const Topic budget{"Budget", "budget", QStringLiteral("t1")};

    auto selecting = filter.select(budget, library.get());
    EXPECT_TRUE(filter.loading());
    EXPECT_EQ(filter.local(), (std::set<QUuid>{m.id}));
    finish(std::move(selecting));
    EXPECT_FALSE(filter.loading());
    ASSERT_EQ(filter.workspace().size(), 1u);
    EXPECT_EQ(filter.workspace()[0].id, "w1");

    // Re-selecting the selected topic refreshes its lists without a change of the selection.
    QSignalSpy selected(&filter, &TopicFilter::selectedChanged);
    finish(filter.select(budget, library.get()));
    EXPECT_EQ(selected.count(), 0);

    fake.service.http().script("GET", fake.service.v1(QStringLiteral("meetings")),
                               [](const HttpRequest&) { return HttpResponse::error(503, "down", "Unavailable"); });
    finish(filter.select(budget, library.get()));
    EXPECT_TRUE(filter.workspace().empty());
    EXPECT_EQ(filter.local().size(), 1u);
    ASSERT_TRUE(filter.problem().has_value());
    EXPECT_TRUE(filter.problem()->startsWith(strings::format("mac.tags.filter.error", {"Budget", ""})));

    finish(filter.select(Topic{"Local", "local", std::nullopt}, library.get()));  // no request, no problem
    EXPECT_FALSE(filter.problem().has_value());
    EXPECT_FALSE(filter.loading());
    finish(filter.select(std::nullopt, library.get()));
    EXPECT_TRUE(filter.local().empty());
    EXPECT_FALSE(filter.hasSelection());
}

TEST_F(TopicFilterTest, ALoadWithoutTheSelectedKeyDropsTheSelectionWithItsLists) {
    const StoredMeeting m = stored("Budget sync", now);
    library->addPersonTag(QStringLiteral("Budget"), m.id);
    finish(filter.load(library.get(), false));
    finish(filter.select(filter.topics().front(), library.get()));
    ASSERT_TRUE(filter.hasSelection());
    finish(filter.load(library.get(), false));  // the key is still there: the selection stays
    EXPECT_TRUE(filter.hasSelection());
    library->removeTag(QStringLiteral("Budget"), m.id);
    finish(filter.load(library.get(), false));
    EXPECT_FALSE(filter.hasSelection());
    EXPECT_TRUE(filter.local().empty());
}

TEST_F(TopicFilterTest, ALateAnswerForAnEarlierTopicIsDropped) {
    json a = workspaceMeeting("wa", "About A", "2026-12-12T08:00:00Z");
    a["tags"] = json::array({{{"id", "ta"}, {"name", "A"}, {"source", "person"}}});
    json b = workspaceMeeting("wb", "About B", "2026-12-11T08:00:00Z");
    b["tags"] = json::array({{{"id", "tb"}, {"name", "B"}, {"source", "person"}}});
    fake.service.state["workspace_meetings"] = json::array({a, b});
    // The first answer is slow. The two requests travel on different connections, so the second
    // is asked only once the slow answer is the first one's.
    const QString meetings = fake.service.v1(QStringLiteral("meetings"));
    fake.service.http().script("GET", meetings, HttpResponse::data(json::array({a})).after(300));

    const int asked = fake.service.http().count("GET", meetings);
    auto first = filter.select(Topic{"A", "a", QStringLiteral("ta")}, library.get());
    ASSERT_TRUE(test::spinUntil([&] { return fake.service.http().count("GET", meetings) == asked + 1; }, 5000));
    auto second = filter.select(Topic{"B", "b", QStringLiteral("tb")}, library.get());
    finish(std::move(second));
    finish(std::move(first));
    EXPECT_EQ(filter.selected()->key, "b");
    ASSERT_EQ(filter.workspace().size(), 1u);
    EXPECT_EQ(filter.workspace()[0].id, "wb");
    EXPECT_FALSE(filter.loading());
}

}  // namespace
