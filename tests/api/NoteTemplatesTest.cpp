// Note templates: grouping for display, drafts (validity and the body they make), strict decoding,
// and the five template operations against the fake's templates.
#include "ClientFixture.h"

#include "fakes/NoteRoutes.h"
#include "api/VeltoClient.h"

using namespace velto;
using namespace velto::api;
using namespace velto::api::testing;
using json = nlohmann::json;

namespace {

NoteTemplate standard(const char* id, std::optional<QString> category, std::optional<QString> slug = std::nullopt) {
    NoteTemplate t;
    t.id = id;
    t.type = NoteTemplate::Kind::standard;
    t.category = std::move(category);
    t.slug = std::move(slug);
    return t;
}

NoteTemplate custom(const char* id, bool mine, std::optional<QString> slug = std::nullopt) {
    NoteTemplate t;
    t.id = id;
    t.type = NoteTemplate::Kind::custom;
    t.isMine = mine;
    t.slug = std::move(slug);
    t.ownerName = QStringLiteral("Sam");
    return t;
}

// Each group with the ids of its templates.
std::vector<std::pair<NoteTemplateGroup, std::vector<QString>>> layout(const std::vector<NoteTemplate>& templates) {
    std::vector<std::pair<NoteTemplateGroup, std::vector<QString>>> out;
    for (const auto& [group, members] : NoteTemplateGroup::grouped(templates)) {
        std::vector<QString> ids;
        for (const auto& t : members) ids.push_back(t.id);
        out.emplace_back(group, ids);
    }
    return out;
}

using G = NoteTemplateGroup;

TEST(NoteTemplateGroups, SlugFirstThenOwnershipThenCategoryInOrderOfFirstUse) {
    EXPECT_EQ(G::of(custom("c", true, QString("general"))), G::general());
    EXPECT_EQ(G::of(custom("c", false)), G::shared());
    EXPECT_EQ(G::of(standard("s", std::nullopt)), G::categoryGroup(""));
    EXPECT_FALSE(G::categoryGroup("Sales") == G::categoryGroup("sales"));

    const std::vector<NoteTemplate> templates = {
        standard("sales1", QString("Sales")), custom("theirs", false), standard("none1", std::nullopt),
        standard("sales2", QString("sales")), custom("mine", true),    custom("gen", true, QString("general")),
        standard("none2", std::nullopt),      standard("sales3", QString("Sales"))};
    const auto groups = layout(templates);
    const decltype(groups) expected = {{G::general(), {"gen"}},
                                       {G::mine(), {"mine"}},
                                       {G::shared(), {"theirs"}},
                                       {G::categoryGroup("Sales"), {"sales1", "sales3"}},
                                       {G::categoryGroup(""), {"none1", "none2"}},
                                       {G::categoryGroup("sales"), {"sales2"}}};
    EXPECT_EQ(groups, expected);

    // Standard templates only: no general, mine or shared group; nothing gives nothing.
    EXPECT_EQ(layout({standard("a", QString("Team")), standard("b", QString("Team"))}),
              (decltype(groups){{G::categoryGroup("Team"), {"a", "b"}}}));
    EXPECT_TRUE(NoteTemplateGroup::grouped({}).empty());
}

NoteTemplateDraft draft() {
    return {QStringLiteral("  Standup\n"), QStringLiteral("🗓"), QStringLiteral("teal"), QStringLiteral(" Daily "),
            QStringLiteral("Be brief"), {{QStringLiteral("s1"), QStringLiteral(" Done "), QStringLiteral(" What shipped ")}},
            NoteTemplate::Visibility::organization};
}

TEST(NoteTemplateDrafts, ValidityNeedsANameAnIconAndTitledSections) {
    struct Case {
        const char* name;
        std::function<void(NoteTemplateDraft&)> change;
        bool valid;
    };
    const Case cases[] = {
        {"as made", [](NoteTemplateDraft&) {}, true},
        {"lone section titled with a space", [](NoteTemplateDraft& d) { d.sections = {{"s", " ", ""}}; }, false},
        {"no sections", [](NoteTemplateDraft& d) { d.sections.clear(); }, false},
        {"empty section description", [](NoteTemplateDraft& d) { d.sections[0].description = ""; }, true},
        {"name of an ideographic space and a line break", [](NoteTemplateDraft& d) { d.name = QString::fromUtf8("\u3000\n"); }, false},
        {"no icon", [](NoteTemplateDraft& d) { d.icon = ""; }, false},
        {"icon of a space", [](NoteTemplateDraft& d) { d.icon = " "; }, true},
        {"second section untitled", [](NoteTemplateDraft& d) { d.sections.push_back({"s2", "\t", "x"}); }, false},
    };
    for (const Case& c : cases) {
        NoteTemplateDraft d = draft();
        c.change(d);
        EXPECT_EQ(d.isValid(), c.valid) << c.name;
    }
}

TEST(NoteTemplateDrafts, BodyTrimsTextsAndSendsBlanksAsNull) {
    EXPECT_EQ(json(draft().toJson()), json::parse(R"({"name": "Standup", "icon": "🗓", "color": "teal", "visibility": "organization",
        "description": "Daily", "instructions": "Be brief",
        "sections": [{"id": "s1", "title": "Done", "description": "What shipped"}]})"));

    NoteTemplateDraft blank = draft();
    blank.icon = " ";
    blank.description = QString::fromUtf8("  \n\u2028");
    blank.instructions = "";
    blank.sections = {{"", " A ", "   "}, {"  ", "B", ""}};
    blank.visibility = NoteTemplate::Visibility::privately;
    EXPECT_EQ(json(blank.toJson()), json::parse(R"({"name": "Standup", "icon": " ", "color": "teal", "visibility": "private",
        "description": null, "instructions": null,
        "sections": [{"title": "A", "description": ""}, {"id": "  ", "title": "B", "description": ""}]})"));

    // Not checked on the way out: a blank name is sent as "".
    NoteTemplateDraft nameless = draft();
    nameless.name = " ";
    EXPECT_EQ(nameless.toJson()["name"], "");
}

TEST(NoteTemplateDrafts, FromATemplateFillsWhatItLacks) {
    NoteTemplate t = custom("c1", true);
    t.name = "Retro";
    t.icon = "🔁";
    t.color = "#ff0000";
    t.sections = {NoteTemplate::Section::make()};
    const NoteTemplateDraft d = NoteTemplateDraft::from(t);
    EXPECT_EQ(d, (NoteTemplateDraft{"Retro", "🔁", "#ff0000", "", "", t.sections, NoteTemplate::Visibility::privately}));
    EXPECT_EQ(d.toJson()["visibility"], "private");

    const auto fresh = NoteTemplate::Section::make();
    EXPECT_EQ(fresh.id.size(), 36);
    EXPECT_EQ(fresh.id, fresh.id.toLower());
    EXPECT_TRUE(fresh.title.isEmpty() && fresh.description.isEmpty());
    EXPECT_NE(fresh.id, NoteTemplate::Section::make().id);
}

TEST(NoteTemplateColors, ExactNamesInPaletteOrder) {
    QStringList names;
    for (auto color : allNoteTemplateColors) names << rawText(color);
    EXPECT_EQ(names.join(','), "gray,blue,teal,green,amber,red,pink,violet");
    EXPECT_EQ(noteTemplateColorFromText(u"violet"), NoteTemplateColor::violet);
    for (const char16_t* other : {u"Blue", u" blue", u"grey", u""}) EXPECT_FALSE(noteTemplateColorFromText(other)) << QString::fromUtf16(other).toStdString();
}

class NoteTemplateEndpointsTest : public ClientTest {
protected:
    NoteTemplateEndpointsTest() {
        fakes::installNoteRoutes(service);
        signIn();
        service.state["note_templates"] = json::array({
            {{"id", "tpl_general"}, {"type", "standard"}, {"slug", "general"}, {"name", "General"}, {"icon", "📝"},
             {"color", "gray"}, {"category", nullptr}, {"sections", json::array()}},
            {{"id", "tpl_sales"}, {"type", "standard"}, {"name", "Sales call"}, {"icon", "💼"}, {"color", "not-a-colour"},
             {"category", "commercial"}, {"description", "For customer calls"}, {"instructions", "List objections"},
             {"sections", json::array({{{"id", "s1"}, {"title", "Needs"}, {"description", "What they need"}}})}},
            {{"id", "tpl_theirs"}, {"type", "custom"}, {"owner_id", "usr_other"}, {"owner_name", "Sam Lee"}, {"name", "Sam's"},
             {"icon", "⭐"}, {"color", "pink"}, {"visibility", "organization"}, {"sections", json::array()}},
            {{"id", "tpl_hidden"}, {"type", "custom"}, {"owner_id", "usr_other"}, {"name", "Private"}, {"icon", "🔒"},
             {"color", "red"}, {"visibility", "private"}, {"sections", json::array()}},
        });
    }
    void answerList(const json& data) { service.http().script("GET", service.v1("note-templates"), HttpResponse::data(data)); }
    static json wireTemplate() {
        return json::parse(R"({"id": "t", "type": "standard", "name": "N", "icon": "i", "color": "c", "is_mine": false,
            "sections": [{"id": "s", "title": "T", "description": "D"}],
            "can_edit": {"available": false, "reason": "standard", "message": "Standard templates can't be changed"},
            "can_delete": {"available": false}})");
    }
};

