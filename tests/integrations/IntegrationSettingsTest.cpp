// Settings forms and values: how they read and write, and the rules over them.
#include "integrations/IntegrationSettings.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace velto::integrations;
using Value = IntegrationSettingValue;
using Definition = IntegrationSettingsDefinition;
using Field = Definition::Field;
using Section = Definition::Section;

namespace {

nlohmann::json parse(const char* text) { return nlohmann::json::parse(text); }
IntegrationRemoteOption opt(const char* id, const char* label = "L") { return {id, label, std::nullopt}; }

Field field(const char* key, std::optional<Field::DependsOn> rule = std::nullopt, bool required = false) {
    Field f;
    f.key = key;
    f.label = key;
    f.kind = "text";
    f.source = "static";
    f.required = required;
    f.dependsOn = std::move(rule);
    return f;
}
Field::DependsOn rule(const char* on, const char* op, Value value = Value::none()) { return {on, op, std::move(value)}; }

}  // namespace

TEST(IntegrationSettingValue, ReadsTheShapesInOrderAndNothingElse) {
    const IntegrationRemoteOption x{"x", "X", QUrl("https://chat.example.com/x")};
    struct Case {
        const char* json;
        std::optional<Value> expected;  // none: fails
    } cases[] = {
        {"null", Value::none()},
        {"false", Value::toggle(false)},
        {R"("true")", Value::text("true")},
        {R"("")", Value::text("")},
        {"[]", Value::list({})},
        {R"(["a","b"])", Value::list({"a", "b"})},
        {R"({"id":"x","label":"X","url":"https://chat.example.com/x","extra":1})", Value::option(x)},
        {R"([{"id":"x","label":"X","url":"https://chat.example.com/x"},{"id":"y","label":"Y"}])",
         Value::options({x, opt("y", "Y")})},
        {"5", std::nullopt},
        {"1.5", std::nullopt},
        {"[1]", std::nullopt},
        {R"(["a",{"id":"x","label":"X"}])", std::nullopt},
        {R"({"id":"x"})", std::nullopt},
        {R"({"id":"x","label":7})", std::nullopt},
        {R"([{"label":"X"}])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.expected) EXPECT_EQ(Value::fromJson(parse(c.json)), *c.expected);
        else EXPECT_THROW(Value::fromJson(parse(c.json)), velto::api::DecodingError);
    }
}

TEST(IntegrationSettingValue, WritesWhatReadsBackWithTheKnownOddities) {
    struct Case {
        Value value;
        const char* written;
        Value readBack;
    } cases[] = {
        {Value::options({}), "[]", Value::list({})},  // an empty options value comes back as an empty list
        {Value::none(), "null", Value::none()},
        {Value::text("true"), R"("true")", Value::text("true")},
        {Value::toggle(true), "true", Value::toggle(true)},
        {Value::list({"a"}), R"(["a"])", Value::list({"a"})},
        {Value::option({"x", "X", QUrl("https://chat.example.com/x")}), R"({"id":"x","label":"X","url":"https://chat.example.com/x"})",
         Value::option({"x", "X", QUrl("https://chat.example.com/x")})},
        {Value::options({opt("x", "X")}), R"([{"id":"x","label":"X"}])", Value::options({opt("x", "X")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(c.value.toJson().dump(), c.written);
        EXPECT_EQ(Value::fromJson(parse(c.written)), c.readBack);
    }
    // A "url" that does not read is dropped, and is not written back.
    for (const char* bad : {R"({"id":"x","label":"X","url":5})", R"({"id":"x","label":"X","url":""})",
                            R"({"id":"x","label":"X","url":"http://[::1"})", R"({"id":"x","label":"X","url":null})"}) {
        SCOPED_TRACE(bad);
        const Value read = Value::fromJson(parse(bad));
        EXPECT_EQ(read, Value::option(opt("x", "X")));
        EXPECT_EQ(read.toJson().dump(), R"({"id":"x","label":"X"})");
    }
}

TEST(IntegrationSettingValue, AccessorsAndTextForms) {
    EXPECT_EQ(Value::list({"a"}).textValue(), "");
    EXPECT_TRUE(Value::options({opt("a")}).listValue().empty());
    EXPECT_EQ(Value::option(opt("a")).remoteOptions(), std::vector{opt("a")});
    EXPECT_FALSE(Value::text("on").isOn());
    EXPECT_TRUE(Value::toggle(false).contextValue() == QStringLiteral("false"));
    EXPECT_EQ(Value::none().contextValue(), std::nullopt);

    const std::map<QString, Value> values{{"empty", Value::text("")},      {"off", Value::toggle(false)},
                                          {"list", Value::list({"a", "b"})}, {"none", Value::none()},
                                          {"many", Value::options({opt("x"), opt("y")})}, {"nolist", Value::list({})}};
    const std::map<QString, QString> expected{{"off", "false"}, {"list", "a,b"}, {"many", "x,y"}};
    EXPECT_EQ(Value::contextValues(values), expected);
}

TEST(IntegrationRemoteOption, EqualityAndHashCoverTheURL) {
    const IntegrationRemoteOption bare = opt("x", "X");
    IntegrationRemoteOption linked = bare;
    linked.url = QUrl("https://chat.example.com/x");
    EXPECT_NE(bare, linked);
    EXPECT_NE(bare, opt("x", "Y"));
    EXPECT_EQ(qHash(bare), qHash(opt("x", "X")));
    EXPECT_NE(qHash(bare), qHash(linked));
    QSet<IntegrationRemoteOption> set{bare, linked, opt("x", "X")};
    EXPECT_EQ(set.size(), 2);
}

TEST(IntegrationSettingsDefinition, ReadsStrictlyWithTwoLeniencies) {
    const char* good = R"({"version":2,"groups":[],"sections":[{"key":"s","title":"S","fields":[
        {"key":"f","label":"F","kind":"slider","source":"static"}]}],
        "knowledge_picker":{"share_more_by_reconnecting":true}})";
    const Definition d = Definition::fromJson(parse(good));
    EXPECT_EQ(d.version, 2);
    EXPECT_TRUE(d.optionSources.empty());
    EXPECT_EQ(d.knowledgePicker, std::nullopt);  // it lacks its option source: dropped, no failure
    const Field& f = d.sections.at(0).fields.at(0);
    EXPECT_EQ(f.defaultValue, Value::none());
    EXPECT_FALSE(f.required);
    EXPECT_FALSE(f.readOnly);
    EXPECT_TRUE(f.options.empty());
    EXPECT_FALSE(f.isSupported());  // an unknown kind is kept, and not supported
    EXPECT_FALSE(f.isRemote());

    const char* failing[] = {
        // a field without "source"
        R"({"version":1,"groups":[],"sections":[{"key":"s","title":"S","fields":[{"key":"f","label":"F","kind":"text"}]}]})",
        // no "groups"
        R"({"version":1,"sections":[]})",
        // a bad default value
        R"({"version":1,"groups":[],"sections":[{"key":"s","title":"S","fields":[{"key":"f","label":"F","kind":"text","source":"x","default":3}]}]})",
        // a fixed option without a label
        R"({"version":1,"groups":[],"sections":[{"key":"s","title":"S","fields":[{"key":"f","label":"F","kind":"choice","source":"x","options":[{"value":"a"}]}]}]})",
        // a message target without its option source
        R"({"version":1,"groups":[],"sections":[],"message_target":{"default_field":"f"}})",
        // "required" of the wrong type
        R"({"version":1,"groups":[],"sections":[{"key":"s","title":"S","fields":[{"key":"f","label":"F","kind":"text","source":"x","required":"yes"}]}]})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Definition::fromJson(parse(text)), velto::api::DecodingError);
    }
    const Definition nulls = Definition::fromJson(parse(R"({"version":1,"groups":[],"sections":[{"key":"s","title":"S","fields":[
        {"key":"f","label":"F","kind":"text","source":"x","options":null,"default":null,"required":null,"read_only":null}]}],
        "option_sources":null})"));
    EXPECT_EQ(nulls.sections[0].fields[0], [] {
        Field f = field("f");
        f.label = "F";
        f.source = "x";
        return f;
    }());
}

