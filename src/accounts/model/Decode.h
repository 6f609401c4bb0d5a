#pragma once
// Strict reading of the account and policy records' JSON: a required member that is missing or of
// the wrong type, or an optional member that is present with the wrong type, throws RecordError.
// Missing and null optional members read as none. Unknown keys are ignored.
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velto::accounts::model {

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace record {
using json = nlohmann::json;

void requireObject(const json& value, std::string_view what);
// The member, or null when it is missing.
const json& member(const json& object, std::string_view key);

QString requiredString(const json& object, std::string_view key);
std::optional<QString> optionalString(const json& object, std::string_view key);
bool requiredBool(const json& object, std::string_view key);
std::optional<bool> optionalBool(const json& object, std::string_view key);
// The service's ISO 8601 internet date-time, with or without fractional seconds.
std::optional<QDateTime> optionalDate(const json& object, std::string_view key);

inline std::string text(const QString& value) { return value.toStdString(); }
}  // namespace record

}  // namespace velto::accounts::model
