#pragma once
// Reading helpers shared by the integration records.
#include "api/Decoding.h"

#include <string_view>
#include <utility>

namespace velto::integrations::reading {

// A member that is missing or null gives the fallback; a present value of the wrong type fails.
template <class T>
T memberOr(const api::wire::json& object, std::string_view key, T fallback) {
    auto value = api::wire::optional<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

}  // namespace velto::integrations::reading
