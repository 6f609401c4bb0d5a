// TemplateStore against the fake service: first loads and their skipping, failed loads, reloads
// that bring an equal or another list, the four changes and their failures, the reset and the
// loads that end after it or after a newer load.
#include "notes/templates/TemplateStore.h"

#include "core/AppStrings.h"
#include "fakes/NoteRoutes.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::notes::templates;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json wireTemplate(const std::string& id, const std::string& name, json extra = json::object()) {
    json t = {{"id", id}, {"type", "standard"}, {"name", name}, {"icon", "📝"}, {"color", "blue"},
              {"category", "team"}, {"sections", json::array({{{"id", "s1"}, {"title", "Done"}, {"description", ""}}})}};
    t.update(extra);
    return t;
}

QStringList idsOf(const std::vector<NoteTemplate>& templates) {
    QStringList ids;
    for (const auto& t : templates) ids << t.id;
    return ids;
}

class TemplateStoreTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    TemplateStoreTest() {
        EXPECT_TRUE(listening());
        fakes::installNoteRoutes(service);
        signIn();
        service.state["note_templates"] = json::array(
            {wireTemplate("tpl_general", "General", {{"slug", "general"}, {"category", nullptr}}),
             wireTemplate("tpl_team", "Standup"), wireTemplate("tpl_sales", "Sales call", {{"category", "commercial"}})});
    }

    int listRequests() { return service.http().count("GET", service.v1(QStringLiteral("note-templates"))); }
    // The next list answers are computed when asked and sent after `ms`.
    void slowList(int ms, int times = 1) {
        service.http().script("GET", service.v1(QStringLiteral("note-templates")),
                              [this, ms](const HttpRequest& r) { return service.http().routeAnswer(r).after(ms); }, times);
    }
    void failNext(const QByteArray& method, const QString& pattern) {
        service.http().script(method, service.v1(pattern), HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("It broke")));
    }
    static QString serverDescription() { return api::APIError::server(500, QStringLiteral("It broke")).localizedDescription(); }
    void loaded() {
        test::waitOrThrow(store.load());
        ASSERT_TRUE(store.hasLoaded());
    }

    TemplateStore store{client};
};

TEST_F(TemplateStoreTest, FirstLoadListsInTheServiceOrderAndSkipsWhileRunningOrLoaded) {
    QSignalSpy loading(&store, &TemplateStore::isLoadingChanged);
    slowList(150);
    auto first = store.ensureLoaded();
    EXPECT_TRUE(store.isLoading());
    EXPECT_TRUE(test::settle(store.ensureLoaded(), 50).finished) << "a second ensureLoaded waits for the running load";
    ASSERT_TRUE(test::spinUntil([&] { return store.hasLoaded(); }, 5000));
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(loading.count(), 2);
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(idsOf(store.templates()), QStringList({"tpl_general", "tpl_team", "tpl_sales"}));
    EXPECT_EQ(store.templatesModel()->count(), 3);

    test::waitOrThrow(store.ensureLoaded());
    EXPECT_EQ(listRequests(), 1) << "a loaded store does not fetch again";
}

TEST_F(TemplateStoreTest, FailedLoadKeepsTheListAndTheNextEnsureLoadedFetchesAgain) {
    failNext("GET", QStringLiteral("note-templates"));
    test::waitOrThrow(store.ensureLoaded());
    EXPECT_EQ(store.problem(), AppStrings::templatesErrorLoad(serverDescription()));
    EXPECT_FALSE(store.hasLoaded());
    EXPECT_FALSE(store.isLoading());

    test::waitOrThrow(store.ensureLoaded());
    EXPECT_EQ(listRequests(), 2);
    EXPECT_TRUE(store.hasLoaded());
    EXPECT_FALSE(store.problem());

    // Once loaded, a failed reload keeps the list shown and hasLoaded.
    failNext("GET", QStringLiteral("note-templates"));
    test::waitOrThrow(store.load());
    EXPECT_TRUE(store.hasProblem());
    EXPECT_TRUE(store.hasLoaded());
    EXPECT_EQ(store.templates().size(), 3u);
}

