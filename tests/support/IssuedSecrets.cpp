#include "support/IssuedSecrets.h"

#include <mutex>

namespace velto::test::secrets {
namespace {
// Never destroyed: a network thread still running while the process exits may log, and the log
// watch then reads the registry after the exit has run the static destructors.
std::mutex& registryMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<Secret>& registry() {
    static auto* secrets = new std::vector<Secret>;
    return *secrets;
}
}  // namespace

void issued(const QString& secret, const QString& kind) {
    if (secret.size() < kMinimumLength) return;
    std::lock_guard lock(registryMutex());
    for (const auto& known : registry())
        if (known.text == secret) return;
    registry().push_back({secret, kind});
}

std::vector<Secret> all() {
    std::lock_guard lock(registryMutex());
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
