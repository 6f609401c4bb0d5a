#pragma once
// Reading other applications' windows through the desktop's accessibility tree.
//
// An Element is a handle on one node of some application's tree. Every read is synchronous, may
// fail (the application quit, stopped answering, or the node went away) and is bounded by the
// back end's per-call time-out; a failed read gives none / an empty list, never an exception.
// Roles are mapped onto the small vocabulary below, which is all the call-window readers test.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::platform::accessibility {

enum class Role {
    other,
    application,
    window,
    webArea,      // a browser's web document
    button,
    popUpButton,  // a button that opens a menu or list
    staticText,
    list,
    listItem,
    tabGroup,
    toolbar,
    group,
    landmark,
    textField,
    image,
};

std::string_view roleName(Role role);
std::optional<Role> roleFromName(std::string_view name);

// The landmark subrole that marks a page's main content.
inline constexpr std::string_view kMainLandmark = "main";

class Element;

// Role, title, description, value, DOM classes and children of one element, read together.
struct ElementInfo {
    Role role = Role::other;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> value;
    std::vector<std::string> classes;
    std::vector<Element> children;
};

// One element of a subtree read in one go: the subtree flattened in pre-order (a node, then the
// subtrees of its children in order), each node knowing its parent and where its subtree ends.
struct TreeNode {
    Role role = Role::other;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> value;
    std::vector<std::string> classes;
    std::optional<std::string> subrole;  // kMainLandmark for a page's main landmark
    std::optional<size_t> parent;  // index in the same list; none for the root
    size_t end = 0;                // one past the last node of this node's subtree
    size_t indexInParent = 0;      // position among the parent's children (unreadable ones counted)
};

// A test on one element's attributes, as read into a TreeNode (without parent and end).
using NodeTest = std::function<bool(const TreeNode&)>;

// A subtree read once and kept current: later reads fetch only what changed since (as the
// application reports it), so reading it again every fraction of a second stays cheap.
class LiveTree {
public:
    virtual ~LiveTree() = default;
    // The subtree now, as Element::readTree gives it; false when its root cannot be read.
    virtual bool update(size_t maxNodes, std::vector<TreeNode>& out) = 0;
    // Whether the last update read everything it should have: a slow application may leave part
    // of a large subtree for the next update, and `out` then holds only what was read.
    [[nodiscard]] virtual bool complete() const { return true; }
    // Reads the DOM classes of some nodes of the last update again, into `out` as well: class
    // changes are not reported by every application.
    virtual void refreshClasses(const std::vector<size_t>& nodes, std::vector<TreeNode>& out) = 0;
    // A tree of the subtree below node `node` of the last update, read through the same copy as
    // this one, so that neither reads again what the other read; null where the back end has no
    // such copy (a tree of that node's element then reads it on its own).
    [[nodiscard]] virtual std::unique_ptr<LiveTree> subtree(size_t node) const { return nullptr; }
};

namespace detail {
class ElementImpl {
public:
    // Breadth-first search by levels from this element (level 1): at most `maxLevels` levels; a
    // level is begun only while fewer than `budget` elements were visited before it (no budget when
    // negative) and is then visited whole unless an element matches. The children of elements for
    // which `enter` is false (when given) are not visited. The first match, or none.
    virtual std::optional<Element> searchLevels(const Element& self, int maxLevels, int64_t budget,
                                                const NodeTest& match, const NodeTest& enter) const;
    // A LiveTree of this element's subtree; by default every update reads the subtree whole.
    virtual std::unique_ptr<LiveTree> liveTree(const Element& self) const;

    // Appends the subtree, at most `maxNodes` nodes in all, the first ones in pre-order; elements that
    // cannot be read are left out with their subtrees. False when the element itself cannot be read.
    // Back ends with a faster way than one read() per element override it.
    virtual bool readTree(size_t maxNodes, std::vector<TreeNode>& out) const;
    // One child by position; none when there is no such child or it cannot be read.
    virtual std::optional<Element> child(size_t index) const;

    virtual ~ElementImpl() = default;
    virtual std::optional<Role> role() const = 0;
    virtual std::optional<std::string> subrole() const = 0;
    virtual std::optional<std::string> title() const = 0;
    virtual std::optional<std::string> description() const = 0;
    virtual std::optional<std::string> value() const = 0;
    virtual std::vector<std::string> classes() const = 0;
    virtual std::vector<Element> children() const = 0;
    virtual std::optional<std::string> url() const = 0;
    virtual std::optional<ElementInfo> read() const = 0;
    virtual bool same(const ElementImpl& other) const = 0;
};
}  // namespace detail

class Element {
public:
    Element() = default;
    explicit Element(std::shared_ptr<const detail::ElementImpl> impl) : impl_(std::move(impl)) {}

