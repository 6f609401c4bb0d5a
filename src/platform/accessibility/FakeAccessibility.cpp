#include "platform/accessibility/FakeAccessibility.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace velto::platform::accessibility {

class FakeElementImpl final : public detail::ElementImpl {
public:
    FakeElementImpl(std::shared_ptr<FakeNode> node, std::shared_ptr<std::atomic<int64_t>> reads)
        : node_(std::move(node)), reads_(std::move(reads)) {}

    std::optional<Role> role() const override {
        if (!readable()) return std::nullopt;
        return node_->role;
    }
    std::optional<std::string> subrole() const override { return readable() ? node_->subrole : std::nullopt; }
    std::optional<std::string> title() const override { return readable() ? node_->title : std::nullopt; }
    std::optional<std::string> description() const override {
        return readable() ? node_->description : std::nullopt;
    }
    std::optional<std::string> value() const override { return readable() ? node_->value : std::nullopt; }
    std::vector<std::string> classes() const override {
        return readable() ? node_->classes : std::vector<std::string>{};
    }
    std::vector<Element> children() const override {
        if (!readable()) return {};
        return wrap(node_->children);
    }
    std::optional<std::string> url() const override { return readable() ? node_->url : std::nullopt; }
    std::optional<ElementInfo> read() const override {
        if (!readable()) return std::nullopt;
        ElementInfo info;
        info.role = node_->role;
        info.title = node_->title;
        info.description = node_->description;
        info.value = node_->value;
        info.classes = node_->classes;
        info.children = wrap(node_->children);
        return info;
    }
    bool same(const detail::ElementImpl& other) const override {
        const auto* o = dynamic_cast<const FakeElementImpl*>(&other);
        return o && o->node_ == node_;
    }
    const std::shared_ptr<FakeNode>& node() const { return node_; }

private:
    bool readable() const {
        if (reads_) reads_->fetch_add(1);
        return !node_->unreadable;
    }
    std::vector<Element> wrap(const std::vector<std::shared_ptr<FakeNode>>& nodes) const {
        std::vector<Element> out;
        out.reserve(nodes.size());
        for (const auto& n : nodes) out.emplace_back(std::make_shared<FakeElementImpl>(n, reads_));
        return out;
    }

    std::shared_ptr<FakeNode> node_;
    std::shared_ptr<std::atomic<int64_t>> reads_;
};

namespace {

std::optional<std::string> optionalString(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::shared_ptr<FakeNode> findIn(const std::shared_ptr<FakeNode>& node, const std::string& id) {
    if (node->id == id) return node;
    for (const auto& child : node->children) {
        if (auto found = findIn(child, id)) return found;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<FakeNode> makeNode(Role role, std::optional<std::string> title) {
    auto node = std::make_shared<FakeNode>();
    node->role = role;
    node->title = std::move(title);
    return node;
}

std::shared_ptr<FakeNode> nodeFromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::runtime_error("accessibility fixture: a node must be an object");
    auto node = std::make_shared<FakeNode>();
    node->id = optionalString(json, "id").value_or("");
    const auto roleText = optionalString(json, "role").value_or("group");
    const auto role = roleFromName(roleText);
    if (!role) throw std::runtime_error("accessibility fixture: unknown role " + roleText);
    node->role = *role;
    node->subrole = optionalString(json, "subrole");
    node->title = optionalString(json, "title");
    node->description = optionalString(json, "description");
    node->value = optionalString(json, "value");
    node->url = optionalString(json, "url");
    node->unreadable = json.value("unreadable", false);
    node->focused = json.value("focused", false);
    if (auto it = json.find("classes"); it != json.end()) {
        for (const auto& c : *it) {
            if (c.is_string()) node->classes.push_back(c.get<std::string>());
        }
    }
    if (auto it = json.find("children"); it != json.end()) {
        for (const auto& c : *it) node->children.push_back(nodeFromJson(c));
    }
    return node;
}

std::unique_ptr<FakeAccessibility> FakeAccessibility::fromJson(const nlohmann::json& json) {
    auto fake = std::make_unique<FakeAccessibility>();
    fake->trusted_ = json.value("trusted", true);
    if (auto it = json.find("applications"); it != json.end()) {
        for (const auto& app : *it) {
            // A pid is a whole number; a float or a number past int64 is refused, not converted.
            int64_t pid = 0;
            if (auto p = app.find("pid"); p != app.end()) {
                if (!p->is_number_integer()) throw std::runtime_error("accessibility fixture: a pid must be an integer");
                pid = p->get<int64_t>();
            }
            auto node = fake->addApplication(pid, app.value("identifier", std::string{}));
            if (auto w = app.find("windows"); w != app.end()) {
                for (const auto& window : *w) node->children.push_back(nodeFromJson(window));
            }
        }
    }
    return fake;
}

std::unique_ptr<FakeAccessibility> FakeAccessibility::fromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("accessibility fixture: cannot open " + path);
    nlohmann::json json;
    try {
        in >> json;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("accessibility fixture: " + path + ": " + e.what());
    }
    return fromJson(json);
}

std::shared_ptr<FakeNode> FakeAccessibility::addApplication(int64_t pid, std::string identifier) {
    auto node = makeNode(Role::application, identifier);
    apps_.push_back(App{pid, std::move(identifier), node});
    return node;
}

void FakeAccessibility::removeApplication(int64_t pid) {
    std::erase_if(apps_, [pid](const App& a) { return a.pid == pid; });
}

std::shared_ptr<FakeNode> FakeAccessibility::find(const std::string& id) const {
    for (const auto& app : apps_) {
        if (auto found = findIn(app.node, id)) return found;
    }
    return nullptr;
}

Element FakeAccessibility::element(const std::shared_ptr<FakeNode>& node) const {
    return Element(std::make_shared<FakeElementImpl>(node, reads_));
}

std::vector<Application> FakeAccessibility::runningApplications() {
    std::vector<Application> out;
    for (const auto& app : apps_) out.push_back(Application{app.pid, app.identifier, element(app.node)});
    return out;
}

std::vector<Element> FakeAccessibility::windows(const Element& application) {
    std::vector<Element> out;
    for (const auto& child : application.children()) {
        if (child.role() == Role::window) out.push_back(child);
    }
    return out;
}

std::optional<Element> FakeAccessibility::focusedWindow(const Element& application) {
    for (const auto& app : apps_) {
        if (element(app.node) == application) {
            for (const auto& w : app.node->children) {
                if (w->focused && !w->unreadable) return element(w);
            }
        }
    }
    return std::nullopt;
}

bool FakeAccessibility::enableManualAccessibility(const Application& application) {
    manual_.push_back(application.pid);
    return true;
}

}  // namespace velto::platform::accessibility
