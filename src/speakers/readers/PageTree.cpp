#include "speakers/readers/PageTree.h"

#include "speakers/readers/AxToolkit.h"

#include <algorithm>
#include <map>

namespace velto::speakers::readers {

bool collectNodes(const platform::accessibility::Element& element, std::optional<size_t> parent, bool isRoot, std::vector<PageNode>& nodes) {
    if (nodes.size() >= kMaxPageNodes) return true;
    // The whole walk in one go where the back end can read a subtree faster than element by element.
    if (isRoot && !parent) return element.readTree(kMaxPageNodes, nodes);
    auto info = element.read();
    if (!info) return !isRoot;
    const size_t index = nodes.size();
    PageNode node;
    node.role = info->role;
    node.title = std::move(info->title);
    node.description = std::move(info->description);
    node.value = std::move(info->value);
    node.classes = std::move(info->classes);
    node.parent = parent;
    node.end = index + 1;
    nodes.push_back(std::move(node));
    for (const auto& child : info->children) collectNodes(child, index, false, nodes);
    nodes[index].end = nodes.size();
    return true;
}

bool insideButton(const std::vector<PageNode>& nodes, size_t node, size_t ancestor) {
    std::optional<size_t> current = node;
    while (current && *current != ancestor) {
        const auto role = nodes[*current].role;
        if (role == platform::accessibility::Role::button || role == platform::accessibility::Role::popUpButton) return true;
        current = nodes[*current].parent;
    }
    return false;
}

std::vector<Tile> findTiles(const TileRules& rules, const std::vector<PageNode>& nodes) {
    if (!rules.tileLabelSuffix) return tilesFromLabels(nodes);
    std::vector<Tile> tiles;
    const auto& suffix = *rules.tileLabelSuffix;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& title = nodes[i].title;
        if (!title || !endsWith(*title, suffix)) continue;
        auto name = trimBlanks(title->substr(0, title->size() - suffix.size()));
        if (plausibleName(name)) tiles.push_back({std::move(name), i});
    }
    return tiles;
}

std::vector<Tile> tilesFromLabels(const std::vector<PageNode>& nodes) {
    std::vector<int64_t> childCount(nodes.size(), 0);
    for (const auto& n : nodes) {
        if (n.parent) ++childCount[*n.parent];
    }
    std::vector<size_t> labels;
    std::vector<std::string> buttonLabels;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& n = nodes[i];
        if (n.role == platform::accessibility::Role::staticText && n.value && n.value->find('\n') == std::string::npos &&
            plausibleName(*n.value) && !insideButton(nodes, i, 0)) {
            labels.push_back(i);
        }
        // Browsers put a button's label in its accessible name or its description.
        if (n.role == platform::accessibility::Role::button || n.role == platform::accessibility::Role::popUpButton) {
            if (n.title) buttonLabels.push_back(*n.title);
            if (n.description) buttonLabels.push_back(*n.description);
        }
    }
    auto shape = [&](size_t label) {
        std::vector<int64_t> out;
        std::optional<size_t> ancestor = nodes[label].parent;
        while (ancestor && out.size() < 5) {
            const int64_t classBit = nodes[*ancestor].classes.empty() ? 0 : 1;
            out.push_back(out.size() < 4 ? 2 * childCount[*ancestor] + classBit : classBit);
            ancestor = nodes[*ancestor].parent;
        }
        return out;
    };
    // Groups in the order their first label appears.
    std::map<std::vector<int64_t>, size_t> groupOf;
    std::vector<std::vector<size_t>> groups;
    for (size_t label : labels) {
        auto [it, fresh] = groupOf.try_emplace(shape(label), groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(label);
    }
    std::vector<int64_t> buttonLengths;
    buttonLengths.reserve(buttonLabels.size());
    for (const auto& b : buttonLabels) buttonLengths.push_back(graphemeCount(b));
    auto confirmed = [&](size_t label) {
        const auto& text = *nodes[label].value;
        int64_t length = -1;
        for (size_t k = 0; k < buttonLabels.size(); ++k) {
            if (buttonLabels[k].size() < text.size() || buttonLabels[k].find(text) == std::string::npos) continue;
            if (length < 0) length = graphemeCount(text);
            if (buttonLengths[k] >= length + 4) return true;
        }
        return false;
    };
    const std::vector<size_t>* best = nullptr;
    int64_t bestConfirmed = -1;
    for (const auto& group : groups) {
        const auto count = std::count_if(group.begin(), group.end(), confirmed);
        if (count > bestConfirmed || (count == bestConfirmed && group.size() > best->size())) {
            best = &group;
            bestConfirmed = count;
        }
    }
    std::vector<Tile> tiles;
    if (!best) return tiles;
    const auto& group = *best;  // ascending node order
    auto othersInside = [&](size_t node, size_t label) {
        auto lo = std::lower_bound(group.begin(), group.end(), node);
        auto hi = std::lower_bound(group.begin(), group.end(), nodes[node].end);
        return (hi - lo) - ((label >= node && label < nodes[node].end) ? 1 : 0) > 0;
    };
    for (size_t label : group) {
        size_t current = label;
        while (true) {
            const auto parent = nodes[current].parent;
            if (!parent || *parent == 0 || othersInside(*parent, label)) break;
            current = *parent;
        }
        tiles.push_back({*nodes[label].value, current});
    }
    return tiles;
}

std::optional<std::string> localFromTiles(const TileRules& rules, const std::vector<PageNode>& nodes,
                                          const std::vector<Tile>& tiles) {
    if (rules.selfLabelPrefix) {
        const auto& prefix = *rules.selfLabelPrefix;
        for (const auto& n : nodes) {
            if (!n.title || !startsWith(*n.title, prefix)) continue;
            auto rest = n.title->substr(prefix.size());
            if (auto comma = rest.find(','); comma != std::string::npos) rest.resize(comma);
            rest = trimBlanks(rest);
            if (plausibleName(rest)) return rest;
        }
        return std::nullopt;
    }
    if (rules.selfViewClass) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto& classes = nodes[i].classes;
            if (std::find(classes.begin(), classes.end(), *rules.selfViewClass) == classes.end()) continue;
            const Tile* related = nullptr;
            int count = 0;
            for (const auto& tile : tiles) {
                const bool within = tile.root >= i && tile.root < nodes[i].end;
                const bool holds = i >= tile.root && i < nodes[tile.root].end;
                if (within || holds) {
                    related = &tile;
                    ++count;
                }
            }
            if (count == 1) return related->name;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace velto::speakers::readers
