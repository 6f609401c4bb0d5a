// The templates page's model and the editor's form over a template store on the fake service:
// the search, the scopes and the page's rows of states; the single duplicate that opens the editor
// on its copy; the delete that waits for its confirmation; the preview's hand-overs; the form's
// starting drafts, its icon rule, its sections and its save.
#include "notes/views/TemplateLibraryModel.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "fakes/NoteRoutes.h"
#include "notes/templates/TemplateStore.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::notes;
using namespace velto::notes::views;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json wireTemplate(const std::string& id, const std::string& name, json extra = json::object()) {
    json t = {{"id", id}, {"type", "standard"}, {"name", name}, {"icon", "📝"}, {"color", "blue"}, {"category", "team"},
              {"sections", json::array({{{"id", "s1"}, {"title", "Done"}, {"description", ""}}})}};
    t.update(extra);
    return t;
}

QStringList idsOf(const std::vector<templates::NoteTemplate>& templates) {
    QStringList ids;
    for (const auto& t : templates) ids << t.id;
    return ids;
}

class TemplateLibraryTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    TemplateLibraryTest() {
        EXPECT_TRUE(listening());
        fakes::installNoteRoutes(service);
        signIn();
        const std::string me = service.userByEmail(QStringLiteral("ada@example.com"))->id.toStdString();
        const std::string other = service.addUser(QStringLiteral("sam@example.com"), QStringLiteral("pw")).id.toStdString();
        service.state["note_templates"] = json::array({
            wireTemplate("tpl_general", "General", {{"slug", "general"}, {"category", nullptr}}),
            wireTemplate("tpl_resume", "Résumé screen", {{"category", "recruiting"},
                                                         {"instructions", "Ask about the standup"},
                                                         {"sections", json::array({{{"id", "r1"}, {"title", "Standup notes"}, {"description", ""}}})}}),
            wireTemplate("tpl_mine", "My review", {{"type", "custom"}, {"owner_id", me}, {"visibility", "private"}, {"category", nullptr}}),
            wireTemplate("tpl_mine_shared", "Escalation", {{"type", "custom"}, {"owner_id", me}, {"visibility", "organization"}}),
            wireTemplate("tpl_theirs", "Roadmap", {{"type", "custom"}, {"owner_id", other}, {"visibility", "organization"},
                                                   {"owner_name", "Sam Lee"}, {"description", "Sam's roadmap notes"}}),
        });
        library.setStore(&store);
    }

    void loaded() {
        test::waitOrThrow(store.load());
        ASSERT_TRUE(store.hasLoaded());
    }
    int requests(const QByteArray& method, const QString& pattern) { return service.http().count(method, service.v1(pattern)); }
    void slow(const QByteArray& method, const QString& pattern, int ms) {
        service.http().script(method, service.v1(pattern),
                              [this, ms](const HttpRequest& r) { return service.http().routeAnswer(r).after(ms); });
    }
    void failNext(const QByteArray& method, const QString& pattern) {
        service.http().script(method, service.v1(pattern), HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("It broke")));
    }
    QStringList groupKeys() const {
        QStringList keys;
        for (const QVariant& g : library.groups()) keys << g.toMap().value(QStringLiteral("key")).toString();
        return keys;
    }

    templates::TemplateStore store{client};
    TemplateLibraryModel library;
};

}  // namespace

