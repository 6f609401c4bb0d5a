#include "platform/accessibility/FakeAccessibility.h"
#include "speakers/readers/AxToolkit.h"
#include "speakers/readers/PageTree.h"

#include <gtest/gtest.h>

using namespace velto::speakers;
using namespace velto::speakers::readers;
using namespace velto::platform::accessibility;

namespace {

struct Tree {
    FakeAccessibility fake;
    std::shared_ptr<FakeNode> root = makeNode(Role::group);
    std::vector<PageNode> walk() {
        std::vector<PageNode> nodes;
        EXPECT_TRUE(collectNodes(fake.element(root), std::nullopt, true, nodes));
        return nodes;
    }
};

std::shared_ptr<FakeNode> text(const std::string& value) {
    auto n = makeNode(Role::staticText);
    n->value = value;
    return n;
}
std::shared_ptr<FakeNode> button(const std::string& description) {
    auto n = makeNode(Role::button);
    n->description = description;
    return n;
}

const TileRules kMeet{std::nullopt, std::nullopt, std::string("aGWPv")};
const TileRules kTeams{std::string(", Context menu is available"), std::string("Myself video, "), std::nullopt};

}  // namespace

TEST(PageTree, WalkKeepsPreOrderSkipsUnreadableSubtreesAndStopsAtFiveThousand) {
    Tree t;
    auto a = t.root->add(makeNode(Role::group));
    auto gone = a->add(makeNode(Role::group));
    gone->unreadable = true;
    gone->add(makeNode(Role::button));
    a->add(text("x1"));
    t.root->add(makeNode(Role::button));
    auto nodes = t.walk();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].end, 4u);
    EXPECT_EQ(nodes[1].end, 3u);
    EXPECT_EQ(nodes[2].value, "x1");
    EXPECT_EQ(nodes[2].parent, std::optional<size_t>(1));
    EXPECT_EQ(nodes[3].role, Role::button);

    Tree big;
    for (int i = 0; i < 60; ++i) {
        auto branch = big.root->add(makeNode(Role::group));
        for (int j = 0; j < 99; ++j) branch->add(makeNode(Role::staticText));
    }
    nodes = big.walk();
    ASSERT_EQ(nodes.size(), kMaxPageNodes);
    for (size_t i = 0; i < nodes.size(); ++i) {
        ASSERT_LE(nodes[i].end, nodes.size());
        ASSERT_GT(nodes[i].end, i);
    }
    EXPECT_EQ(nodes[0].end, kMaxPageNodes);

    Tree dead;
    dead.root->unreadable = true;
    std::vector<PageNode> none;
    EXPECT_FALSE(collectNodes(dead.fake.element(dead.root), std::nullopt, true, none));
}

TEST(PageTree, TeamsTilesFromTitlesAndTheUsersName) {
    Tree t;
    const std::string suffix = ", Context menu is available";
    for (const auto& name : {std::string("A"), std::string("  Al "), std::string(61, 'x'), std::string(60, 'y'),
                             std::string("Al")}) {
        t.root->add(makeNode(Role::group, name + suffix));
    }
    t.root->add(makeNode(Role::group, "Myself video, Dana, camera off"));
    const auto nodes = t.walk();
    const auto tiles = findTiles(kTeams, nodes);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0], (Tile{"Al", 2}));
    EXPECT_EQ(tiles[1].name, std::string(60, 'y'));
    EXPECT_EQ(tiles[2], (Tile{"Al", 5}));
    EXPECT_EQ(localFromTiles(kTeams, nodes, tiles), "Dana");
}

namespace {
// A stage with two Meet-like tiles, each: a video view, a name label, a button naming it in its
// description or, as Chromium gives an aria-label, in its accessible name.
Tree meetStage(const std::string& buttonA, bool labelInName = false) {
    Tree t;
    auto grid = t.root->add(makeNode(Role::group));
    grid->classes = {"grid"};
    for (const auto& [name, label] : {std::pair{std::string("Ann"), buttonA}, {std::string("Bob Stone"),
                                                                             std::string("Bob Stone!!!")}}) {
        auto tile = grid->add(makeNode(Role::group));
        tile->classes = {"tile"};
        auto video = tile->add(makeNode(Role::group));
        video->classes = {"video"};
        if (name == "Ann") video->classes.push_back("aGWPv");
        tile->add(text(name));
        auto b = tile->add(button(label));
        if (labelInName) std::swap(b->title, b->description);
    }
    return t;
}
}  // namespace

