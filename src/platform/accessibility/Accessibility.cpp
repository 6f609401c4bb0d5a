#include "platform/accessibility/Accessibility.h"

#include <array>
#include <utility>

namespace velto::ax {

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

EnabledScope::EnabledScope(AccessibilitySwitch& flag) : flag_(flag) {
    const auto was = flag_.enabled();
    if (was && !*was && flag_.setEnabled(true)) restore_ = true;
}

EnabledScope::~EnabledScope() {
    if (restore_) flag_.setEnabled(false);
}

}  // namespace velto::ax