TEST(IntegrationSettingsRules, OperatorTable) {
    struct Case {
        const char* op;
        Value ruleValue;
        Value current;
        bool satisfied;
    } cases[] = {
        {"is_set", Value::none(), Value::toggle(false), false},
        {"is_set", Value::none(), Value::toggle(true), true},
        {"is_set", Value::none(), Value::text(" "), true},
        {"is_set", Value::none(), Value::text(""), false},
        {"is_set", Value::none(), Value::list({}), false},
        {"is_set", Value::none(), Value::options({}), false},
        {"is_set", Value::none(), Value::none(), false},
        {"is_set", Value::none(), Value::option(opt("x")), true},
        {"equals", Value::text("a"), Value::list({"b", "a"}), true},
        {"equals", Value::text("a"), Value::text("a"), true},
        {"equals", Value::text("a"), Value::option(opt("a")), false},
        {"equals", Value::toggle(true), Value::toggle(true), true},
        {"equals", Value::list({"a"}), Value::list({"a"}), true},
        {"not_equals", Value::text("a"), Value::list({"b", "a"}), false},
        {"not_equals", Value::text("a"), Value::text("a"), false},
        {"not_equals", Value::text("a"), Value::option(opt("a")), true},
        {"in", Value::list({"a", "b"}), Value::text("b"), true},
        {"in", Value::list({"a", "b"}), Value::list({"c", "a"}), true},
        {"in", Value::list({"a", "b"}), Value::list({"c"}), false},
        {"in", Value::text("a"), Value::text("a"), false},
        {"in", Value::list({"a"}), Value::option(opt("a")), false},
        {"in", Value::list({"true"}), Value::toggle(true), false},
        {"greater_than", Value::none(), Value::none(), true},
        {"EQUALS", Value::text("a"), Value::text("b"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.current.toJson().dump() + " vs " + c.ruleValue.toJson().dump());
        EXPECT_EQ(rule("c", c.op, c.ruleValue).isSatisfied(c.current), c.satisfied);
    }
}

TEST(IntegrationSettingsRules, VisibilityFollowsTheChainAndACycleHides) {
    Section s;
    s.key = "s";
    s.fields = {field("a", rule("b", "is_set")), field("b", rule("a", "is_set")),   // each other
                field("self", rule("self", "is_set")),                               // itself
                field("root"), field("mid", rule("root", "is_set")), field("leaf", rule("mid", "is_set")),
                field("loose", rule("nobody", "equals", Value::text("x")))};
    const IntegrationSettingValues all{{"a", Value::text("1")}, {"b", Value::text("1")}, {"self", Value::text("1")},
                                       {"root", Value::text("1")}, {"mid", Value::text("1")}};
    EXPECT_FALSE(s.isFieldVisible(*s.field("a"), all));
    EXPECT_FALSE(s.isFieldVisible(*s.field("b"), all));
    EXPECT_FALSE(s.isFieldVisible(*s.field("self"), all));
    EXPECT_TRUE(s.isFieldVisible(*s.field("leaf"), all));
    EXPECT_TRUE(s.isFieldVisible(*s.field("root"), {}));

    // The leaf's own rule holds, but the field it depends on is hidden.
    IntegrationSettingValues rootless = all;
    rootless.erase("root");
    EXPECT_TRUE(s.field("leaf")->isDependencySatisfied(rootless));
    EXPECT_FALSE(s.isFieldVisible(*s.field("leaf"), rootless));

    // A controlling key without a field ends the chain: the rule alone decides.
    EXPECT_FALSE(s.isFieldVisible(*s.field("loose"), {}));
    EXPECT_TRUE(s.isFieldVisible(*s.field("loose"), {{"nobody", Value::text("x")}}));
}

TEST(IntegrationSettingsRules, MissingRequiredKeysHonourTheSwitchAndVisibility) {
    Section s;
    s.key = "s";
    s.enabledBy = QStringLiteral("on");
    Field toggle = field("on", std::nullopt, true);
    toggle.kind = "toggle";
    s.fields = {toggle, field("name", std::nullopt, true), field("flag", std::nullopt, true), field("pick", std::nullopt, true),
                field("hidden", rule("flag", "equals", Value::toggle(true)), true), field("name", std::nullopt, true),
                field("odd", std::nullopt, true)};
    s.fields.back().kind = "slider";

    // The switch has no value: only the switch itself can be missing.
    EXPECT_EQ(s.missingRequiredKeys({}), QSet<QString>{"on"});
    EXPECT_FALSE(s.isFieldActive(*s.field("name"), {}));
    EXPECT_TRUE(s.isFieldActive(*s.field("on"), {}));
    EXPECT_EQ(s.missingRequiredKeys({{"on", Value::toggle(false)}}), QSet<QString>{});

    const IntegrationSettingValues on{{"on", Value::toggle(true)}, {"flag", Value::toggle(false)}, {"pick", Value::option(opt("x"))},
                                      {"name", Value::text("")}};
    // A false toggle and an option are values; the hidden field is not asked for; a duplicate key once;
    // a field of an unknown kind is asked for too.
    EXPECT_EQ(s.missingRequiredKeys(on), (QSet<QString>{"name", "odd"}));
    IntegrationSettingValues shown = on;
    shown["flag"] = Value::toggle(true);
    shown["hidden"] = Value::list({});
    EXPECT_EQ(s.missingRequiredKeys(shown), (QSet<QString>{"name", "odd", "hidden"}));
}

TEST(IntegrationSettingsRules, DependentFieldsAndMessageTargetHelp) {
    const Definition d = Definition::fromJson(parse(R"({"version":1,"groups":[{"key":"g","label":"G"}],
        "option_sources":[{"key":"channels","depends_on":["workspace"]},{"key":"channels","depends_on":[]},
                          {"key":"users","depends_on":["workspace","team"]}],
        "message_target":{"option_source":"channels","default_section":"post","default_field":"channel"},
        "sections":[{"key":"post","title":"Post","fields":[
            {"key":"workspace","label":"W","kind":"choice","source":"remote","options_from":"users"},
            {"key":"channel","label":"C","kind":"choice","source":"remote","options_from":"channels","help":"Pick one"},
            {"key":"other","label":"O","kind":"choice","source":"remote","options_from":"nothing"},
            {"key":"people","label":"P","kind":"multi_choice","source":"remote","options_from":"users"}]},
            {"key":"post","title":"Second","fields":[]}]})"));
    const Section& post = d.sections[0];
    auto keys = [](const std::vector<Field>& fields) {
        std::vector<QString> out;
        for (const auto& f : fields) out.push_back(f.key);
        return out;
    };
    EXPECT_EQ(keys(d.dependentFields("workspace", post)), (std::vector<QString>{"workspace", "channel", "people"}));
    EXPECT_EQ(keys(d.dependentFields("team", post)), (std::vector<QString>{"workspace", "people"}));
    EXPECT_TRUE(d.dependentFields("nothing", post).empty());
    EXPECT_EQ(d.messageTargetHelp(), QStringLiteral("Pick one"));

    struct Case {
        std::optional<QString> section, fieldKey;
        std::optional<QString> help;
    } cases[] = {
        {"post", "workspace", std::nullopt},  // the field has no help
        {"post", "gone", std::nullopt},
        {"gone", "channel", std::nullopt},
        {std::nullopt, "channel", std::nullopt},
        {"post", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Definition changed = d;
        changed.messageTarget->defaultSection = c.section;
        changed.messageTarget->defaultField = c.fieldKey;
        EXPECT_EQ(changed.messageTargetHelp(), c.help);
    }
    Definition none = d;
    none.messageTarget.reset();
    EXPECT_EQ(none.messageTargetHelp(), std::nullopt);
}
