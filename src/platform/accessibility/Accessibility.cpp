#include "platform/accessibility/Accessibility.h"

#include <array>
#include <utility>

namespace velto::platform::accessibility {

namespace {
constexpr std::array<std::pair<Role, std::string_view>, 15> kRoleNames{{
    {Role::other, "other"},
    {Role::application, "application"},
    {Role::window, "window"},
    {Role::webArea, "webArea"},
    {Role::button, "button"},
    {Role::popUpButton, "popUpButton"},
    {Role::staticText, "staticText"},
    {Role::list, "list"},
    {Role::listItem, "listItem"},
    {Role::tabGroup, "tabGroup"},
    {Role::toolbar, "toolbar"},
    {Role::group, "group"},
    {Role::landmark, "landmark"},
    {Role::textField, "textField"},
    {Role::image, "image"},
}};
}  // namespace

std::string_view roleName(Role role) {
    for (const auto& [r, name] : kRoleNames) {
        if (r == role) return name;
    }
    return "other";
}

std::optional<Role> roleFromName(std::string_view name) {
    for (const auto& [r, n] : kRoleNames) {
        if (n == name) return r;
    }
    return std::nullopt;
}

namespace {
void appendInfo(ElementInfo&& info, std::optional<std::string> subrole, std::optional<size_t> parent,
                size_t indexInParent, size_t maxNodes, std::vector<TreeNode>& out);

void appendElement(const Element& element, size_t parent, size_t indexInParent, size_t maxNodes,
                   std::vector<TreeNode>& out) {
    if (out.size() >= maxNodes) return;
    auto info = element.read();
    if (!info) return;
    appendInfo(std::move(*info), element.subrole(), parent, indexInParent, maxNodes, out);
}

void appendInfo(ElementInfo&& info, std::optional<std::string> subrole, std::optional<size_t> parent,
                size_t indexInParent, size_t maxNodes, std::vector<TreeNode>& out) {
    const size_t index = out.size();
    TreeNode node;
    node.role = info.role;
    node.subrole = std::move(subrole);
    node.title = std::move(info.title);
    node.description = std::move(info.description);
    node.value = std::move(info.value);
    node.classes = std::move(info.classes);
    node.parent = parent;
    node.end = index + 1;
    node.indexInParent = indexInParent;
    out.push_back(std::move(node));
    for (size_t i = 0; i < info.children.size(); ++i) appendElement(info.children[i], index, i, maxNodes, out);
    out[index].end = out.size();
}
}  // namespace

bool detail::ElementImpl::readTree(size_t maxNodes, std::vector<TreeNode>& out) const {
    if (out.size() >= maxNodes) return true;
    auto info = read();
    if (!info) return false;
    appendInfo(std::move(*info), subrole(), std::nullopt, 0, maxNodes, out);
    return true;
}

std::optional<Element> detail::ElementImpl::searchLevels(const Element& self, int maxLevels, int64_t budget,
                                                         const NodeTest& match, const NodeTest& enter) const {
    std::vector<Element> level{self};
    int64_t visited = 0;
    for (int depth = 0; depth < maxLevels && !level.empty(); ++depth) {
        if (budget >= 0 && visited >= budget) break;
        visited += static_cast<int64_t>(level.size());
        std::vector<Element> next;
        for (const auto& element : level) {
            auto info = element.read();
            if (!info) continue;
            TreeNode node;
            node.role = info->role;
            node.title = std::move(info->title);
            node.description = std::move(info->description);
            node.value = std::move(info->value);
            node.classes = std::move(info->classes);
            node.subrole = element.subrole();
            if (match(node)) return element;
            if (enter && !enter(node)) continue;
            for (auto& child : info->children) next.push_back(std::move(child));
        }
        level = std::move(next);
    }
    return std::nullopt;
}

namespace {
class WholeReadTree final : public LiveTree {
public:
    explicit WholeReadTree(Element root) : root_(std::move(root)) {}
    bool update(size_t maxNodes, std::vector<TreeNode>& out) override {
        out.clear();
        return root_.readTree(maxNodes, out) && !out.empty();
    }
    void refreshClasses(const std::vector<size_t>&, std::vector<TreeNode>&) override {}

private:
    Element root_;
};
}  // namespace

std::unique_ptr<LiveTree> detail::ElementImpl::liveTree(const Element& self) const {
    return std::make_unique<WholeReadTree>(self);
}

std::optional<Element> detail::ElementImpl::child(size_t index) const {
    auto all = children();
    if (index >= all.size()) return std::nullopt;
    return all[index];
}

EnabledScope::EnabledScope(AccessibilitySwitch& flag) : flag_(flag) {
    const auto was = flag_.enabled();
    if (was && !*was && flag_.setEnabled(true)) restore_ = true;
}

EnabledScope::~EnabledScope() {
    if (restore_) flag_.setEnabled(false);
}

}  // namespace velto::platform::accessibility
