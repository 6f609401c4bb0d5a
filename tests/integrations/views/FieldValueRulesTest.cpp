// How the field views read and write values: the control each field gets, the switch, the choice
// pop-up, ticking checkboxes, the text field, the picker's reload key and the read-only summary.
#include "integrations/views/FieldValueRules.h"

#include "TextPrinting.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto::integrations::views;
using V = IntegrationSettingValue;
using Field = IntegrationSettingsDefinition::Field;

namespace {

Field field(const char* kind, const char* source = "static", bool required = false, bool readOnly = false) {
    Field f;
    f.key = "f";
    f.label = "F";
    f.kind = kind;
    f.source = source;
    f.required = required;
    f.readOnly = readOnly;
    f.options = {{"a", "A"}, {"b", "B"}};
    return f;
}

TEST(FieldValueRules, ControlOfEachField) {
    struct Case {
        Field field;
        FieldControl control;
    };
    const std::vector<Case> cases{
        {field("toggle"), FieldControl::switchRow},
        {field("toggle", "remote"), FieldControl::remotePicker},
        {field("multi_choice", "remote", false, true), FieldControl::summary},
        {field("choice"), FieldControl::choice},
        {field("multi_choice"), FieldControl::checkboxes},
        {field("text", "static", false, true), FieldControl::text},
        {field("info"), FieldControl::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.kind.toStdString() + "/" + c.field.source.toStdString());
        EXPECT_EQ(controlFor(c.field), c.control);
    }
}

TEST(FieldValueRules, SwitchStoresToggleAndReadsOnlyATrueToggle) {
    EXPECT_FALSE(V::none().isOn());
    EXPECT_FALSE(V::text("true").isOn());
    EXPECT_EQ(switched(true), V::toggle(true));
    EXPECT_EQ(switched(false), V::toggle(false));
}

TEST(FieldValueRules, ChoiceOffersTheEmDashOnlyWhenNotRequiredAndItStoresNone) {
    const auto optional = choiceItems(field("choice"));
    ASSERT_EQ(optional.size(), 3u);
    EXPECT_EQ(optional[0].tag, QString());
    EXPECT_EQ(optional[0].label, QStringLiteral("\u2014"));
    EXPECT_EQ(optional[2].tag, QStringLiteral("b"));
    const auto required = choiceItems(field("choice", "static", true));
    ASSERT_EQ(required.size(), 2u);
    EXPECT_EQ(required[0].tag, QStringLiteral("a"));
    EXPECT_EQ(chosen(QString()), V::none());
    EXPECT_EQ(chosen("a"), V::text("a"));
}

TEST(FieldValueRules, TickingKeepsTickingOrderAndUnknownEntries) {
    auto value = ticked(V::none(), "b", true);
    value = ticked(value, "a", true);
    EXPECT_EQ(value, V::list({"b", "a"}));
    EXPECT_EQ(ticked(value, "b", false), V::list({"a"}));
    EXPECT_EQ(ticked(V::list({"a"}), "a", false), V::list({})) << "an empty list, not none";
    EXPECT_EQ(ticked(V::text("a"), "a", true), V::list({"a"}));
    EXPECT_EQ(ticked(V::list({"x", "a", "a"}), "a", false), V::list({"x"}));
}

TEST(FieldValueRules, TypingStoresEveryKeystrokeUntrimmed) {
    EXPECT_EQ(typed(" a"), V::text(" a"));
    EXPECT_EQ(typed(QString()), V::text(QString())) << "an emptied field is the empty text";
}

TEST(FieldValueRules, ReloadKeySortsAndEscapes) {
    struct Case {
        std::map<QString, QString> context;
        const char* key;
    };
    const std::vector<Case> cases{
        {{}, ""},
        {{{"b", "2"}, {"a", "1"}}, "a=1&b=2"},
        {{{"a", "1&b=2"}}, "a=1%26b%3D2"},
        {{{"a", "50%"}}, "a=50%25"},
        {{{"a=", "x"}}, "a%3D=x"},
    };
    for (const auto& c : cases) EXPECT_EQ(reloadKey(c.context), QString::fromUtf8(c.key));
    EXPECT_NE(reloadKey({{"a", "1&b=2"}}), reloadKey({{"a", "1"}, {"b", "2"}})) << "two contexts, one key";
}

TEST(FieldValueRules, SummaryJoinsTheRemoteOptionLabels) {
    EXPECT_EQ(optionsSummary(V::options({{"1", "A", std::nullopt}, {"2", "B", std::nullopt}})), QStringLiteral("A, B"));
    EXPECT_EQ(optionsSummary(V::none()), QString());
    EXPECT_EQ(optionsSummary(V::text("A")), QString());
}

}  // namespace