TEST_F(TemplateLibraryTest, SearchAndScopeNarrowTheListAndTheGroups) {
    loaded();
    EXPECT_EQ(idsOf(library.filtered()), QStringList({"tpl_general", "tpl_resume", "tpl_mine", "tpl_mine_shared", "tpl_theirs"}));
    EXPECT_EQ(groupKeys(), QStringList({"general", "mine", "shared", "category:recruiting"}));

    struct Case { const char* query; const char* scope; QStringList expected; };
    const Case cases[] = {
        {" \n  ", "all", {"tpl_general", "tpl_resume", "tpl_mine", "tpl_mine_shared", "tpl_theirs"}},
        {"resume", "all", {"tpl_resume"}},
        {"standup", "all", {}},  // only in its instructions and a section title
        {"sam's", "all", {"tpl_theirs"}},
        {"", "shared", {"tpl_mine_shared", "tpl_theirs"}},
        {"", "mine", {"tpl_mine", "tpl_mine_shared"}},
        {"road", "mine", {}},
    };
    for (const Case& c : cases) {
        library.setQuery(QString::fromUtf8(c.query));
        library.setScope(QString::fromUtf8(c.scope));
        EXPECT_EQ(idsOf(library.filtered()), c.expected) << c.query << " in " << c.scope;
        EXPECT_EQ(library.showsClear(), std::string(c.query) != "") << c.query;
        EXPECT_EQ(library.showsEmpty(), c.expected.isEmpty()) << c.query;
    }
    library.setScope(QStringLiteral("everything"));
    EXPECT_EQ(library.scope(), "mine") << "an unknown scope changes nothing";
    library.clearQuery();
    EXPECT_FALSE(library.showsClear());

    library.setScope(QStringLiteral("all"));
    const QVariantMap theirs = library.groups()[2].toMap()[QStringLiteral("templates")].toList()[0].toMap();
    EXPECT_EQ(theirs[QStringLiteral("owner")], AppStrings::templatesBy(QStringLiteral("Sam Lee")));
    EXPECT_EQ(theirs[QStringLiteral("primaryTitle")], strings::appText("mac.templates.action.duplicate"));
    EXPECT_EQ(theirs[QStringLiteral("menu")].toStringList(), QStringList({"duplicate"}));
}

TEST_F(TemplateLibraryTest, LoadingProblemAndEmptyRowsFollowTheStore) {
    slow("GET", QStringLiteral("note-templates"), 150);
    library.ensureLoaded();
    EXPECT_TRUE(library.showsLoading());
    EXPECT_FALSE(library.showsEmpty()) << "no empty message while the first list comes";
    ASSERT_TRUE(test::spinUntil([&] { return store.hasLoaded(); }, 5000));
    EXPECT_FALSE(library.showsLoading());

    slow("GET", QStringLiteral("note-templates"), 150);
    library.retry();
    EXPECT_TRUE(library.isLoading());
    EXPECT_FALSE(library.showsLoading()) << "a reload keeps the list and shows no loading row";
    ASSERT_TRUE(test::spinUntil([&] { return !store.isLoading(); }, 5000));
    library.ensureLoaded();
    EXPECT_EQ(requests("GET", QStringLiteral("note-templates")), 2) << "a loaded page does not load again";

    service.state["note_templates"] = json::array();
    failNext("GET", QStringLiteral("note-templates"));
    test::waitOrThrow(store.load());
    EXPECT_TRUE(library.hasProblem());
    EXPECT_FALSE(library.showsEmpty()) << "the problem hides the empty message";
    test::waitOrThrow(store.load());
    EXPECT_FALSE(library.hasProblem());
    EXPECT_TRUE(library.showsEmpty()) << "an empty list that loaded says so without a query";
}

TEST_F(TemplateLibraryTest, OneDuplicateAtATimeOpensTheEditorOnTheCopy) {
    loaded();
    QSignalSpy duplicating(&library, &TemplateLibraryModel::duplicatingChanged);
    slow("POST", QStringLiteral("note-templates/{id}/duplicate"), 150);
    library.duplicate(QStringLiteral("tpl_resume"));
    EXPECT_EQ(library.duplicating(), "tpl_resume");
    library.duplicate(QStringLiteral("tpl_general"));  // ignored while one runs
    library.preview(QStringLiteral("tpl_general"));
    library.duplicatePreviewed();                        // from the preview too
    EXPECT_FALSE(library.isPreviewing()) << "the preview hands over even when nothing starts";
    ASSERT_TRUE(test::spinUntil([&] { return library.duplicating().isEmpty(); }, 5000));
    EXPECT_EQ(requests("POST", QStringLiteral("note-templates/{id}/duplicate")), 1);
    EXPECT_EQ(duplicating.count(), 2);
    ASSERT_NE(library.editor(), nullptr);
    ASSERT_TRUE(library.editor()->target().editing);
    const QString copyId = library.editor()->target().editing->id;
    EXPECT_NE(copyId, "tpl_resume") << "the editor opens on the copy";
    EXPECT_TRUE(store.templateWithId(copyId));
    EXPECT_EQ(library.editor()->name(), store.templateWithId(copyId)->name);

    library.closeEditor();
    failNext("POST", QStringLiteral("note-templates/{id}/duplicate"));
    library.duplicate(QStringLiteral("tpl_general"));
    ASSERT_TRUE(test::spinUntil([&] { return library.duplicating().isEmpty(); }, 5000));
    EXPECT_EQ(library.editor(), nullptr) << "a failed duplicate opens no editor";
    EXPECT_TRUE(library.hasProblem());
}

