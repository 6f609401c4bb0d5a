#pragma once
// Small helpers of the call-window readers over accessibility elements: bounded breadth-first
// searches, text measures and the microphone labels of call pages.

#include "platform/accessibility/Accessibility.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velto::speakers::readers {

// Characters as the user sees them (extended grapheme clusters).
int64_t graphemeCount(const std::string& text);
// The text without Unicode space separators and tabs at both ends (line breaks are kept).
std::string trimBlanks(const std::string& text);
bool startsWith(const std::string& text, std::string_view prefix);
bool endsWith(const std::string& text, std::string_view suffix);
// Whether the name has 2 to 60 characters.
bool plausibleName(const std::string& name);

// The first element matching within `levels` levels of `root` (level 1), breadth first, read in
// bulk a level at a time; tab groups and toolbars are not entered.
std::optional<platform::accessibility::Element> findInLevels(int levels, const platform::accessibility::Element& root, const platform::accessibility::NodeTest& match);

// A subtree read in one go, with each node's depth below the root.
struct FlatTree {
    std::vector<platform::accessibility::TreeNode> nodes;
    std::vector<int> depth;
};
// Fills in the depths of a tree whose nodes are set (a subtree kept between reads).
void setDepths(FlatTree& tree);
// Reads the subtree of `root` (at most `maxNodes` nodes); false when the root cannot be read.
bool readFlat(const platform::accessibility::Element& root, size_t maxNodes, FlatTree& tree);
// walkLevels over a tree read in one go: nodes by level (root = level 1), at most `maxLevels`
// levels, a level begun only while fewer than `budget` nodes were visited before it. The first
// node matching, or none.
std::optional<size_t> searchFlatLevels(const FlatTree& tree, int maxLevels, int64_t budget,
                                       const std::function<bool(const platform::accessibility::TreeNode&)>& match);
// The element of a node of a tree read from `root`, found again by its positions among children.
std::optional<platform::accessibility::Element> elementOf(const platform::accessibility::Element& root, const FlatTree& tree, size_t node);

namespace CallMicLabel {
// Google Meet: "Turn on microphone…" → muted, "Turn off microphone…" → not muted.
std::optional<bool> meetMuted(const std::optional<std::string>& label);
// Zoom web client: "Unmute my microphone…" → muted, "Mute my microphone…" → not muted.
std::optional<bool> zoomWebMuted(const std::optional<std::string>& label);
}  // namespace CallMicLabel

}  // namespace velto::speakers::readers