TEST_F(TemplateStoreTest, LoadOnALoadedStoreFetchesAndReplacesNotifyingOnlyOnAChange) {
    loaded();
    QSignalSpy changed(store.templatesModel(), &TemplateListModel::templatesChanged);
    QSignalSpy loadedSpy(&store, &TemplateStore::hasLoadedChanged);
    QSignalSpy problem(&store, &TemplateStore::problemChanged);
    test::waitOrThrow(store.load());
    EXPECT_EQ(listRequests(), 2);
    EXPECT_EQ(changed.count(), 0) << "an equal list notifies no one";

    service.state["note_templates"] = json::array({wireTemplate("tpl_sales", "Sales call"), wireTemplate("tpl_new", "New")});
    test::waitOrThrow(store.load());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(idsOf(store.templates()), QStringList({"tpl_sales", "tpl_new"}));
    EXPECT_EQ(loadedSpy.count(), 0);
    EXPECT_EQ(problem.count(), 0);
}

TEST_F(TemplateStoreTest, LookupByIdTakesTheFirstMatchAndNeverLoads) {
    EXPECT_FALSE(store.templateWithId(QStringLiteral("tpl_team")));
    EXPECT_EQ(listRequests(), 0);
    service.state["note_templates"] = json::array({wireTemplate("a", "First"), wireTemplate("b", "Other"), wireTemplate("a", "Second")});
    loaded();
    EXPECT_FALSE(store.templateWithId(std::nullopt));
    EXPECT_EQ(store.templateWithId(QStringLiteral("a"))->name, "First");
    EXPECT_FALSE(store.templateWithId(QStringLiteral("A")));
    EXPECT_EQ(store.templateById(QStringLiteral("b")).value("name"), "Other");
    EXPECT_TRUE(store.templateById(QString()).isEmpty());
}

api::NoteTemplateDraft draft(const QString& name) {
    return {name, QStringLiteral("🗓"), QStringLiteral("teal"), {}, {}, {{QString(), QStringLiteral("Done"), QString()}},
            api::NoteTemplate::Visibility::privately};
}

TEST_F(TemplateStoreTest, AFailedChangeReturnsNoneWithItsTextAndNeitherReloadsNorTouchesTheList) {
    loaded();
    const NoteTemplate team = *store.templateWithId(QStringLiteral("tpl_team"));
    struct Case {
        const char* name;
        QByteArray method;
        QString pattern;
        std::function<std::optional<NoteTemplate>()> run;
        QString (*text)(const QString&);
    };
    const Case cases[] = {
        {"create", "POST", "note-templates", [&] { return test::waitOrThrow(store.create(draft("X"))); }, &AppStrings::templatesErrorSave},
        {"update", "PATCH", "note-templates/{id}", [&] { return test::waitOrThrow(store.update(team, draft("X"))); }, &AppStrings::templatesErrorSave},
        {"duplicate", "POST", "note-templates/{id}/duplicate", [&] { return test::waitOrThrow(store.duplicate(team)); }, &AppStrings::templatesErrorDuplicate},
        {"delete", "DELETE", "note-templates/{id}", [&] { test::waitOrThrow(store.remove(team)); return std::optional<NoteTemplate>(); }, &AppStrings::templatesErrorDelete},
    };
    for (const Case& c : cases) {
        failNext(c.method, c.pattern);
        const int before = listRequests();
        EXPECT_FALSE(c.run()) << c.name;
        EXPECT_EQ(store.problem(), c.text(serverDescription())) << c.name;
        EXPECT_EQ(listRequests(), before) << c.name << " reloaded";
        EXPECT_EQ(idsOf(store.templates()), QStringList({"tpl_general", "tpl_team", "tpl_sales"})) << c.name;
    }
    EXPECT_NE(AppStrings::templatesErrorSave(QStringLiteral("x")), AppStrings::templatesErrorDelete(QStringLiteral("x")));
}

