#pragma once
// An in-memory accessibility tree for tests. Trees are built in code or loaded from JSON fixtures:
//   {"trusted": true, "applications": [{"pid": 10, "identifier": "chrome", "windows": [ NODE ... ]}]}
//   NODE = {"id": "tile1", "role": "button", "subrole": "main", "title": "…", "description": "…",
//           "value": "…", "classes": ["a", "b"], "url": "https://…", "unreadable": false,
//           "focused": false, "children": [ NODE ... ]}
// Nodes stay editable after loading (find them by "id"), so a test can change a page between looks.

#include "platform/accessibility/Accessibility.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace velto::platform::accessibility {

struct FakeNode {
    std::string id;
    Role role = Role::group;
    std::optional<std::string> subrole;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> value;
    std::vector<std::string> classes;
    std::optional<std::string> url;
    // Every read of an unreadable node fails, as for an element whose application went away.
    bool unreadable = false;
    bool focused = false;
    std::vector<std::shared_ptr<FakeNode>> children;

    std::shared_ptr<FakeNode> add(std::shared_ptr<FakeNode> child) {
        children.push_back(child);
        return child;
    }
};

std::shared_ptr<FakeNode> makeNode(Role role, std::optional<std::string> title = std::nullopt);
// One node (and its subtree) from the JSON form above.
std::shared_ptr<FakeNode> nodeFromJson(const nlohmann::json& json);

class FakeAccessibility final : public Accessibility, public AccessibilitySwitch {
public:
    struct App {
        int64_t pid = 0;
        std::string identifier;
        std::shared_ptr<FakeNode> node;  // the application's node; its children are the windows
    };

    FakeAccessibility() = default;
    // Loads a fixture file (throws std::runtime_error when it cannot be read or parsed).
    static std::unique_ptr<FakeAccessibility> fromFile(const std::string& path);
    static std::unique_ptr<FakeAccessibility> fromJson(const nlohmann::json& json);

    std::shared_ptr<FakeNode> addApplication(int64_t pid, std::string identifier);
    void removeApplication(int64_t pid);
    // The first node with the id, searched through every application.
    std::shared_ptr<FakeNode> find(const std::string& id) const;
    [[nodiscard]] Element element(const std::shared_ptr<FakeNode>& node) const;

    void setTrusted(bool trusted) { trusted_ = trusted; }
    // Number of element reads so far (one per attribute, one per ElementInfo).
    [[nodiscard]] int64_t reads() const { return reads_->load(); }
    [[nodiscard]] const std::vector<int64_t>& manualAccessibilityRequests() const { return manual_; }

    bool trusted() override { return trusted_; }
    std::vector<Application> runningApplications() override;
    std::vector<Element> windows(const Element& application) override;
    std::optional<Element> focusedWindow(const Element& application) override;
    bool enableManualAccessibility(const Application& application) override;

    std::optional<bool> enabled() override { return sessionEnabled_; }
    bool setEnabled(bool on) override {
        sessionEnabled_ = on;
        return true;
    }

private:
    bool trusted_ = true;
    bool sessionEnabled_ = false;
    std::vector<App> apps_;
    std::vector<int64_t> manual_;
    std::shared_ptr<std::atomic<int64_t>> reads_ = std::make_shared<std::atomic<int64_t>>(0);
    friend class FakeElementImpl;
};

}  // namespace velto::platform::accessibility