TEST_F(TemplateLibraryTest, DeleteWaitsForTheConfirmationAndCancellingCallsNothing) {
    loaded();
    library.requestDelete(QStringLiteral("tpl_mine"));
    EXPECT_TRUE(library.isDeleting());
    EXPECT_EQ(library.deleteTitle(), AppStrings::templatesDeleteTitle(QStringLiteral("My review")));
    library.dismissDelete();
    EXPECT_FALSE(library.isDeleting());
    test::spinUntil([] { return false; }, 50);
    EXPECT_EQ(requests("DELETE", QStringLiteral("note-templates/{id}")), 0);

    library.requestDelete(QStringLiteral("tpl_mine"));
    library.confirmDelete();
    EXPECT_FALSE(library.isDeleting()) << "confirming closes the dialog at once";
    ASSERT_TRUE(test::spinUntil([&] { return !store.templateWithId(QStringLiteral("tpl_mine")); }, 5000));
    EXPECT_EQ(requests("DELETE", QStringLiteral("note-templates/{id}")), 1);
    EXPECT_FALSE(idsOf(library.filtered()).contains("tpl_mine"));
}

TEST_F(TemplateLibraryTest, ThePreviewShowsTheTemplateAndHandsOverToTheEditor) {
    loaded();
    library.preview(QStringLiteral("tpl_resume"));
    ASSERT_TRUE(library.isPreviewing());
    const QVariantMap shown = library.previewing();
    EXPECT_EQ(shown[QStringLiteral("name")], "Résumé screen");
    EXPECT_EQ(shown[QStringLiteral("summary")], AppStrings::templatesPreviewSectionsCount(1));
    EXPECT_TRUE(shown[QStringLiteral("showsInstructions")].toBool());
    EXPECT_FALSE(shown[QStringLiteral("canEdit")].toBool());
    EXPECT_EQ(shown[QStringLiteral("sections")].toList()[0].toMap()[QStringLiteral("number")], "1");

    library.preview(QStringLiteral("tpl_mine"));
    library.editPreviewed();
    EXPECT_FALSE(library.isPreviewing());
    ASSERT_NE(library.editor(), nullptr);
    EXPECT_EQ(library.editor()->identity(), "tpl_mine");
    EXPECT_FALSE(library.editor()->isNew());

    library.newTemplate();
    EXPECT_EQ(library.editor()->identity(), "new") << "each presentation starts afresh";
    library.preview(QStringLiteral("gone"));
    EXPECT_FALSE(library.isPreviewing()) << "an id the store does not list opens nothing";
}

// ---- The editor's form

TEST_F(TemplateLibraryTest, ANewFormHasTheMemoBlueOneSectionAndSaveDisabled) {
    TemplateDraftModel form(templates::TemplateEditorTarget::newTemplate(), &store);
    EXPECT_EQ(form.icon(), QString::fromUcs4(U"\U0001F4DD"));
    EXPECT_EQ(form.color(), "blue");
    EXPECT_FALSE(form.shared());
    ASSERT_EQ(form.sections()->count(), 1);
    EXPECT_EQ(form.draft().sections[0].id, form.draft().sections[0].id.toLower());
    EXPECT_EQ(form.draft().sections[0].id.size(), 36);
    EXPECT_FALSE(form.canRemoveSection());
    EXPECT_FALSE(form.canSave());

    form.setName(QStringLiteral("   "));
    form.setSectionTitle(form.draft().sections[0].id, QStringLiteral("Notes"));
    EXPECT_FALSE(form.canSave()) << "a name of spaces";
    form.setName(QStringLiteral("Retro"));
    EXPECT_TRUE(form.canSave());

    form.setIcon(QStringLiteral("a"));
    form.setIcon(QStringLiteral("ab"));
    EXPECT_EQ(form.icon(), "b");
    form.setIcon(QString());
    EXPECT_FALSE(form.canSave()) << "no icon";
    form.setIcon(QStringLiteral("x"));
    form.setShared(true);
    EXPECT_EQ(form.draft().visibility, templates::NoteTemplate::Visibility::organization);
}

