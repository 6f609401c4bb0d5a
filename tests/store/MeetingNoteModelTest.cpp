// The note model's queries (owner labels, items by kind, template sections and their layout) and
// the note's own JSON form.
#include "core/Dates.h"
#include "core/Strings.h"
#include "store/model/MeetingNote.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using K = MeetingNote::Kind;
using json = nlohmann::json;

namespace {

MeetingNote::Item item(const char* id, K kind, std::optional<QString> section = std::nullopt) {
    MeetingNote::Item i;
    i.id = id;
    i.kind = kind;
    i.text = QStringLiteral("Text of ") + id;
    i.section = std::move(section);
    return i;
}

MeetingNote noteWith(std::vector<MeetingNote::Item> items, std::optional<QString> slug = std::nullopt) {
    MeetingNote note;
    note.overview = "Overview";
    note.modelId = "m";
    note.generatedAt = *dates::parseInternetDateTime("2025-03-04T10:00:00.250Z");
    note.items = std::move(items);
    note.templateSummary = NoteTemplateSummary{"t", "Team", "👥", "blue", std::move(slug), false};
    return note;
}

// Each group as its title ("-" for none) and item ids.
std::vector<std::pair<QString, std::vector<QString>>> layout(const MeetingNote& note, const std::vector<QString>& titles) {
    std::vector<std::pair<QString, std::vector<QString>>> out;
    for (const auto& [title, items] : note.orderedSections(titles)) {
        std::vector<QString> ids;
        for (const auto& i : items) ids.push_back(i.id);
        out.emplace_back(title.value_or("-"), ids);
    }
    return out;
}

TEST(MeetingNoteModel, OwnerLabels) {
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},
        {QString(""), std::nullopt},
        {QString("Me"), strings::text("core.notes.owner.you")},
        {QString("me"), QString("me")},
        {QString(" Me"), QString(" Me")},
        {QString("Ada"), QString("Ada")},
    };
    for (const auto& [owner, label] : cases) {
        MeetingNote::Item i = item("i", K::actionItem);
        i.ownerName = owner;
        EXPECT_EQ(i.ownerLabel(), label) << owner.value_or("(none)").toStdString();
    }
    EXPECT_TRUE(strings::has("core.notes.owner.you"));
}

TEST(MeetingNoteModel, ItemsOfAKindKeepTheNoteOrder) {
    const MeetingNote note = noteWith({item("a", K::risk), item("b", K::decision), item("c", K::risk)});
    std::vector<QString> ids;
    for (const auto& i : note.itemsOf(K::risk)) ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<QString>{"a", "c"}));
    EXPECT_TRUE(note.itemsOf(K::moment).empty());
}

TEST(MeetingNoteModel, TemplateSectionsNeedATemplateOtherThanTheGeneralOne) {
    EXPECT_TRUE(noteWith({item("a", K::risk), item("b", K::risk, QString(""))}).usesTemplateSections());
    EXPECT_TRUE(noteWith({item("a", K::risk, QString("Next"))}, QString("team")).usesTemplateSections());
    EXPECT_FALSE(noteWith({item("a", K::risk, QString("Next"))}, QString("general")).usesTemplateSections());
    EXPECT_FALSE(noteWith({item("a", K::risk)}).usesTemplateSections());
    MeetingNote untemplated = noteWith({item("a", K::risk, QString("Next"))});
    untemplated.templateSummary.reset();
    EXPECT_FALSE(untemplated.usesTemplateSections());
}

