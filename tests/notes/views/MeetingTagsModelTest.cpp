// The tags row's model: local meetings over a temporary library, cloud meetings over the fake
// service, removal windows on a fake clock.
#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"
#include "notes/views/MeetingTagsModel.h"
#include "notes/views/ScriptedTagNoteWriter.h"

#include <QSignalSpy>
#include <QTest>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::notes;
using namespace velto::notes::views;
using velto::fakes::HttpRequest;
using velto::fakes::HttpResponse;

namespace {

class TagsModelTest : public test::LibraryTest {
protected:
    test::FakeServiceClient fake;
    ScriptedTagNoteWriter writer;
    StoredMeeting stored;

    void SetUp() override {
        library->setOwnerId(QString("u"));
        stored = meeting();
        library->insertMeeting(stored);
    }

    std::unique_ptr<MeetingTagsModel> model(bool hasNote = true, int maxTags = 6) {
        MeetingTagsModel::Inputs inputs{stored, hasNote, accounts::MeetingAccess::own(), maxTags};
        return std::make_unique<MeetingTagsModel>(inputs, library.get(), fake.client, &writer, &clock);
    }

    // Makes the meeting a cloud meeting of the fake service with the given tags.
    void makeCloud(nlohmann::json tags) {
        ASSERT_TRUE(fake.listening());
        fake.signIn();
        stored.remoteId = QString("m1");
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET mode = 'cloud', remote_id = 'm1' WHERE id = ?", ids::upper(stored.id));
        });
        fake.service.state["workspace_meetings"] = nlohmann::json::array({{{"id", "m1"}, {"title", "Planning"}, {"tags", tags}}});
    }

    static std::vector<QString> names(const MeetingTagsModel& m) {
        std::vector<QString> out;
        for (const auto& t : m.tags()) out.push_back(t.name);
        return out;
    }

    static void finish(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
    // Runs the event loop until the condition holds (or 5 s pass).
    static bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
};

TEST_F(TagsModelTest, ARemovalCommitsAfterItsWindowOrOnceTheRowIsNoLongerBusy) {
    library->addPersonTag("Roadmap", stored.id);
    library->addPersonTag("Budget", stored.id);
    for (const bool busyAtWindowEnd : {false, true}) {
        SCOPED_TRACE(busyAtWindowEnd);
        auto tags = model();
        finish(tags->load());
        ASSERT_EQ(tags->tags().size(), 2u);
        const QString id = tags->tags().front().id;
        std::optional<QCoro::Task<>> suggestion;
        if (busyAtWindowEnd) {
            writer.setSuggest([this](StoredMeeting) -> QCoro::Task<std::vector<api::MeetingTag>> {
                co_await clock.sleep(std::chrono::seconds(10));
                co_return std::vector<api::MeetingTag>{};
            });
        }
        tags->scheduleRemoval(id);
        EXPECT_TRUE(tags->isPending(id));
        tags->scheduleRemoval(id);  // a second tap changes nothing
        clock.advance(std::chrono::seconds(2));
        if (busyAtWindowEnd) {
            suggestion.emplace(tags->suggestNow());
            EXPECT_TRUE(tags->busy());
        }
        clock.advance(std::chrono::milliseconds(2100));
        EXPECT_EQ(tags->isPending(id), busyAtWindowEnd);
        EXPECT_EQ(library->tags(stored.id).size(), busyAtWindowEnd ? 2u : 1u);
        if (busyAtWindowEnd) {
            clock.advance(std::chrono::seconds(8));  // the suggestion ends, the next look commits
            clock.advance(std::chrono::milliseconds(60));
            EXPECT_FALSE(tags->isPending(id));
            EXPECT_EQ(library->tags(stored.id).size(), 1u);
        }
        library->addPersonTag("Roadmap", stored.id);
        library->addPersonTag("Budget", stored.id);
        writer.setSuggest({});
    }
}

TEST_F(TagsModelTest, UndoKeepsTheTagAndEachRemovalHasItsOwnWindow) {
    library->addPersonTag("Roadmap", stored.id);
    library->addPersonTag("Budget", stored.id);
    auto tags = model();
    finish(tags->load());
    tags->scheduleRemoval("Roadmap");
    clock.advance(std::chrono::seconds(1));
    tags->scheduleRemoval("Budget");
    clock.advance(std::chrono::seconds(2));
    tags->undoRemoval("Roadmap");
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(names(*tags), std::vector<QString>{"Roadmap"});
    EXPECT_EQ(library->tags(stored.id).size(), 1u);
}

TEST_F(TagsModelTest, ARemovalWhoseWindowEndsAfterTheRowHasGoneStillCommits) {
    library->addPersonTag("Roadmap", stored.id);
    auto tags = model();
    tags->setOnScreen(true);
    ASSERT_TRUE(eventually([&] { return tags->tags().size() == 1u; }));
    tags->scheduleRemoval("Roadmap");
    tags->setOnScreen(false);
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(library->tags(stored.id).empty());
}

TEST_F(TagsModelTest, AFailedRemovalBringsTheChipBackWithTheProblem) {
    makeCloud({{{"id", "t1"}, {"name", "Roadmap"}, {"source", "generated"}}});
    auto tags = model();
    finish(tags->load());
    ASSERT_EQ(names(*tags), std::vector<QString>{"Roadmap"});
    fake.service.http().script("DELETE", fake.service.v1("meetings/{id}/tags/{tag}"),
                               HttpResponse::error(500, "server_error", "Try later"));
    tags->scheduleRemoval("t1");
    clock.advance(std::chrono::seconds(4));
    ASSERT_TRUE(eventually([&] { return !tags->isPending("t1"); }));
    EXPECT_EQ(names(*tags), std::vector<QString>{"Roadmap"});
    EXPECT_TRUE(tags->problem().has_value());
    EXPECT_EQ(tags->problemLine(), *tags->problem());
    EXPECT_FALSE(tags->busy());
}

