#pragma once
// Helpers for reading JSON leniently or strictly. Wire and stored JSON use nlohmann::json, which keeps
// integers apart from doubles; ordered_json where key order matters on the wire.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velto::core::json {
using nlohmann::json;

// The value under the key when it has the wanted type; a missing key, null or another type gives nothing.
std::optional<std::string> string(const json& object, std::string_view key);
std::optional<QString> qstring(const json& object, std::string_view key);
std::optional<bool> boolean(const json& object, std::string_view key);
std::optional<int64_t> integer(const json& object, std::string_view key);
// Any number, integer or not.
std::optional<double> number(const json& object, std::string_view key);
const json* object(const json& object, std::string_view key);
const json* array(const json& object, std::string_view key);

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQt(const std::string& s) { return QString::fromStdString(s); }

// Parses text; returns a discarded value (is_discarded()) on invalid input instead of throwing.
json parseLenient(std::string_view text);
}  // namespace velto::core::json