TEST_F(NoteTemplateEndpointsTest, ListDecodesEveryMemberInTheServiceOrder) {
    const auto templates = wait(client->noteTemplates());
    EXPECT_EQ(lastTo("GET", "note-templates").target, service.v1("note-templates").toUtf8());
    ASSERT_EQ(templates.size(), 3u);  // another user's private template is not listed
    EXPECT_EQ(templates[0].id, "tpl_general");
    EXPECT_TRUE(templates[0].isGeneral() && templates[0].isStandard());
    EXPECT_FALSE(templates[0].category);

    const NoteTemplate& sales = templates[1];
    EXPECT_EQ(sales.color, "not-a-colour");  // kept as sent
    EXPECT_EQ(sales.category, "commercial");
    EXPECT_EQ(sales.description, "For customer calls");
    EXPECT_EQ(sales.instructions, "List objections");
    EXPECT_EQ(sales.sections, (std::vector<NoteTemplate::Section>{{"s1", "Needs", "What they need"}}));
    EXPECT_FALSE(sales.visibility || sales.slug || sales.isGeneral());
    EXPECT_FALSE(sales.canEdit.available);
    EXPECT_EQ(sales.canEdit.reason, "standard");

    const NoteTemplate& theirs = templates[2];
    EXPECT_EQ(theirs.type, NoteTemplate::Kind::custom);
    EXPECT_EQ(theirs.visibility, NoteTemplate::Visibility::organization);
    EXPECT_EQ(theirs.ownerName, "Sam Lee");
    EXPECT_FALSE(theirs.isMine);
    EXPECT_EQ(theirs.group(), NoteTemplateGroup::shared());

    // The same keys come back out of a template's own encoding.
    EXPECT_EQ(NoteTemplate::fromJson(json::parse(sales.toJson().dump())), sales);
}

