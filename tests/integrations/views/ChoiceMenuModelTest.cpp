// The choice menu's shapes and presses as tables: which step a choice offers, what one choice and
// several choices draw, and where a press goes.
#include "integrations/views/ChoiceMenuModel.h"

#include <gtest/gtest.h>

using velto::api::Choice;
using velto::api::IntegrationAvailability;
using velto::integrations::views::ChoiceMenuModel;
using Action = IntegrationAvailability::Action;

namespace {

Choice choice(const QString& id, bool available, std::optional<Action> action = std::nullopt,
              std::optional<QString> message = std::nullopt) {
    Choice out;
    out.id = id;
    out.title = id + QStringLiteral(" title");
    out.availability.available = available;
    out.availability.message = std::move(message);
    out.availability.action = std::move(action);
    return out;
}

Action action(const QString& kind, std::optional<QString> slug = QStringLiteral("docs")) {
    return {kind, kind + QStringLiteral(" label"), std::move(slug), std::nullopt};
}

struct Presses {
    QStringList picked;
    QStringList acted;
};

ChoiceMenuModel::Inputs inputs(std::vector<Choice> choices, Presses& presses, bool disabled = false, bool canAct = true) {
    ChoiceMenuModel::Inputs in;
    in.choices = std::move(choices);
    in.single = [](const Choice& c) { return QStringLiteral("Save to ") + c.title; };
    in.several = QStringLiteral("Save to…");
    in.disabled = disabled;
    in.pick = [&presses](const Choice& c) { presses.picked << c.id; };
    if (canAct) in.act = [&presses](const Action& a) { presses.acted << a.kind; };
    return in;
}

TEST(ChoiceMenuModelTest, TheOfferedStepOfAChoice) {
    struct Row {
        const char* name;
        Choice choice;
        bool canAct;
        std::optional<QString> offered;
    };
    const std::vector<Row> table{
        {"available", choice("a", true, action("reconnect")), true, std::nullopt},
        {"reconnect", choice("a", false, action("reconnect")), true, QStringLiteral("reconnect")},
        {"connect", choice("a", false, action("connect")), true, QStringLiteral("connect")},
        {"open integrations", choice("a", false, action("open_integrations", std::nullopt)), true,
         QStringLiteral("open_integrations")},
        {"no act", choice("a", false, action("reconnect")), false, std::nullopt},
        {"join", choice("a", false, action("join")), true, std::nullopt},
        {"connect without slug", choice("a", false, action("connect", std::nullopt)), true, std::nullopt},
        {"unknown kind", choice("a", false, action("upgrade")), true, std::nullopt},
        {"no action", choice("a", false), true, std::nullopt},
    };
    for (const auto& row : table) {
        const auto offered = row.choice.offeredAction(row.canAct);
        EXPECT_EQ(offered ? std::optional<QString>(offered->kind) : std::nullopt, row.offered) << row.name;
    }
}

TEST(ChoiceMenuModelTest, NoChoicesDrawNothingWhateverDisabledSays) {
    for (bool disabled : {false, true}) {
        Presses presses;
        ChoiceMenuModel menu(inputs({}, presses, disabled));
        EXPECT_EQ(menu.shape(), "none");
        EXPECT_TRUE(menu.rows().isEmpty());
        EXPECT_FALSE(menu.menuEnabled());
        EXPECT_TRUE(menu.singleTitle().isEmpty());
        menu.pressSingle();
        menu.pressRow(0);
        EXPECT_TRUE(presses.picked.isEmpty());
    }
}

TEST(ChoiceMenuModelTest, OneAvailableChoiceIsADirectButtonThatPicksOnce) {
    Presses presses;
    ChoiceMenuModel menu(inputs({choice("doc", true)}, presses));
    EXPECT_EQ(menu.shape(), "single");
    EXPECT_EQ(menu.singleTitle(), "Save to doc title");
    EXPECT_TRUE(menu.singleEnabled());
    EXPECT_TRUE(menu.singleActionLabel().isEmpty()) << "no second button";
    menu.pressSingle();
    EXPECT_EQ(presses.picked, QStringList{"doc"});
    EXPECT_TRUE(presses.acted.isEmpty());
}

TEST(ChoiceMenuModelTest, OneUnavailableChoiceOffersItsStepEvenWhenDisabled) {
    struct Row {
        const char* name;
        Choice choice;
        bool disabled;
        bool canAct;
        QString secondLabel;
    };
    const std::vector<Row> table{
        {"reconnect", choice("doc", false, action("reconnect"), QStringLiteral("Reconnect first")), false, true,
         QStringLiteral("reconnect label")},
        {"reconnect, disabled", choice("doc", false, action("reconnect")), true, true, QStringLiteral("reconnect label")},
        {"no act", choice("doc", false, action("reconnect")), false, false, QString()},
        {"join", choice("doc", false, action("join")), false, true, QString()},
        {"connect without slug", choice("doc", false, action("connect", std::nullopt)), false, true, QString()},
    };
    for (const auto& row : table) {
        Presses presses;
        ChoiceMenuModel menu(inputs({row.choice}, presses, row.disabled, row.canAct));
        EXPECT_FALSE(menu.singleEnabled()) << row.name;
        EXPECT_EQ(menu.singleActionLabel(), row.secondLabel) << row.name;
        menu.pressSingle();
        menu.pressSingleAction();
        EXPECT_TRUE(presses.picked.isEmpty()) << row.name;
        EXPECT_EQ(presses.acted.size(), row.secondLabel.isEmpty() ? 0 : 1) << row.name;
    }
    Presses presses;
    ChoiceMenuModel lone(inputs({choice("doc", false, std::nullopt, QStringLiteral("Not shared with you"))}, presses));
    EXPECT_EQ(lone.unavailableMessage(), "Not shared with you");
}

TEST(ChoiceMenuModelTest, SeveralChoicesAreRowsThatPickOrAct) {
    Presses presses;
    ChoiceMenuModel menu(inputs({choice("a", true), choice("b", false, action("open_integrations", std::nullopt), QStringLiteral("Needs access")),
                                 choice("c", false, std::nullopt, QStringLiteral("Gone"))},
                                presses));
    EXPECT_EQ(menu.shape(), "menu");
    EXPECT_TRUE(menu.menuEnabled());
    const auto rows = menu.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].toMap()["enabled"].toBool());
    EXPECT_TRUE(rows[1].toMap()["enabled"].toBool());
    EXPECT_EQ(rows[1].toMap()["message"], "Needs access");
    EXPECT_EQ(rows[1].toMap()["actionLabel"], "open_integrations label");
    EXPECT_FALSE(rows[2].toMap()["enabled"].toBool());
    EXPECT_EQ(rows[2].toMap()["message"], "Gone");
    menu.pressRow(0);
    menu.pressRow(1);
    menu.pressRow(2);
    EXPECT_EQ(presses.picked, QStringList{"a"});
    EXPECT_EQ(presses.acted, QStringList{"open_integrations"});
    Presses none;
    ChoiceMenuModel two(inputs({choice("a", true), choice("b", false, action("join"))}, none));
    EXPECT_EQ(two.unavailableMessage(), "") << "only a lone choice explains itself";
}

TEST(ChoiceMenuModelTest, SeveralChoicesWithDisabledDoNotOpen) {
    Presses presses;
    ChoiceMenuModel menu(inputs({choice("a", true), choice("b", true)}, presses, true));
    EXPECT_FALSE(menu.menuEnabled());
    menu.pressRow(0);
    EXPECT_TRUE(presses.picked.isEmpty());
}

TEST(ChoiceMenuModelTest, AnEmptyListExplainsItselfAndOffersOnlyAKnownStep) {
    IntegrationAvailability empty;
    empty.available = true;  // not consulted
    empty.message = QStringLiteral("Connect a document app.");
    empty.action = action("connect");
    auto row = ChoiceMenuModel::emptyRow(empty);
    EXPECT_EQ(row["message"], "Connect a document app.");
    EXPECT_EQ(row["actionLabel"], "connect label");
    empty.action = action("join");
    EXPECT_EQ(ChoiceMenuModel::emptyRow(empty)["actionLabel"], "");
    row = ChoiceMenuModel::emptyRow(std::nullopt);
    EXPECT_EQ(row["message"], "");
    EXPECT_EQ(row["actionLabel"], "");
}

}  // namespace
