#include "speakers/readers/AxToolkit.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <vector>

namespace velto::speakers::readers {

int64_t graphemeCount(const std::string& text) {
    const QString s = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int64_t count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

std::string trimBlanks(const std::string& text) {
    const QString s = QString::fromStdString(text);
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && blank(s.at(start))) ++start;
    while (end > start && blank(s.at(end - 1))) --end;
    return s.mid(start, end - start).toStdString();
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool plausibleName(const std::string& name) {
    const auto n = graphemeCount(name);
    return n >= 2 && n <= 60;
}

std::optional<platform::accessibility::Element> findInLevels(int levels, const platform::accessibility::Element& root, const platform::accessibility::NodeTest& match) {
    return root.searchLevels(levels, -1, match, [](const platform::accessibility::TreeNode& n) {
        return n.role != platform::accessibility::Role::tabGroup && n.role != platform::accessibility::Role::toolbar;
    });
}

bool readFlat(const platform::accessibility::Element& root, size_t maxNodes, FlatTree& tree) {
    tree.nodes.clear();
    tree.depth.clear();
    if (!root.readTree(maxNodes, tree.nodes) || tree.nodes.empty()) return false;
    setDepths(tree);
    return true;
}

void setDepths(FlatTree& tree) {
    tree.depth.assign(tree.nodes.size(), 0);
    for (size_t i = 1; i < tree.nodes.size(); ++i) tree.depth[i] = tree.depth[*tree.nodes[i].parent] + 1;
}

std::optional<size_t> searchFlatLevels(const FlatTree& tree, int maxLevels, int64_t budget,
                                       const std::function<bool(const platform::accessibility::TreeNode&)>& match) {
    // Nodes of one depth, in list order, are that level in breadth-first order.
    std::vector<std::vector<size_t>> levels;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        const auto d = static_cast<size_t>(tree.depth[i]);
        if (d >= static_cast<size_t>(maxLevels)) continue;
        if (levels.size() <= d) levels.resize(d + 1);
        levels[d].push_back(i);
    }
    int64_t visited = 0;
    for (const auto& level : levels) {
        if (level.empty() || (budget >= 0 && visited >= budget)) break;
        visited += static_cast<int64_t>(level.size());
        for (size_t i : level) {
            if (match(tree.nodes[i])) return i;
        }
    }
    return std::nullopt;
}

std::optional<platform::accessibility::Element> elementOf(const platform::accessibility::Element& root, const FlatTree& tree, size_t node) {
    std::vector<size_t> path;
    for (size_t i = node; tree.nodes[i].parent; i = *tree.nodes[i].parent) path.push_back(tree.nodes[i].indexInParent);
    std::optional<platform::accessibility::Element> current = root;
    for (auto it = path.rbegin(); it != path.rend() && current; ++it) current = current->child(*it);
    return current;
}

namespace CallMicLabel {

namespace {
std::string lower(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }
}  // namespace

std::optional<bool> meetMuted(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    const auto l = lower(*label);
    if (startsWith(l, "turn on microphone")) return true;
    if (startsWith(l, "turn off microphone")) return false;
    return std::nullopt;
}

std::optional<bool> zoomWebMuted(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    const auto l = lower(*label);
    if (startsWith(l, "unmute my microphone")) return true;
    if (startsWith(l, "mute my microphone")) return false;
    return std::nullopt;
}

}  // namespace CallMicLabel

}  // namespace velto::speakers::readers
