// The settings form: which sections show behind the group picker, and a section card's draft,
// marks, changes, Save and Undo over a save that the test answers.
#include "integrations/views/ConnectionSettingsModel.h"
#include "integrations/views/SectionSettingsModel.h"

#include "support/FakeClock.h"

#include <QCoreApplication>
#include "TextPrinting.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace velto;
using namespace velto::core;
using namespace velto::integrations::views;
using V = IntegrationSettingValue;
using nlohmann::json;

namespace {

IntegrationSettingsDefinition definition(json extra) {
    json out{{"version", 1}, {"groups", json::array()}, {"sections", json::array()}};
    out.update(extra);
    return IntegrationSettingsDefinition::fromJson(out);
}

json sectionJson(const char* key, json fields, json extra = json::object()) {
    json out{{"key", key}, {"title", key}, {"fields", fields}};
    out.update(extra);
    return out;
}

std::vector<QString> keys(const ConnectionSettingsModel& model) {
    std::vector<QString> out;
    for (const auto* s : model.visibleSections()) out.push_back(s->key);
    return out;
}

TEST(ConnectionSettingsModel, SectionsShown) {
    const auto grouped = definition({{"groups", json::array({{{"key", "A"}, {"label", "Alpha"}}, {{"key", "B"}, {"label", "Beta"}}})},
                                     {"sections", json::array({sectionJson("s1", json::array(), {{"group", "A"}}),
                                                               sectionJson("s2", json::array(), {{"group", "B"}}),
                                                               sectionJson("s3", json::array())})}});
    ConnectionSettingsModel form(grouped, std::nullopt);
    EXPECT_TRUE(form.showsGroupPicker());
    EXPECT_EQ(form.titles(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(form.selection(), 0);
    EXPECT_EQ(keys(form), (std::vector<QString>{"s1"}));
    form.setSelection(1);
    EXPECT_EQ(keys(form), (std::vector<QString>{"s2"}));

    ConnectionSettingsModel only(grouped, QStringLiteral("s3"));
    EXPECT_FALSE(only.showsGroupPicker());
    EXPECT_EQ(keys(only), (std::vector<QString>{"s3"}));
    EXPECT_TRUE(keys(ConnectionSettingsModel(grouped, QStringLiteral("nope"))).empty());

    auto oneGroup = grouped;
    oneGroup.groups.resize(1);
    ConnectionSettingsModel flat(oneGroup, std::nullopt);
    EXPECT_FALSE(flat.showsGroupPicker());
    EXPECT_EQ(keys(flat), (std::vector<QString>{"s1", "s2", "s3"}));
}

// A section switched by "on", a required text, a workspace whose change resets the channel (its
// options depend on it), a multiple remote field and an info field.
const json cardFields = json::array({
    {{"key", "on"}, {"label", "On"}, {"kind", "toggle"}, {"source", "static"}},
    {{"key", "name"}, {"label", "Name"}, {"kind", "text"}, {"source", "static"}, {"required", true}},
    {{"key", "workspace"}, {"label", "Workspace"}, {"kind", "choice"}, {"source", "static"},
     {"options", json::array({{{"value", "w1"}, {"label", "W1"}}, {{"value", "w2"}, {"label", "W2"}}})}},
    {{"key", "channel"}, {"label", "Channel"}, {"kind", "choice"}, {"source", "remote"}, {"options_from", "channels"},
     {"default", {{"id", "general"}, {"label", "#general"}}}},
    {{"key", "more"}, {"label", "More"}, {"kind", "multi_choice"}, {"source", "remote"}},
    {{"key", "tags"}, {"label", "Tags"}, {"kind", "multi_choice"}, {"source", "static"},
     {"options", json::array({{{"value", "a"}, {"label", "A"}}, {{"value", "b"}, {"label", "B"}}})}},
    {{"key", "link"}, {"label", "Link"}, {"kind", "info"}, {"source", "static"}},
    {{"key", "odd"}, {"label", "Odd"}, {"kind", "slider"}, {"source", "static"}},
});

class SectionSettingsModelTest : public ::testing::Test {
protected:
    std::shared_ptr<const IntegrationSettingsDefinition> settings = std::make_shared<const IntegrationSettingsDefinition>(definition(
        {{"sections", json::array({sectionJson("s", cardFields, {{"enabled_by", "on"}})})},
         {"option_sources", json::array({{{"key", "channels"}, {"depends_on", json::array({"workspace"})}}})}}));
    const IntegrationRemoteOption general{"general", "#general", std::nullopt};
    const IntegrationRemoteOption random{"random", "#random", std::nullopt};
    IntegrationSettingValues saved{{"name", V::text("Team")}, {"channel", V::option(random)}};

    std::unique_ptr<SectionSettingsModel> make(bool editable = true) {
        return std::make_unique<SectionSettingsModel>(settings, "s", saved, editable,
                                                      [this](IntegrationSettingValues changes) -> QCoro::Task<std::optional<QString>> {
                                                          sent.push_back(changes);
                                                          auto waiting = clock.sleep(100ms);
                                                          co_await waiting;
                                                          co_return result;
                                                      });
    }
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }

    test::FakeClock clock;
    std::vector<IntegrationSettingValues> sent;
    std::optional<QString> result;
};

TEST_F(SectionSettingsModelTest, VisibleFieldsLeaveOutUnsupportedKindsAndInfoRowsNeedASavedOption) {
    auto card = make();
    std::vector<QString> shown;
    for (const auto* f : card->visibleFields()) shown.push_back(f->key);
    EXPECT_EQ(shown, (std::vector<QString>{"on", "name", "workspace", "channel", "more", "tags", "link"}));
    const auto& link = *card->section().field("link");
    EXPECT_FALSE(card->infoOption(link));
    saved["link"] = V::options({general, random});
    EXPECT_EQ(make()->infoOption(link), general);
}

TEST_F(SectionSettingsModelTest, ChangesHoldOnlyDifferingFieldsAndAClearedOneAsNone) {
    auto card = make();
    EXPECT_FALSE(card->showsFooter());
    card->setValue("on", V::toggle(true));
    EXPECT_TRUE(card->showsFooter());
    card->setValue("on", V::none());
    EXPECT_FALSE(card->hasChanges()) << "none equals the absent saved value";
    card->setValue("channel", V::none());
    EXPECT_EQ(card->changes(), (IntegrationSettingValues{{"channel", V::none()}}));
    EXPECT_EQ(card->changes().at("channel").toJson(), nlohmann::ordered_json(nullptr));
    card->undo();
    EXPECT_FALSE(card->hasChanges());
    EXPECT_EQ(card->draft(), saved);
}

TEST_F(SectionSettingsModelTest, ChangingAKeyAnOptionSourceDependsOnResetsItsDependents) {
    auto card = make();
    card->setValue("workspace", V::text("w2"));
    EXPECT_EQ(card->value("channel"), V::option(general));
    EXPECT_EQ(card->value("workspace"), V::text("w2"));
}

TEST_F(SectionSettingsModelTest, ARequiredEmptyTextIsMarkedOnlyOnceThereAreChanges) {
    saved.erase("name");
    auto card = make();
    const auto& name = *card->section().field("name");
    EXPECT_FALSE(card->isMissing(name));
    EXPECT_FALSE(card->showsFooter());
    card->setValue("on", V::toggle(true));
    EXPECT_TRUE(card->isMissing(name));
    EXPECT_TRUE(card->showsFillRequired());
    EXPECT_FALSE(card->canSave());
    card->save();
    EXPECT_TRUE(sent.empty());
}

TEST_F(SectionSettingsModelTest, DisabledRows) {
    auto card = make();
    const auto& on = *card->section().field("on");
    const auto& name = *card->section().field("name");
    EXPECT_FALSE(card->isDisabled(name)) << "no value under the switch leaves the fields on";
    card->setValue("on", V::toggle(false));
    EXPECT_TRUE(card->isDisabled(name));
    EXPECT_FALSE(card->isDisabled(on));
    auto locked = make(false);
    locked->setValue("name", V::text("Other"));
    EXPECT_TRUE(locked->isDisabled(on));
    EXPECT_FALSE(locked->showsFooter()) << "a card that is not editable never shows a footer";
}

TEST_F(SectionSettingsModelTest, SaveSendsTheChangesAndAFailureStaysUntilUndo) {
    auto card = make();
    card->setValue("name", V::text("New"));
    result = QStringLiteral("Refused");
    card->save();
    EXPECT_TRUE(card->isSaving());
    EXPECT_FALSE(card->canSave());
    EXPECT_EQ(card->saveTitle(), strings::text("mac.settings.connection.saving"));
    card->save();
    ASSERT_EQ(sent.size(), 1u) << "one save at a time";
    EXPECT_EQ(sent[0], (IntegrationSettingValues{{"name", V::text("New")}}));
    advance(100ms);
    EXPECT_FALSE(card->isSaving());
    EXPECT_EQ(card->problem(), QStringLiteral("Refused"));
    EXPECT_EQ(card->value("name"), V::text("New"));
    result.reset();
    card->save();
    advance(100ms);
    EXPECT_FALSE(card->problem()) << "a successful save clears the problem";
    card->setSaved({{"name", V::text("New")}, {"channel", V::option(random)}});
    EXPECT_FALSE(card->showsFooter());
}

TEST_F(SectionSettingsModelTest, ASaveThatEndsAfterTheCardWentAwayWritesNothing) {
    auto card = make();
    card->setValue("name", V::text("New"));
    card->save();
    card.reset();
    advance(100ms);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(SectionSettingsModelTest, ARefreshOfTheSavedValuesKeepsTheEditsAndTakesTheRest) {
    auto card = make();
    card->setValue("name", V::text("Mine"));
    card->setSaved({{"name", V::text("Team")}, {"channel", V::option(general)}, {"on", V::toggle(true)}});
    EXPECT_EQ(card->value("name"), V::text("Mine"));
    EXPECT_EQ(card->value("channel"), V::option(general));
    EXPECT_EQ(card->value("on"), V::toggle(true));
    EXPECT_EQ(card->changes(), (IntegrationSettingValues{{"name", V::text("Mine")}}));
    card->setSaved({{"channel", V::option(general)}});
    EXPECT_EQ(card->value("on"), V::none()) << "a value gone from the saved ones goes from the draft";
    EXPECT_EQ(card->value("name"), V::text("Mine"));
}

}  // namespace

namespace {

QVariantMap rowOf(const SectionSettingsModel& card, const QString& key) {
    for (const auto& row : card.rows())
        if (row.toMap().value("key").toString() == key) return row.toMap();
    return {};
}

TEST_F(SectionSettingsModelTest, TheFieldViewsEditsReachTheDraftThroughTheValueRules) {
    auto card = make();
    EXPECT_FALSE(rowOf(*card, "on").value("on").toBool()) << "a toggle with the value none shows off";
    card->setToggle("on", true);
    EXPECT_EQ(card->value("on"), V::toggle(true));
    card->setToggle("on", false);
    EXPECT_EQ(card->value("on"), V::toggle(false));

    const auto workspace = rowOf(*card, "workspace");
    EXPECT_EQ(workspace.value("control").toString(), QStringLiteral("choice"));
    EXPECT_EQ(workspace.value("choices").toList().first().toMap().value("label").toString(), QStringLiteral("\u2014"));
    card->chooseTag("workspace", "w1");
    EXPECT_EQ(card->value("workspace"), V::text("w1"));
    card->chooseTag("workspace", QString());
    EXPECT_EQ(card->value("workspace"), V::none());

    card->setTicked("tags", "b", true);
    card->setTicked("tags", "a", true);
    EXPECT_EQ(card->value("tags"), V::list({"b", "a"}));

    card->setText("name", "");
    EXPECT_EQ(card->value("name"), V::text(""));
    EXPECT_FALSE(rowOf(*card, "name").value("missing").toBool()) << "the section is switched off";
    card->setToggle("on", true);
    EXPECT_TRUE(rowOf(*card, "name").value("missing").toBool());
    EXPECT_TRUE(rowOf(*card, "link").isEmpty()) << "an info field without a saved option has no row";
    EXPECT_FALSE(rowOf(*card, "on").value("divider").toBool());
    EXPECT_TRUE(rowOf(*card, "name").value("divider").toBool());
}

TEST_F(SectionSettingsModelTest, ARemoteFieldsPickerWritesTheDraftAndFollowsItsContext) {
    auto card = make();
    std::vector<std::pair<QString, std::map<QString, QString>>> searched;
    card->setFieldSearch(clock, [&](QString field, QString, std::optional<QString>, std::map<QString, QString> context)
                                    -> QCoro::Task<std::optional<IntegrationOptionsPage>> {
        searched.emplace_back(field, context);
        co_return IntegrationOptionsPage{{general}, std::nullopt};
    });
    EXPECT_EQ(card->picker("name"), nullptr);
    auto* channel = card->picker("channel");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(card->picker("channel"), channel);
    EXPECT_EQ(channel->chosen(), std::vector<IntegrationRemoteOption>{random});
    channel->toggle();
    advance(300ms);
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0].first, QStringLiteral("channel"));
    EXPECT_EQ(searched[0].second.at("name"), QStringLiteral("Team"));
    channel->chooseResult(0);
    EXPECT_EQ(card->changes(), (IntegrationSettingValues{{"channel", V::option(general)}}));
    EXPECT_FALSE(channel->isOpen());

    card->setValue("workspace", V::text("w2"));
    EXPECT_EQ(channel->lookup().reloadKey, QStringLiteral("channel=general&name=Team&workspace=w2"));
    card->setToggle("on", false);
    EXPECT_FALSE(channel->isEnabled());
    card->undo();
    EXPECT_EQ(channel->chosen(), std::vector<IntegrationRemoteOption>{random});
    EXPECT_TRUE(channel->isEnabled());
}

}  // namespace

// An info field's link reaches the opener only as a web address; the rows' keys and their rows by
// key stay in step with the rows.
TEST_F(SectionSettingsModelTest, InfoLinksOpenOnlyWebAddresses) {
    std::vector<QUrl> opened;
    for (const auto& [url, opens] : std::vector<std::pair<QString, bool>>{{"https://chat.example.com/a", true},
                                                                          {"file:///etc/passwd", false},
                                                                          {"javascript:alert(1)", false}}) {
        saved["link"] = V::option({"a", "A", QUrl(url)});
        auto card = make();
        card->setOpener([&opened](const QUrl& link) {
            opened.push_back(link);
            return true;
        });
        EXPECT_EQ(card->openInfo("link"), opens) << url.toStdString();
        EXPECT_TRUE(card->rowKeys().contains("link"));
        EXPECT_EQ(card->rowsByKey().value("link").toMap().value("infoUrl").toString(), url);
    }
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl("https://chat.example.com/a")}));
}
