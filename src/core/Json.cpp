#include "core/Json.h"

namespace velto::core::json {
namespace {
const json* find(const json& o, std::string_view key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    return &*it;
}
}  // namespace

std::optional<std::string> string(const json& o, std::string_view key) {
    const json* v = find(o, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}
std::optional<QString> qstring(const json& o, std::string_view key) {
    auto s = string(o, key);
    if (!s) return std::nullopt;
    return QString::fromStdString(*s);
}
std::optional<bool> boolean(const json& o, std::string_view key) {
    const json* v = find(o, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}
std::optional<int64_t> integer(const json& o, std::string_view key) {
    const json* v = find(o, key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<int64_t>();
}
std::optional<double> number(const json& o, std::string_view key) {
    const json* v = find(o, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}
const json* object(const json& o, std::string_view key) {
    const json* v = find(o, key);
    return v && v->is_object() ? v : nullptr;
}
const json* array(const json& o, std::string_view key) {
    const json* v = find(o, key);
    return v && v->is_array() ? v : nullptr;
}
json parseLenient(std::string_view text) { return json::parse(text.begin(), text.end(), nullptr, false); }
}  // namespace velto::core::json
