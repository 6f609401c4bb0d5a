#pragma once
// The secrets the fakes hand out (access and refresh tokens, provider tokens) or receive (device
// keys, PKCE verifiers), so the tests' log watch and folder checks can tell when one leaks into a
// log line or a file. A plain registry without GoogleTest: the fakes' own program links it too.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace velto::test::secrets {

struct Secret {
    QString text;
    QString kind;  // "access token", "refresh token", "device key", "provider token", "PKCE verifier"
};

// Texts shorter than kMinimumLength are too common to be told apart from other words and are not
// registered.
constexpr qsizetype kMinimumLength = 8;
void issued(const QString& secret, const QString& kind);
[[nodiscard]] std::vector<Secret> all();
// The first registered secret inside the text or bytes.
[[nodiscard]] std::optional<Secret> foundIn(QStringView text);
[[nodiscard]] std::optional<Secret> foundIn(const QByteArray& bytes);
// The text with every registered secret replaced by "<its kind>".
[[nodiscard]] QString redacted(QString text);

}  // namespace velto::test::secrets