TEST_F(TagsModelTest, TheSuggestTextFollowsBusyWhileAnAddOrARemovalCommitRuns) {
    makeCloud(nlohmann::json::array());
    auto tags = model();
    finish(tags->load());
    QSignalSpy busy(tags.get(), &MeetingTagsModel::busyChanged);
    tags->setNewName("  Roadmap \n");
    tags->submitNewTag();
    EXPECT_TRUE(tags->busy());  // the view's suggest button reads "mac.tags.row.suggesting" off busy
    ASSERT_TRUE(eventually([&] { return !tags->busy(); }));
    EXPECT_EQ(names(*tags), std::vector<QString>{"Roadmap"});
    tags->scheduleRemoval(tags->tags().front().id);
    clock.advance(std::chrono::seconds(4));
    EXPECT_TRUE(tags->busy());
    ASSERT_TRUE(eventually([&] { return !tags->busy(); }));
    EXPECT_TRUE(tags->tags().empty());
    EXPECT_EQ(busy.count(), 4);
}

TEST_F(TagsModelTest, AnAddOfBlankOrInvalidNamesAndTheLocalLimit) {
    auto tags = model(true, 2);
    finish(tags->load());
    EXPECT_TRUE(tags->canAdd());
    EXPECT_TRUE(tags->canSuggest());
    struct Case {
        const char* name;
        std::vector<QString> after;
        bool problem;
    };
    const std::vector<Case> cases{
        {" \n ", {}, false},
        {"roadmap", {"Roadmap"}, false},
        {"ROADMAP", {"Roadmap"}, false},
        {"meeting", {"Roadmap"}, true},
        {"Budget", {"Roadmap", "Budget"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.advance(std::chrono::seconds(1));  // tags list in the order they were made
        tags->startAdding();
        EXPECT_TRUE(tags->adding());
        tags->setNewName(c.name);
        finish(tags->submit());
        EXPECT_EQ(names(*tags), c.after);
        EXPECT_EQ(tags->problem().has_value(), c.problem);
    }
    EXPECT_FALSE(tags->canAdd());
    EXPECT_FALSE(tags->canSuggest());  // a note, tags and no problem
}

TEST_F(TagsModelTest, ATagRevisionOfTheNoteWriterReloadsTheRow) {
    auto tags = model();
    tags->setOnScreen(true);
    QTest::qWait(0);
    EXPECT_TRUE(tags->tags().empty());
    library->replaceGeneratedTags({"Roadmap"}, stored.id);
    writer.raiseRevision();
    ASSERT_TRUE(eventually([&] { return tags->tags().size() == 1u; }));
}

TEST_F(TagsModelTest, ALoadThatBeganBeforeAnAddIsDropped) {
    makeCloud(nlohmann::json::array());
    auto tags = model(false);
    // The load's answer is the list as it stood, arriving late.
    fake.service.http().script("GET", fake.service.v1("meetings/{id}/tags"), [this](const HttpRequest& request) {
        return fake.service.http().routeAnswer(request).after(300);
    });
    auto load = tags->load();
    ASSERT_TRUE(eventually([&] { return fake.service.http().count("GET", fake.service.v1("meetings/{id}/tags")) == 1; }));
    tags->setNewName("Roadmap");
    finish(tags->submit());
    ASSERT_EQ(names(*tags), std::vector<QString>{"Roadmap"});
    finish(std::move(load));
    EXPECT_EQ(names(*tags), std::vector<QString>{"Roadmap"});
}

TEST_F(TagsModelTest, CloudGatesFollowTheActionMap) {
    makeCloud(nlohmann::json::array());
    auto feature = [](bool available) { return accounts::model::PolicyFeature{available, {}, {}, {}}; };
    struct Case {
        const char* label;
        accounts::MeetingAccess access;
        bool tag, add, suggest;
    };
    const std::vector<Case> cases{
        {"own", accounts::MeetingAccess::own(), true, true, true},
        {"empty map", accounts::MeetingAccess::cloud({}), false, false, false},
        {"no tag entry", accounts::MeetingAccess::cloud({{"add_tag", feature(true)}, {"suggest_tags", feature(false)}}), false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MeetingTagsModel tags({stored, false, c.access, 6}, library.get(), fake.client, &writer, &clock);
        EXPECT_EQ(tags.canTag(), c.tag);
        EXPECT_EQ(tags.canAdd(), c.add);
        EXPECT_EQ(tags.canSuggest(), c.suggest);
    }
}

}  // namespace

namespace {

TEST_F(TagsModelTest, ACloudLoadReadsTheTagStatusOnlyWithANote) {
    struct Case {
        const char* label;
        bool hasNote;
        nlohmann::json status;
        bool noTopics;
        std::optional<QString> problem;
    };
    const std::vector<Case> cases{
        {"empty", true, {{"status", "empty"}}, true, std::nullopt},
        {"failed", true, {{"status", "failed"}, {"error", "No transcript"}}, false, QString("No transcript")},
        {"without a note", false, {{"status", "empty"}}, false, std::nullopt},
    };
    makeCloud(nlohmann::json::array());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fake.service.state["workspace_meetings"][0]["tag_status"] = c.status;
        auto tags = model(c.hasNote);
        finish(tags->load());
        EXPECT_EQ(tags->noTopics(), c.noTopics);
        EXPECT_EQ(tags->problem(), c.problem);
        EXPECT_EQ(tags->showsNoTopics(), c.noTopics);
    }
}

}  // namespace
