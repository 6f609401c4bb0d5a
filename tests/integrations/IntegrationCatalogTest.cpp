// The catalogue's records: availabilities and their actions, connections and what they allow,
// sent actions and their failure texts, and reading the catalogue entry by entry.
#include "integrations/IntegrationCatalog.h"

#include "api/CoreStrings.h"
#include "core/Strings.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::integrations;
using Connection = IntegrationInfo::Connection;
using Action = IntegrationAvailability::Action;

namespace {

nlohmann::json readJson(const char* text) { return nlohmann::json::parse(text); }

// The smallest integration record that reads, with `extra` members merged over it.
nlohmann::json integrationJson(const char* slug, const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json entry = {{"slug", slug},       {"name", "Chat"},        {"description", "d"},
                            {"category", "messaging"}, {"scope", "personal"}, {"auth", "oauth"},
                            {"capabilities", {"post_message"}},
                            {"settings", {{"version", 1}, {"groups", nlohmann::json::array()},
                                          {"sections", nlohmann::json::array()}}},
                            {"available", true}, {"can_manage", true}, {"connections", nlohmann::json::array()}};
    entry.update(extra);
    return entry;
}

nlohmann::json connectionJson(const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json c = {{"id", "c1"}, {"integration_slug", "chat"}, {"scope", "personal"}, {"status", "connected"},
                        {"settings", nlohmann::json::object()}};
    c.update(extra);
    return c;
}

}  // namespace

TEST(IntegrationAvailability, ReadsLenientlyWhereItMay) {
    using Availability = IntegrationAvailability;
    EXPECT_EQ(Availability::fromJson(readJson("{}")), Availability{});

    const auto labelless = Availability::fromJson(
        readJson(R"({"available":true,"reason":"paused","message":"Paused","action":{"kind":"reconnect"}})"));
    EXPECT_TRUE(labelless.available);
    EXPECT_EQ(labelless.reason, "paused");
    EXPECT_EQ(labelless.message, "Paused");
    EXPECT_EQ(labelless.action, std::nullopt);
    EXPECT_EQ(Availability::fromJson(readJson(R"({"action":"reconnect"})")).action, std::nullopt);
    EXPECT_THROW(Availability::fromJson(readJson(R"({"available":"yes"})")), api::DecodingError);

    // A choice's availability stands beside its own keys and reads its action typed.
    const auto choice = api::Choice::fromJson(readJson(R"({"id":"f1","title":"Folder","available":false,
        "action":{"kind":"join","label":"Join","connection_id":"c9"}})"));
    ASSERT_TRUE(choice.availability.action);
    EXPECT_EQ(choice.availability.action->knownKind(), Action::Kind::join);
    EXPECT_EQ(choice.availability.action->label, "Join");
    EXPECT_EQ(choice.availability.action->connectionId, "c9");
    EXPECT_FALSE(choice.availability.action->startsConnection());
}

