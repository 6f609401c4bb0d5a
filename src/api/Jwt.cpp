#include "api/Jwt.h"

#include <QByteArray>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace velto::api {

std::optional<QString> jwtStringClaim(const QString& claim, const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    QString payload = parts[1];
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (payload.size() % 4 != 0) payload.append(QLatin1Char('='));
    const auto result = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    const QByteArray& bytes = result.decoded;
    const auto document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const auto it = document.find(claim.toStdString());
    if (it == document.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->template get<std::string>());
}

}  // namespace velto::api