TEST_F(TemplateStoreTest, ASuccessfulChangeClearsTheProblemReloadsAndReturnsTheServicesTemplate) {
    failNext("GET", QStringLiteral("note-templates"));
    test::waitOrThrow(store.load());
    ASSERT_TRUE(store.hasProblem());

    NoteTemplate sales;
    sales.id = QStringLiteral("tpl_sales");
    const auto copy = test::waitOrThrow(store.duplicate(sales));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id, "tpl_sales");
    EXPECT_TRUE(copy->isMine);
    EXPECT_FALSE(store.hasProblem());
    EXPECT_TRUE(store.hasLoaded());
    EXPECT_EQ(idsOf(store.templates()).last(), copy->id) << "the list is the service's after the reload";

    const auto made = test::waitOrThrow(store.create(draft("  Retro ")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Retro");
    const auto changed = test::waitOrThrow(store.update(*made, draft("Retro 2")));
    ASSERT_TRUE(changed);
    EXPECT_EQ(store.templateWithId(made->id)->name, "Retro 2");

    test::waitOrThrow(store.remove(*made));
    EXPECT_FALSE(store.templateWithId(made->id));
    EXPECT_EQ(listRequests(), 5);

    // A change whose reload fails still returns the service's template, with the load's text.
    failNext("GET", QStringLiteral("note-templates"));
    const auto second = test::waitOrThrow(store.create(draft("Kept")));
    ASSERT_TRUE(second);
    EXPECT_EQ(store.problem(), AppStrings::templatesErrorLoad(serverDescription()));
    EXPECT_FALSE(store.templateWithId(second->id));
}

TEST_F(TemplateStoreTest, ResetEmptiesTheStoreAndTheNextEnsureLoadedFetches) {
    loaded();
    failNext("GET", QStringLiteral("note-templates"));
    test::waitOrThrow(store.load());
    ASSERT_TRUE(store.hasProblem());
    store.reset();
    EXPECT_TRUE(store.templates().empty());
    EXPECT_EQ(store.templatesModel()->count(), 0);
    EXPECT_FALSE(store.hasProblem());
    EXPECT_FALSE(store.hasLoaded());
    test::waitOrThrow(store.ensureLoaded());
    EXPECT_EQ(listRequests(), 3);
    EXPECT_EQ(store.templates().size(), 3u);
}

TEST_F(TemplateStoreTest, ALoadThatEndsAfterAResetChangesNothingAndDoesNotBlockTheNextOne) {
    slowList(200);
    auto old = store.ensureLoaded();
    ASSERT_TRUE(store.isLoading());
    store.reset();
    EXPECT_TRUE(store.isLoading()) << "the reset leaves isLoading alone";
    ASSERT_TRUE(test::spinUntil([&] { return !store.isLoading(); }, 5000));
    EXPECT_TRUE(store.templates().empty());
    EXPECT_FALSE(store.hasLoaded());

    // A first load asked for while the old one still runs fetches the new organisation's list.
    service.state["note_templates"] = json::array({wireTemplate("tpl_other_org", "Theirs")});
    slowList(200);
    auto older = store.ensureLoaded();
    store.reset();
    test::waitOrThrow(store.ensureLoaded());
    EXPECT_EQ(idsOf(store.templates()), QStringList({"tpl_other_org"}));
    EXPECT_TRUE(store.hasLoaded());
    ASSERT_TRUE(test::spinUntil([&] { return !store.isLoading(); }, 5000));
    EXPECT_EQ(listRequests(), 3);
}

TEST_F(TemplateStoreTest, AnOlderLoadEndingAfterANewerOneIsDropped) {
    slowList(250);
    auto older = store.load();
    ASSERT_TRUE(test::spinUntil([&] { return listRequests() == 1; }, 5000));  // answered with tpl_team
    service.state["note_templates"].erase(1);
    test::waitOrThrow(store.load());
    EXPECT_EQ(idsOf(store.templates()), QStringList({"tpl_general", "tpl_sales"}));
    EXPECT_FALSE(store.isLoading()) << "the newest load ended";
    test::spinFor(400);
    EXPECT_FALSE(store.templateWithId(QStringLiteral("tpl_team"))) << "the older answer brought a deleted template back";
    EXPECT_FALSE(store.isLoading());
}

}  // namespace
