#include "transcription/cloud/TranscriptionGrants.h"

#include "api/ServiceConnection.h"

namespace velto::transcription::cloud {

nlohmann::ordered_json TranscriptionGrants::sessionBody(const std::optional<QString>& meetingId,
                                                        const QStringList& excludeEndpoints, bool inPerson,
                                                        TranscriptionPurpose purpose) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (purpose == TranscriptionPurpose::dictation) body["purpose"] = "dictation";
    if (meetingId) body["meeting_id"] = meetingId->toStdString();
    if (!excludeEndpoints.isEmpty()) {
        auto list = nlohmann::ordered_json::array();
        for (const auto& slug : excludeEndpoints) list.push_back(slug.toStdString());
        body["exclude_endpoints"] = list;
    }
    if (inPerson) body["in_person"] = true;
    return body;
}

QCoro::Task<TranscriptionSession> ServiceTranscriptionGrants::createTranscriptionSession(
    std::optional<QString> meetingId, QStringList excludeEndpoints, bool inPerson, TranscriptionPurpose purpose) {
    const QString where = QString::fromLatin1(path);
    api::SendRequest request;
    request.path = where;
    request.method = "POST";
    request.body = sessionBody(meetingId, excludeEndpoints, inPerson, purpose);
    request.timeout = timeoutSeconds;
    const QByteArray answer = co_await api::areaOf<api::ServiceConnection>(&client_)->send(std::move(request));
    TranscriptionSession session = api::ServiceConnection::decodeData<TranscriptionSession>(answer, where);
    co_return session;
}

}  // namespace velto::transcription::cloud
