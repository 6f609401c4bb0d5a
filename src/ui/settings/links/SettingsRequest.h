#pragma once
// The capture coordinator's settings request carries link words; these convert between it and a
// settings destination. A word that names no category or anchor is dropped; an anchor brings its
// own category.
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/settings/links/SettingsAnchor.h"

namespace velto::ui::settings::links {

// None for a destination without a category (the request that only brings settings forward).
inline std::optional<detection::prompts::SettingsDestination> toRequest(const SettingsDestination& destination) {
    if (!destination.category) return std::nullopt;
    detection::prompts::SettingsDestination request{SettingsCategories::rawValue(*destination.category), std::nullopt};
    if (destination.anchor) request.anchor = SettingsAnchors::rawValue(*destination.anchor);
    return request;
}

inline SettingsDestination fromRequest(const detection::prompts::SettingsDestination& request) {
    if (request.anchor)
        if (const auto anchor = SettingsAnchors::fromRawValue(*request.anchor)) return SettingsDestination::at(*anchor);
    return {SettingsCategories::fromRawValue(request.category), std::nullopt};
}

}  // namespace velto::ui::settings::links