TEST_F(NoteTemplateEndpointsTest, OneUnreadableTemplateFailsTheWholeList) {
    const std::vector<std::pair<const char*, std::function<void(json&)>>> spoilers = {
        {"type premium", [](json& t) { t["type"] = "premium"; }},
        {"visibility public", [](json& t) { t["visibility"] = "public"; }},
        {"can_edit missing", [](json& t) { t.erase("can_edit"); }},
        {"can_delete null", [](json& t) { t["can_delete"] = nullptr; }},
        {"can_edit without available", [](json& t) { t["can_edit"].erase("available"); }},
        {"section without description", [](json& t) { t["sections"][0].erase("description"); }},
        {"sections missing", [](json& t) { t.erase("sections"); }},
        {"is_mine a text", [](json& t) { t["is_mine"] = "no"; }},
        {"category a number", [](json& t) { t["category"] = 3; }},
        {"icon null", [](json& t) { t["icon"] = nullptr; }},
    };
    for (const auto& [name, spoil] : spoilers) {
        json bad = wireTemplate();
        spoil(bad);
        answerList(json::array({wireTemplate(), bad}));
        EXPECT_EQ(failure<APIError>(client->noteTemplates()), VeltoClient::unexpectedResponse("note-templates")) << name;
    }
    json lenient = wireTemplate();
    lenient["slug"] = nullptr;
    lenient["visibility"] = nullptr;
    lenient["sections"] = json::array();
    lenient["extra"] = {1, 2};
    answerList(json::array({lenient}));
    const auto list = wait(client->noteTemplates());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].slug || list[0].visibility);
    EXPECT_EQ(list[0].canEdit.message, "Standard templates can't be changed");
}

