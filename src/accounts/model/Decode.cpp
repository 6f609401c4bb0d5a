#include "accounts/model/Decode.h"

#include "core/Dates.h"

namespace velto::accounts::model::record {

namespace {
const json& nullValue() {
    static const json value;
    return value;
}
[[noreturn]] void fail(std::string_view key, const char* what) {
    throw RecordError(std::string(key) + ": " + what);
}
}  // namespace

void requireObject(const json& value, std::string_view what) {
    if (!value.is_object()) throw RecordError("expected an object for " + std::string(what));
}

const json& member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullValue();
    auto it = object.find(key);
    return it == object.end() ? nullValue() : *it;
}

QString requiredString(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (!value.is_string()) fail(key, value.is_null() ? "missing" : "expected a text");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

std::optional<QString> optionalString(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) fail(key, "expected a text");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

bool requiredBool(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (!value.is_boolean()) fail(key, value.is_null() ? "missing" : "expected a Boolean");
    return value.get<bool>();
}

std::optional<bool> optionalBool(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_boolean()) fail(key, "expected a Boolean");
    return value.get<bool>();
}

std::optional<QDateTime> optionalDate(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) fail(key, "expected a date text");
    auto date = core::dates::parseInternetDateTime(std::string_view(value.get_ref<const std::string&>()));
    if (!date) fail(key, "bad date");
    return date;
}

}  // namespace velto::accounts::model::record
