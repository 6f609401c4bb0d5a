#include "api/Decoding.h"

#include "core/Dates.h"

#include <cmath>

namespace velto::api::wire {

void requireObject(const json& value, std::string_view what) {
    if (!value.is_object()) throw DecodingError("expected an object" + (what.empty() ? std::string() : " for " + std::string(what)));
}

QDateTime decodeDate(const json& value) {
    if (!value.is_string()) throw DecodingError("expected a date text");
    const auto& text = value.get_ref<const std::string&>();
    if (auto date = core::dates::parseInternetDateTime(std::string_view(text))) return *date;
    throw DecodingError("Bad date " + text);
}

QString decodeString(const json& value) {
    if (!value.is_string()) throw DecodingError("expected a text");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

int64_t decodeInteger(const json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        // A number written with a fraction part still reads as an integer when it is whole (30.0).
        const double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    }
    throw DecodingError("expected an integer");
}

double decodeNumber(const json& value) {
    if (!value.is_number()) throw DecodingError("expected a number");
    return value.get<double>();
}

bool decodeBool(const json& value) {
    if (!value.is_boolean()) throw DecodingError("expected a Boolean");
    return value.get<bool>();
}

json parse(const QByteArray& bytes) {
    json value = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) throw DecodingError("not JSON");
    return value;
}

}  // namespace velto::api::wire