TEST_F(TemplateLibraryTest, SectionsAddUpToTheLimitMoveAndRemove) {
    TemplateDraftModel form(templates::TemplateEditorTarget::newTemplate(), &store);
    while (form.sections()->count() < 19) form.addSection();
    EXPECT_TRUE(form.canAddSection());
    form.addSection();
    EXPECT_FALSE(form.canAddSection());
    const QString last = form.draft().sections.back().id;
    form.removeSection(last);
    EXPECT_TRUE(form.canAddSection());
    EXPECT_EQ(form.sections()->count(), 19);

    const QString first = form.draft().sections[0].id, second = form.draft().sections[1].id;
    form.moveSection(second, -1);
    EXPECT_EQ(form.draft().sections[0].id, second);
    EXPECT_EQ(form.draft().sections[1].id, first);
    const auto before = form.draft().sections;
    form.moveSection(second, -1);                             // the first cannot move up
    form.moveSection(form.draft().sections.back().id, 1);     // nor the last down
    form.moveSection(QStringLiteral("no-such-section"), 1);
    EXPECT_EQ(form.draft().sections, before);
}

TEST_F(TemplateLibraryTest, AnEditedTemplateKeepsAnUnknownColourAndOpensPastTheLimit) {
    templates::NoteTemplate odd;
    odd.id = QStringLiteral("tpl_odd");
    odd.name = QStringLiteral("Odd");
    odd.icon = QStringLiteral("🧪");
    odd.color = QStringLiteral("Magenta");
    for (int i = 0; i < 21; ++i) odd.sections.push_back({QString::number(i), QStringLiteral("S%1").arg(i), QString()});
    TemplateDraftModel form(templates::TemplateEditorTarget::edit(odd), &store);
    EXPECT_EQ(form.color(), "Magenta");
    EXPECT_TRUE(form.description().isEmpty());
    EXPECT_TRUE(form.instructions().isEmpty());
    EXPECT_FALSE(form.shared());
    EXPECT_FALSE(form.canAddSection());
    EXPECT_TRUE(form.canSave());

    odd.sections.clear();
    TemplateDraftModel empty(templates::TemplateEditorTarget::edit(odd), &store);
    EXPECT_EQ(empty.sections()->count(), 0);
    EXPECT_FALSE(empty.canSave());
    EXPECT_TRUE(empty.canRemoveSection()) << "only a single section keeps its remove button off";
}

TEST_F(TemplateLibraryTest, AFailedSaveKeepsTheFormOpenWithItsDraftAndASuccessClosesIt) {
    loaded();
    failNext("GET", QStringLiteral("note-templates"));
    test::waitOrThrow(store.load());
    const QString earlier = store.problemText();
    library.edit(QStringLiteral("tpl_mine"));
    TemplateDraftModel* form = library.editor();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->problem(), earlier) << "the form does not clear an earlier problem";

    QSignalSpy dismissed(form, &TemplateDraftModel::dismissed);
    form->setName(QStringLiteral("My better review"));
    const auto draft = form->draft();
    failNext("PATCH", QStringLiteral("note-templates/{id}"));
    form->save();
    EXPECT_TRUE(form->saving());
    EXPECT_FALSE(form->canSave());
    ASSERT_TRUE(test::spinUntil([&] { return !form->saving(); }, 5000));
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(library.editor(), form);
    EXPECT_EQ(form->draft(), draft);
    EXPECT_TRUE(form->canSave());
    EXPECT_TRUE(form->hasProblem());
    EXPECT_NE(form->problem(), earlier) << "the failed save's own text";

    form->save();
    ASSERT_TRUE(test::spinUntil([&] { return library.editor() == nullptr; }, 5000));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(store.templateWithId(QStringLiteral("tpl_mine"))->name, "My better review");
    EXPECT_FALSE(store.hasProblem());
}
