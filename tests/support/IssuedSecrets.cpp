#include "support/IssuedSecrets.h"

#include <mutex>

namespace velto::test::secrets {
namespace {
std::mutex mutex;
std::vector<Secret>& registry() {
    static std::vector<Secret> secrets;
    return secrets;
}
}  // namespace

void issued(const QString& secret, const QString& kind) {
    if (secret.size() < kMinimumLength) return;
    std::lock_guard lock(mutex);
    for (const auto& known : registry())
        if (known.text == secret) return;
    registry().push_back({secret, kind});
}

std::vector<Secret> all() {
    std::lock_guard lock(mutex);
    return registry();
}

std::optional<Secret> foundIn(QStringView text) {
    for (const auto& secret : all())
        if (text.contains(secret.text)) return secret;
    return std::nullopt;
}

std::optional<Secret> foundIn(const QByteArray& bytes) {
    for (const auto& secret : all())
        if (bytes.contains(secret.text.toUtf8())) return secret;
    return std::nullopt;
}

QString redacted(QString text) {
    for (const auto& secret : all()) text.replace(secret.text, QLatin1Char('<') + secret.kind + QLatin1Char('>'));
    return text;
}

}  // namespace velto::test::secrets