TEST(PageTree, MeetLabelsAreConfirmedByButtonsFourCharactersLonger) {
    // "Ann" + 3 characters does not confirm it; the group still wins as the larger one.
    auto t3 = meetStage("Ann xy");
    auto three = t3.root->add(makeNode(Role::group));
    for (auto n : {"Cy One", "Di Two", "Ed Three"}) three->add(makeNode(Role::group))->add(text(n));
    // A lone unconfirmed group of three beats the two-label group when neither is confirmed...
    auto nodes = t3.walk();
    auto tiles = findTiles(kMeet, nodes);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].name, "Cy One");

    // ...but with 4 more characters Ann is confirmed, and the tile group wins with one confirmed
    // label, whether the button's label is its description or its name.
    for (const bool inName : {false, true}) {
        auto t4 = meetStage("Ann xyz", inName);
        auto again = t4.root->add(makeNode(Role::group));
        for (auto n : {"Cy One", "Di Two", "Ed Three"}) again->add(makeNode(Role::group))->add(text(n));
        nodes = t4.walk();
        tiles = findTiles(kMeet, nodes);
        ASSERT_EQ(tiles.size(), 2u) << "label in name " << inName;
        EXPECT_EQ(tiles[0].name, "Ann");
        EXPECT_EQ(tiles[1].name, "Bob Stone");
        EXPECT_EQ(nodes[tiles[0].root].classes, (std::vector<std::string>{"tile"})) << "the tile root is the tile";
        EXPECT_EQ(localFromTiles(kMeet, nodes, tiles), "Ann");
    }
}

TEST(PageTree, MeetLabelRulesAndRoots) {
    Tree t;
    t.root->add(text("Lone Label"));            // parent is the stage: its own root
    t.root->add(text(std::string(61, 'z')));    // too long
    t.root->add(text("two\nlines"));            // a line feed
    t.root->add(makeNode(Role::popUpButton))->add(text("In Button"));
    const auto nodes = t.walk();
    const auto tiles = tilesFromLabels(nodes);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0], (Tile{"Lone Label", 1}));

    Tree untrimmed;
    untrimmed.root->add(makeNode(Role::group))->add(makeNode(Role::group))->add(text(" Ann "));
    const auto n2 = untrimmed.walk();
    const auto t2 = tilesFromLabels(n2);
    ASSERT_EQ(t2.size(), 1u);
    EXPECT_EQ(t2[0], (Tile{" Ann ", 1})) << "text untrimmed; root is the stage's child on its path";
    EXPECT_EQ(localFromTiles(kMeet, n2, t2), std::nullopt) << "no self view";
}

TEST(FlatTree, LevelSearchAndFindingTheElementAgainPastUnreadableSiblings) {
    Tree t;
    auto gone = t.root->add(makeNode(Role::group));
    gone->unreadable = true;
    auto deep = t.root->add(makeNode(Role::group))->add(makeNode(Role::group));
    auto target = deep->add(button("Mute my microphone"));
    t.root->add(makeNode(Role::group))->add(button("Mute my microphone (shallow)"));
    FlatTree tree;
    ASSERT_TRUE(readFlat(t.fake.element(t.root), 100, tree));
    auto isButton = [](const TreeNode& n) { return n.role == Role::button; };
    const auto shallow = searchFlatLevels(tree, 40, 6000, isButton);
    ASSERT_TRUE(shallow);
    EXPECT_EQ(tree.nodes[*shallow].description, "Mute my microphone (shallow)") << "breadth first";
    EXPECT_FALSE(searchFlatLevels(tree, 2, 6000, isButton)) << "two levels hold no button";
    EXPECT_FALSE(searchFlatLevels(tree, 40, 3, isButton)) << "no level begun after the budget";
    size_t deepIndex = 0;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        if (tree.nodes[i].description == "Mute my microphone") deepIndex = i;
    }
    EXPECT_EQ(elementOf(t.fake.element(t.root), tree, deepIndex), t.fake.element(target));
}