TEST_F(NoteTemplateEndpointsTest, CreateUpdateDuplicateAndDeleteOwnTemplates) {
    NoteTemplateDraft d = draft();
    d.sections.push_back({"", "Blockers", ""});
    const NoteTemplate created = wait(client->createNoteTemplate(d));
    const auto post = lastTo("POST", "note-templates");
    EXPECT_EQ(post.json(), json(d.toJson()));
    EXPECT_EQ(post.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(created.name, "Standup");
    EXPECT_TRUE(created.isMine && created.canEdit.available && created.canDelete.available);
    EXPECT_EQ(created.type, NoteTemplate::Kind::custom);
    ASSERT_EQ(created.sections.size(), 2u);
    EXPECT_EQ(created.sections[0].id, "s1");
    EXPECT_FALSE(created.sections[1].id.isEmpty());  // the service names a section sent without one
    EXPECT_EQ(NoteTemplateGroup::of(created), NoteTemplateGroup::mine());

    NoteTemplateDraft changed = NoteTemplateDraft::from(created);
    changed.name = "Daily standup";
    changed.visibility = NoteTemplate::Visibility::privately;
    const NoteTemplate updated = wait(client->updateNoteTemplate(created.id, changed));
    const auto patch = lastTo("PATCH", "note-templates/{id}");
    EXPECT_EQ(patch.target, service.v1("note-templates/" + created.id).toUtf8());
    EXPECT_EQ(patch.json(), json(changed.toJson()));
    EXPECT_EQ(updated.name, "Daily standup");
    EXPECT_EQ(updated.visibility, NoteTemplate::Visibility::privately);

    const NoteTemplate copy = wait(client->duplicateNoteTemplate("tpl_sales"));
    const auto duplicate = lastTo("POST", "note-templates/{id}/duplicate");
    EXPECT_TRUE(duplicate.body.isEmpty());
    EXPECT_FALSE(duplicate.hasHeader("Content-Type"));
    EXPECT_NE(copy.id, "tpl_sales");
    EXPECT_TRUE(copy.isMine);
    EXPECT_EQ(copy.type, NoteTemplate::Kind::custom);

    wait(client->deleteNoteTemplate(created.id));
    EXPECT_EQ(lastTo("DELETE", "note-templates/{id}").target, service.v1("note-templates/" + created.id).toUtf8());
    const auto after = wait(client->noteTemplates());
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const NoteTemplate& t) { return t.id == created.id; }));

    // Another user's template: the service refuses, and the refusal passes through.
    EXPECT_EQ(failure<APIError>(client->deleteNoteTemplate("tpl_theirs")).kind(), APIError::Kind::forbidden);
    EXPECT_EQ(failure<APIError>(client->updateNoteTemplate("tpl_missing", changed)).kind(), APIError::Kind::notFound);
}

TEST_F(NoteTemplateEndpointsTest, DeleteReadsNoBodyAndOtherAnswersAreStrict) {
    for (const HttpResponse& answer : {HttpResponse::empty(204), HttpResponse::text(200, "not json"), HttpResponse::json(202, json::array())}) {
        service.http().script("DELETE", service.v1("note-templates/{id}"), answer);
        wait(client->deleteNoteTemplate("tpl_x"));
    }
    service.http().script("POST", service.v1("note-templates/{id}/duplicate"), HttpResponse::data(nullptr));
    EXPECT_EQ(failure<APIError>(client->duplicateNoteTemplate("t 1")), VeltoClient::unexpectedResponse("note-templates/t%201/duplicate"));
    json partial = wireTemplate();
    partial.erase("is_mine");
    service.http().script("POST", service.v1("note-templates"), HttpResponse::data(partial));
    EXPECT_EQ(failure<APIError>(client->createNoteTemplate(draft())), VeltoClient::unexpectedResponse("note-templates"));
    service.http().script("PATCH", service.v1("note-templates/{id}"), HttpResponse::text(200, "{"));
    EXPECT_EQ(failure<APIError>(client->updateNoteTemplate("t1", draft())), VeltoClient::unexpectedResponse("note-templates/t1"));
}

TEST_F(NoteTemplateEndpointsTest, TemplateIdsAreOnePathSegment) {
    service.http().script("DELETE", service.v1("note-templates/{id}"), HttpResponse::empty(204));
    wait(client->deleteNoteTemplate("../meetings?x=1"));
    EXPECT_EQ(lastTo("DELETE", "note-templates/{id}").target, service.v1("note-templates/..%2Fmeetings%3Fx%3D1").toUtf8());

    service.http().clearRequests();
    for (const char* id : {"", ".", ".."}) {
        EXPECT_EQ(failure<APIError>(client->deleteNoteTemplate(id)).kind(), APIError::Kind::notFound) << id;
        EXPECT_EQ(failure<APIError>(client->duplicateNoteTemplate(id)).kind(), APIError::Kind::notFound) << id;
        EXPECT_EQ(failure<APIError>(client->updateNoteTemplate(id, draft())).kind(), APIError::Kind::notFound) << id;
    }
    EXPECT_TRUE(service.http().requests().isEmpty());
}

}  // namespace