TEST(IntegrationAvailability, ActionKindsAndWhatTheyOffer) {
    struct Case {
        const char* kind;
        std::optional<QString> slug;
        std::optional<Action::Kind> known;
        bool starts, reconnect, connect, open;
    } cases[] = {
        {"reconnect", "chat", Action::Kind::reconnect, true, true, false, false},
        {"connect", std::nullopt, Action::Kind::connect, false, false, true, false},
        {"connect", "chat", Action::Kind::connect, true, false, true, false},
        {"open_integrations", "chat", Action::Kind::openIntegrations, false, false, false, true},
        {"join", "chat", Action::Kind::join, false, false, false, false},
        {"Reconnect", "chat", std::nullopt, false, false, false, false},
        {"upgrade", "chat", std::nullopt, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const Action action{c.kind, "Do it", c.slug, std::nullopt};
        const IntegrationAvailability availability{false, std::nullopt, std::nullopt, action};
        EXPECT_EQ(action.knownKind(), c.known);
        EXPECT_EQ(action.startsConnection(), c.starts);
        EXPECT_EQ(availability.offersReconnect(), c.reconnect);
        EXPECT_EQ(availability.offersConnect(), c.connect);
        EXPECT_EQ(availability.offersOpenIntegrations(), c.open);
    }
    EXPECT_FALSE(IntegrationAvailability{}.offersReconnect());
}

TEST(IntegrationConnection, WhatItAllows) {
    struct Case {
        const char* name;
        nlohmann::json extra;
        bool posts;
    } cases[] = {
        {"listed capability", {{"capabilities", {"post_message"}}}, true},
        {"no capabilities", nlohmann::json::object(), false},
        {"needs reconnect", {{"status", "needs_reconnect"}, {"capabilities", {"post_message"}}}, false},
        {"empty actions", {{"actions", nlohmann::json::object()}, {"capabilities", {"post_message"}}}, false},
        {"action available despite status",
         {{"status", "needs_reconnect"}, {"actions", {{"post_message", {{"available", true}}}}}}, true},
        {"actions without the capability",
         {{"actions", {{"send_email", {{"available", true}}}}}, {"capabilities", {"post_message"}}}, false},
        {"action refused", {{"actions", {{"post_message", nlohmann::json::object()}}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto connection = Connection::fromJson(connectionJson(c.extra));
        EXPECT_EQ(connection.canPostMessages(), c.posts);
        EXPECT_FALSE(connection.canDraftEmail());
    }
}

TEST(IntegrationConnection, ReadsDefaultsAndKeepsAbsentListsApart) {
    const auto bare = Connection::fromJson(connectionJson());
    EXPECT_FALSE(bare.paused);
    EXPECT_TRUE(bare.features.empty());
    EXPECT_TRUE(bare.capabilities().empty());
    EXPECT_EQ(bare.rawCapabilities, std::nullopt);
    EXPECT_EQ(bare.actions, std::nullopt);
    const auto listed = Connection::fromJson(connectionJson({{"capabilities", nlohmann::json::array()}}));
    EXPECT_NE(bare, listed);
    EXPECT_EQ(bare.capabilities(), listed.capabilities());

    const auto full = Connection::fromJson(connectionJson({
        {"settings", {{"post", {{"channel", {{"id", "ch"}, {"label", "#ch"}}}, {"on", true}}}}},
        {"connected_at", "2026-11-20T10:00:00.250Z"},
        {"paused", true},
        {"switch", {{"available", false}, {"reason", "policy"}}},
        {"features", {{{"key", "recaps"}, {"on", false}, {"switch", {{"available", true}}}}}},
    }));
    EXPECT_TRUE(full.paused);
    EXPECT_EQ(full.settings.at("post").at("on"), IntegrationSettingValue::toggle(true));
    ASSERT_TRUE(full.connectedAt);
    EXPECT_EQ(full.connectedAt->toMSecsSinceEpoch() % 1000, 250);
    EXPECT_EQ(full.features.at(0).key, "recaps");
    EXPECT_TRUE(full.features.at(0).switching->available);
    EXPECT_EQ(full.switching->reason, "policy");

    for (const nlohmann::json& bad : {nlohmann::json{{"settings", nullptr}}, nlohmann::json{{"connected_at", "yesterday"}},
                                      nlohmann::json{{"settings", {{"post", {{"n", 5}}}}}},
                                      nlohmann::json{{"features", {{{"key", "k"}}}}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(Connection::fromJson(connectionJson(bad)), api::DecodingError);
    }
    nlohmann::json settingsless = connectionJson();
    settingsless.erase("settings");
    EXPECT_THROW(Connection::fromJson(settingsless), api::DecodingError);
}

TEST(IntegrationInfo, Queries) {
    auto read = [](const nlohmann::json& extra) { return IntegrationInfo::fromJson(integrationJson("chat", extra)); };
    const auto refused = read({{"available", true}, {"availability", {{"available", false}, {"message", "Ask an admin"}}}});
    EXPECT_FALSE(refused.isAvailable());
    EXPECT_EQ(refused.unavailableMessage(), "Ask an admin");
    const auto allowed = read({{"available", false}, {"availability", {{"available", true}, {"message", "ignored"}}}});
    EXPECT_TRUE(allowed.isAvailable());
    EXPECT_EQ(allowed.unavailableMessage(), std::nullopt);
    EXPECT_FALSE(read({{"available", false}}).isAvailable());

    const auto plain = read(nlohmann::json::object());
    EXPECT_TRUE(plain.features().empty());
    EXPECT_TRUE(plain.howUsed().empty());
    EXPECT_EQ(plain.rawFeatures, std::nullopt);
    EXPECT_TRUE(plain.isPersonal());
    EXPECT_FALSE(plain.postsMessages());  // the capability alone is not enough: no message target
    EXPECT_FALSE(plain.readsEvents());
    EXPECT_TRUE(read({{"capabilities", {"create_email_draft"}}}).sendsEmail());
    EXPECT_TRUE(read({{"capabilities", {"read_events"}}, {"scope", "organization"}}).readsEvents());

    for (const char* key : {"capabilities", "can_manage", "settings", "connections", "available"}) {
        SCOPED_TRACE(key);
        nlohmann::json entry = integrationJson("chat");
        entry.erase(key);
        EXPECT_THROW(IntegrationInfo::fromJson(entry), api::DecodingError);
    }
    EXPECT_THROW(read({{"docs_url", "not a url"}}), api::DecodingError);
}

TEST(IntegrationInfo, SavedMessageTarget) {
    const nlohmann::json target = {{"option_source", "channels"}, {"default_section", "post"}, {"default_field", "channel"}};
    auto info = [&](const nlohmann::json& messageTarget) {
        auto entry = integrationJson("chat");
        if (!messageTarget.is_null()) entry["settings"]["message_target"] = messageTarget;
        return IntegrationInfo::fromJson(entry);
    };
    auto connection = [](const nlohmann::json& settings) { return Connection::fromJson(connectionJson({{"settings", settings}})); };
    const nlohmann::json channel = {{"id", "ch"}, {"label", "#ch"}};
    EXPECT_TRUE(info(target).postsMessages());
    EXPECT_EQ(info(target).savedMessageTarget(connection({{"post", {{"channel", channel}}}})),
              (IntegrationRemoteOption{"ch", "#ch", std::nullopt}));

    struct Case {
        const char* name;
        nlohmann::json messageTarget;
        nlohmann::json settings;
    } nones[] = {
        {"no default field", {{"option_source", "channels"}, {"default_section", "post"}}, {{"post", {{"channel", channel}}}}},
        {"no message target", nullptr, {{"post", {{"channel", channel}}}}},
        {"no such section", target, {{"other", {{"channel", channel}}}}},
        {"no such field", target, {{"post", {{"other", channel}}}}},
        {"a text", target, {{"post", {{"channel", "ch"}}}}},
        {"a list", target, {{"post", {{"channel", {"ch"}}}}}},
        {"several options", target, {{"post", {{"channel", {channel, channel}}}}}},
    };
    for (const auto& c : nones) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info(c.messageTarget).savedMessageTarget(connection(c.settings)), std::nullopt);
    }
}

TEST(IntegrationAction, StatusAndFailureTexts) {
    const auto base = readJson(R"({"id":"a1","integration_slug":"chat","kind":"message","target":"ch","status":"queued"})");
    const auto queued = IntegrationAction::fromJson(base);
    EXPECT_EQ(queued.status(), IntegrationAction::Status::pending);
    EXPECT_EQ(queued.rawStatus, "queued");
    nlohmann::json statusless = base;
    statusless.erase("status");
    EXPECT_THROW(IntegrationAction::fromJson(statusless), api::DecodingError);

    const QString theChannel = strings::coreText("core.integrations.failure.the_channel");
    EXPECT_NE(theChannel, "core.integrations.failure.the_channel");
    namespace text = api::CoreStrings;
    struct Case {
        nlohmann::json failure;
        QString post;
        QString email;
    } cases[] = {
        {{{"failure", "needs_reconnect"}, {"failure_message", "Shown as is"}}, "Shown as is", "Shown as is"},
        {{{"failure", "needs_reconnect"}}, text::integrationsFailureReconnect("Chat"), text::integrationsEmailFailureReconnect("Chat")},
        {{{"failure", "bad_input"}}, text::integrationsFailureRefused("Chat"), text::integrationsEmailFailureRefused("Chat")},
        {{{"failure", "bad_input"}, {"failure_code", "channel_not_found"}}, text::integrationsFailureNotInChannel(theChannel, "Chat"),
         text::integrationsEmailFailureRefused("Chat")},
        {{{"failure", "bad_input"}, {"failure_code", "not_in_channel"}, {"target_label", "#sales"}},
         text::integrationsFailureNotInChannel("#sales", "Chat"), text::integrationsEmailFailureRefused("Chat")},
        {{{"failure", "bad_input"}, {"failure_code", "The mailbox is full"}},
         text::integrationsFailureRefusedWithCode("Chat", "The mailbox is full"), "The mailbox is full"},
        {{{"failure", "bad_input"}, {"failure_code", "quota"}}, text::integrationsFailureRefusedWithCode("Chat", "quota"),
         text::integrationsEmailFailureRefused("Chat")},
        {{{"failure", "timeout"}}, text::integrationsFailureNoAnswer("Chat"), text::integrationsFailureNoAnswer("Chat")},
        {nlohmann::json::object(), text::integrationsFailureNoAnswer("Chat"), text::integrationsFailureNoAnswer("Chat")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.dump());
        nlohmann::json record = base;
        record["status"] = "failed";
        record.update(c.failure);
        const auto action = IntegrationAction::fromJson(record);
        EXPECT_EQ(action.status(), IntegrationAction::Status::failed);
        EXPECT_EQ(action.failureText("Chat"), c.post);
        EXPECT_EQ(action.emailFailureText("Chat"), c.email);
    }
}

TEST(IntegrationCatalogue, ABrokenEntryIsLeftOutAndLoggedByItsSlugAndKey) {
    test::LogCapture log;
    nlohmann::json badDate = integrationJson("dated");
    badDate["connections"] = nlohmann::json::array({connectionJson({{"connected_at", "Tuesday-secret-2026"}})});
    nlohmann::json noSource = integrationJson("formless");
    noSource["settings"]["sections"] = {{{"key", "s"}, {"title", "S"}, {"fields", {{{"key", "f"}, {"label", "F"}, {"kind", "text"}}}}}};
    const nlohmann::json data = {integrationJson("chat"), badDate, integrationJson("docs", {{"can_manage", "private-value"}}),
                                 noSource, integrationJson("calendar"), nlohmann::json{{"name", "slugless"}}};

    const auto catalogue = decodeCatalogue(data);
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue[0].slug, "chat");
    EXPECT_EQ(catalogue[1].slug, "calendar");

    const QString all = log.all();
    EXPECT_TRUE(log.anyContains("dated", "velto.integrations")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"connections.connected_at\"")) << all.toStdString();
    EXPECT_TRUE(all.contains("docs") && all.contains("\"can_manage\"")) << all.toStdString();
    EXPECT_TRUE(all.contains("formless") && all.contains("\"settings.sections.fields.source\"")) << all.toStdString();
    EXPECT_TRUE(all.contains("without a slug")) << all.toStdString();
    EXPECT_FALSE(all.contains("secret")) << all.toStdString();
    EXPECT_FALSE(all.contains("private-value")) << all.toStdString();

    EXPECT_THROW(decodeCatalogue(readJson(R"({"integrations":[]})")), api::DecodingError);
    EXPECT_TRUE(decodeCatalogue(nlohmann::json::array()).empty());
}
