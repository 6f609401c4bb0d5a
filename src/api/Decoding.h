#pragma once
// Reading the service's JSON answers. Every answer record has a static fromJson(const json&) that
// throws DecodingError when a required member is missing or has the wrong type; the client turns
// any such failure into APIError::network with the unexpected-response text (decodeResponse).
//
// wire::required / wire::optional / wire::lenient read one member of an object:
//   required  missing, null or the wrong type throws;
//   optional  missing or null gives none, a present value of the wrong type throws;
//   lenient   anything that does not read gives none.
// Dates are the service's ISO 8601 internet date-times, with fractional seconds or without; any
// other text fails with "Bad date <text>".
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velto::api {

struct DecodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace wire {

using json = nlohmann::json;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
concept HasFromJson = requires(const json& j) {
    { T::fromJson(j) } -> std::convertible_to<T>;
};

void requireObject(const json& value, std::string_view what = {});
QDateTime decodeDate(const json& value);
QString decodeString(const json& value);
int64_t decodeInteger(const json& value);
double decodeNumber(const json& value);
bool decodeBool(const json& value);

template <class T>
T decode(const json& value) {
    if constexpr (IsOptional<T>::value) {
        if (value.is_null()) return std::nullopt;
        return decode<typename T::value_type>(value);
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) throw DecodingError("expected an array");
        T out;
        out.reserve(value.size());
        for (const auto& element : value) out.push_back(decode<typename T::value_type>(element));
        return out;
    } else if constexpr (std::is_same_v<T, QString>) {
        return decodeString(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return decodeString(value).toStdString();
    } else if constexpr (std::is_same_v<T, bool>) {
        return decodeBool(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return decodeNumber(value);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(decodeInteger(value));
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return decodeDate(value);
    } else if constexpr (std::is_same_v<T, json>) {
        return value;
    } else {
        static_assert(HasFromJson<T>, "answer records need a static fromJson");
        return T::fromJson(value);
    }
}

inline const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

template <class T>
T required(const json& object, std::string_view key) {
    const json* value = member(object, key);
    if (!value) throw DecodingError("missing key " + std::string(key));
    try {
        return decode<T>(*value);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}

template <class T>
std::optional<T> optional(const json& object, std::string_view key) {
    const json* value = member(object, key);
    if (!value || value->is_null()) return std::nullopt;
    try {
        return decode<T>(*value);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}

template <class T>
std::optional<T> lenient(const json& object, std::string_view key) noexcept {
    try {
        return optional<T>(object, key);
    } catch (...) {
        return std::nullopt;
    }
}

// A text member that reads, and is not empty; anything else gives none.
inline std::optional<QString> lenientText(const json& object, std::string_view key) noexcept {
    auto text = lenient<QString>(object, key);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// The answer bytes as JSON; invalid JSON (an empty body included) throws DecodingError.
json parse(const QByteArray& bytes);

// Body helpers: a QString as a JSON text, a date in the service's form.
inline json text(const QString& s) { return s.toStdString(); }

}  // namespace wire

// {"data": T}: the key is required even when T is optional (null is then accepted).
template <class T>
struct Envelope {
    T data;
    static Envelope fromJson(const wire::json& value) {
        wire::requireObject(value, "envelope");
        const wire::json* data = wire::member(value, "data");
        if (!data) throw DecodingError("missing key data");
        return {wire::decode<T>(*data)};
    }
};

// {"data": T, "metadata": M}: both keys required.
template <class T, class M>
struct MetadataEnvelope {
    T data;
    M metadata;
    static MetadataEnvelope fromJson(const wire::json& value) {
        wire::requireObject(value, "envelope");
        const wire::json* data = wire::member(value, "data");
        const wire::json* metadata = wire::member(value, "metadata");
        if (!data) throw DecodingError("missing key data");
        if (!metadata) throw DecodingError("missing key metadata");
        return {wire::decode<T>(*data), wire::decode<M>(*metadata)};
    }
};

}  // namespace velto::api