    [[nodiscard]] bool isNull() const { return !impl_; }
    explicit operator bool() const { return bool(impl_); }

    // None when the role cannot be read: the element is gone or its application does not answer.
    [[nodiscard]] std::optional<Role> role() const { return impl_ ? impl_->role() : std::nullopt; }
    // kMainLandmark for a page's main landmark; none otherwise.
    [[nodiscard]] std::optional<std::string> subrole() const { return impl_ ? impl_->subrole() : std::nullopt; }
    // The accessible name (a window's title, a button's label).
    [[nodiscard]] std::optional<std::string> title() const { return impl_ ? impl_->title() : std::nullopt; }
    [[nodiscard]] std::optional<std::string> description() const {
        return impl_ ? impl_->description() : std::nullopt;
    }
    // The text of a static text or text field.
    [[nodiscard]] std::optional<std::string> value() const { return impl_ ? impl_->value() : std::nullopt; }
    // A web element's DOM classes; empty when none or unreadable.
    [[nodiscard]] std::vector<std::string> classes() const {
        return impl_ ? impl_->classes() : std::vector<std::string>{};
    }
    // Empty when unreadable.
    [[nodiscard]] std::vector<Element> children() const {
        return impl_ ? impl_->children() : std::vector<Element>{};
    }
    // A web document's address.
    [[nodiscard]] std::optional<std::string> url() const { return impl_ ? impl_->url() : std::nullopt; }
    // The six attributes of ElementInfo in one go; none when the role cannot be read.
    [[nodiscard]] std::optional<ElementInfo> read() const { return impl_ ? impl_->read() : std::nullopt; }

    [[nodiscard]] bool readTree(size_t maxNodes, std::vector<TreeNode>& out) const {
        return impl_ && impl_->readTree(maxNodes, out);
    }
    [[nodiscard]] std::optional<Element> child(size_t index) const;
    [[nodiscard]] std::optional<Element> searchLevels(int maxLevels, int64_t budget, const NodeTest& match,
                                                      const NodeTest& enter = {}) const {
        return impl_ ? impl_->searchLevels(*this, maxLevels, budget, match, enter) : std::nullopt;
    }
    [[nodiscard]] std::unique_ptr<LiveTree> liveTree() const { return impl_ ? impl_->liveTree(*this) : nullptr; }

    // The back end's own object behind the handle.
    [[nodiscard]] const detail::ElementImpl* impl() const { return impl_.get(); }

    friend bool operator==(const Element& a, const Element& b) {
        if (!a.impl_ || !b.impl_) return !a.impl_ && !b.impl_;
        return a.impl_ == b.impl_ || a.impl_->same(*b.impl_);
    }

private:
    std::shared_ptr<const detail::ElementImpl> impl_;
};

inline std::optional<Element> Element::child(size_t index) const {
    return impl_ ? impl_->child(index) : std::nullopt;
}

// A running application that exposes an accessibility tree.
struct Application {
    int64_t pid = 0;
    // The process's executable name ("chrome", "firefox", "zoom"), the Linux stand-in for an
    // application identifier.
    std::string identifier;
    Element element;
};

// The desktop's accessibility service.
class Accessibility {
public:
    virtual ~Accessibility() = default;
    // Whether this process can read other applications: the accessibility bus answers and
    // accessibility is switched on for the session.
    [[nodiscard]] virtual bool trusted() = 0;
    // The applications on the accessibility bus, in the bus's order.
    [[nodiscard]] virtual std::vector<Application> runningApplications() = 0;
    // The top-level windows of an application's element.
    [[nodiscard]] virtual std::vector<Element> windows(const Element& application) = 0;
    // The application's active window, when it has one.
    [[nodiscard]] virtual std::optional<Element> focusedWindow(const Element& application) = 0;
    // Asks one application to build its accessibility tree. Linux has no per-application switch;
    // back ends that cannot do it report false.
    virtual bool enableManualAccessibility(const Application& application) = 0;
};

// The session-wide "accessibility enabled" flag. Switching it on makes every toolkit in the session
// build its tree, so it is switched on only for as long as a holder needs it and then put back.
class AccessibilitySwitch {
public:
    virtual ~AccessibilitySwitch() = default;
    [[nodiscard]] virtual std::optional<bool> enabled() = 0;
    virtual bool setEnabled(bool on) = 0;
};

// Holds the session flag on while alive, restoring the value it found.
class EnabledScope {
public:
    explicit EnabledScope(AccessibilitySwitch& flag);
    ~EnabledScope();
    EnabledScope(const EnabledScope&) = delete;
    EnabledScope& operator=(const EnabledScope&) = delete;

private:
    AccessibilitySwitch& flag_;
    bool restore_ = false;
};

}  // namespace velto::platform::accessibility