TEST(MeetingNoteModel, SectionsInTemplateOrderThenFirstUseThenTheRest) {
    using Layout = std::vector<std::pair<QString, std::vector<QString>>>;
    const MeetingNote note = noteWith({item("a", K::keyPoint, QString("Risks")), item("b", K::moment), item("c", K::decision),
                                       item("d", K::moment, QString("Extra")), item("e", K::risk, QString("Goals")),
                                       item("f", K::actionItem, QString("Risks"))});
    // Template order first (unused titles left out), then sections the template lacks.
    EXPECT_EQ(layout(note, {"Goals", "Unused", "Risks"}),
              (Layout{{"Goals", {"e"}}, {"Risks", {"a", "f"}}, {"Extra", {"d"}}, {"-", {"c"}}}));
    // No titles: the items' own sections in order of first use.
    EXPECT_EQ(layout(note, {}), (Layout{{"Risks", {"a", "f"}}, {"Extra", {"d"}}, {"Goals", {"e"}}, {"-", {"c"}}}));
    // A title differing only in case is another section.
    EXPECT_EQ(layout(note, {"goals", "Risks"}), (Layout{{"Risks", {"a", "f"}}, {"Extra", {"d"}}, {"Goals", {"e"}}, {"-", {"c"}}}));
    // Moments without a section are in no group.
    EXPECT_TRUE(noteWith({item("m", K::moment), item("n", K::moment)}).orderedSections({"Goals"}).empty());
    EXPECT_TRUE(noteWith({}).orderedSections({"Goals"}).empty());
}

TEST(MeetingNoteModel, OwnJsonFormRoundTripsAndIsStrict) {
    MeetingNote note = noteWith({item("a", K::openQuestion, QString("Next")), item("b", K::moment)});
    note.items[0].ownerName = "Ada";
    note.items[0].dueAt = *dates::parseInternetDateTime("2025-03-08T00:00:00Z");
    note.items[0].completedAt = *dates::parseInternetDateTime("2025-03-09T08:00:00.5Z");
    note.items[0].evidenceIds = {"L1", "L2"};
    note.followUpMessage = "Thanks";
    note.suggestedTags = {"launch"};
    note.tagsStatus = "ready";
    note.language = "en";
    note.generatedTitle = "Launch";
    const auto encoded = note.toJson();
    EXPECT_EQ(encoded["items"][0]["kind"], "open_question");
    EXPECT_EQ(encoded["items"][1]["evidenceIds"], nlohmann::ordered_json::array());
    EXPECT_FALSE(encoded["items"][1].contains("ownerName"));
    EXPECT_FALSE(encoded.contains("reviewedAt") || encoded.contains("tagsError"));
    EXPECT_EQ(encoded["template"]["color"], "blue");
    EXPECT_EQ(MeetingNote::fromJson(json::parse(encoded.dump())), note);

    MeetingNote bare = noteWith({});
    bare.templateSummary.reset();
    EXPECT_EQ(bare.toJson()["suggestedTags"], nlohmann::ordered_json::array());
    EXPECT_EQ(MeetingNote::fromJson(json::parse(bare.toJson().dump())), bare);

    const std::pair<const char*, std::function<void(json&)>> spoilers[] = {
        {"no suggestedTags", [](json& n) { n.erase("suggestedTags"); }},
        {"no modelId", [](json& n) { n.erase("modelId"); }},
        {"item without evidenceIds", [](json& n) { n["items"][0].erase("evidenceIds"); }},
        {"unknown kind", [](json& n) { n["items"][0]["kind"] = "todo"; }},
        {"overview a number", [](json& n) { n["overview"] = 1; }},
        {"template without deleted", [](json& n) { n["template"].erase("deleted"); }},
    };
    for (const auto& [name, spoil] : spoilers) {
        json spoiled = json::parse(encoded.dump());
        spoil(spoiled);
        EXPECT_THROW(MeetingNote::fromJson(spoiled), NoteFormError) << name;
    }
    json nulls = json::parse(encoded.dump());
    nulls["followUpMessage"] = nullptr;
    nulls["items"][0]["section"] = nullptr;
    nulls["unknown"] = true;
    const MeetingNote read = MeetingNote::fromJson(nulls);
    EXPECT_FALSE(read.followUpMessage || read.items[0].section);
}

}  // namespace
