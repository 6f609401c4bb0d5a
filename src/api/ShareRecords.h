#pragma once
// Share links of a meeting; the push environment; the diagnostics report as the client sends it.
#include "api/Decoding.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace velto::api {

struct MeetingShareLink {
    enum class Scope { note, transcript, noteAndTranscript };
    QString id;
    Scope scope = Scope::note;
    QString status;
    std::optional<QDateTime> expiresAt;
    std::optional<QUrl> url;
    std::optional<QUrl> manageUrl;
    QDateTime createdAt;
    bool operator==(const MeetingShareLink&) const = default;
    [[nodiscard]] bool isActive() const { return status == QStringLiteral("active"); }
    static QString rawValue(Scope scope);
    static std::optional<Scope> scopeFromRaw(QStringView text);
    // An unknown scope, a bad date or a text that is not a web address fails.
    static MeetingShareLink fromJson(const wire::json& value);
};

enum class APNsEnvironment { development, production };
QString rawValue(APNsEnvironment environment);
std::optional<APNsEnvironment> apnsEnvironmentFromRaw(QStringView text);

// A meeting's diagnostics report, written by the diagnostics subsystem: its cleaned copy (every
// negative, infinite or not-a-number figure as 0) writes its members ("duration_seconds",
// "performance", "speakers", "whisper", "echo") at the top level of the upload body.
class DiagnosticsReportWriter {
public:
    virtual ~DiagnosticsReportWriter() = default;
    virtual void writeCleaned(nlohmann::ordered_json& body) const = 0;
};

}  // namespace velto::api
