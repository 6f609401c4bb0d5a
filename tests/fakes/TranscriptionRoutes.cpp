#include "fakes/TranscriptionRoutes.h"
#include "support/IssuedSecrets.h"

#include <QDateTime>

namespace velto::fakes {

nlohmann::json transcriptionGrant(const QString& slug, const QString& provider, const QString& url,
                                  const QDateTime& expiresAt, const QString& token) {
    test::secrets::issued(token, QStringLiteral("provider token"));
    return {{"endpoint_slug", slug.toStdString()},
            {"provider", provider.toStdString()},
            {"model", "stt-rt-preview"},
            {"url", url.toStdString()},
            {"auth", "bearer"},
            {"token", token.toStdString()},
            {"expires_at", expiresAt.toUTC().toString(Qt::ISODateWithMs).toStdString()}};
}

void installTranscriptionRoutes(FakeVeltoService& service) {
    service.authed("POST", QStringLiteral("transcription/sessions"), [&service](const HttpRequest&, const QString&) {
        auto& grants = service.state["transcription_grants"];
        if (grants.is_array() && !grants.empty()) {
            nlohmann::json next = grants.front();
            if (grants.size() > 1) grants.erase(grants.begin());
            return HttpResponse::data(next);
        }
        const auto url = service.state.value("transcription_socket_url", std::string("wss://127.0.0.1:9/speech"));
        return HttpResponse::data(transcriptionGrant(QStringLiteral("soniox-1"), QStringLiteral("soniox"),
                                                     QString::fromStdString(url),
                                                     QDateTime::currentDateTimeUtc().addSecs(3600)));
    });
}

}  // namespace velto::fakes
