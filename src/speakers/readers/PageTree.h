#pragma once
// A call page's accessibility subtree copied into a flat pre-order list in one walk, and the rules
// that find the participant tiles, their names and the tile of this computer's user in that list.

#include "platform/accessibility/Accessibility.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velto::speakers::readers {

// One element of a walked page: role, title, description, value, DOM classes, parent, subtree end.
using PageNode = platform::accessibility::TreeNode;

struct Tile {
    std::string name;
    size_t root = 0;  // the node that holds the tile
    friend bool operator==(const Tile&, const Tile&) = default;
};

// How a service's page names its tiles and the user's own tile.
struct TileRules {
    std::optional<std::string> tileLabelSuffix;  // a tile is an element whose title ends with it
    std::optional<std::string> selfLabelPrefix;  // title prefix of the element naming the user's video
    std::optional<std::string> selfViewClass;    // DOM class of the user's own video view
};

inline constexpr size_t kMaxPageNodes = 5000;

// Appends the element's subtree (at most kMaxPageNodes nodes in all); false only when the walk's
// root itself cannot be read.
bool collectNodes(const platform::accessibility::Element& element, std::optional<size_t> parent, bool isRoot, std::vector<PageNode>& nodes);

// Whether a node between `node` (included) and its ancestor `ancestor` (excluded) is a button.
bool insideButton(const std::vector<PageNode>& nodes, size_t node, size_t ancestor);

std::vector<Tile> findTiles(const TileRules& rules, const std::vector<PageNode>& nodes);
// Tiles found from short static texts that buttons on the page name (pages without tile titles).
std::vector<Tile> tilesFromLabels(const std::vector<PageNode>& nodes);
std::optional<std::string> localFromTiles(const TileRules& rules, const std::vector<PageNode>& nodes,
                                          const std::vector<Tile>& tiles);

}  // namespace velto::speakers::readers
