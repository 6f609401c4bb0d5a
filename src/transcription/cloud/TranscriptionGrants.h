#pragma once
// Where grants come from: POST "transcription/sessions" on the service. The sessions actor asks
// through this interface so that it can be tested without the service; ServiceTranscriptionGrants
// is the implementation over the service client.

#include "transcription/cloud/TranscriptionSession.h"

#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}

namespace velto::transcription::cloud {

class TranscriptionGrants {
public:
    virtual ~TranscriptionGrants() = default;
    // One grant request; throws the request's failure (APIError and the client's other errors).
    virtual QCoro::Task<TranscriptionSession> createTranscriptionSession(std::optional<QString> meetingId,
                                                                         QStringList excludeEndpoints, bool inPerson,
                                                                         TranscriptionPurpose purpose) = 0;

    // The request body, members in the order "purpose", "meeting_id", "exclude_endpoints",
    // "in_person"; an empty list, false and the meeting purpose are left out.
    static nlohmann::ordered_json sessionBody(const std::optional<QString>& meetingId, const QStringList& excludeEndpoints,
                                              bool inPerson, TranscriptionPurpose purpose);
};

class ServiceTranscriptionGrants final : public TranscriptionGrants {
public:
    static constexpr const char* path = "transcription/sessions";
    static constexpr double timeoutSeconds = 10;

    // The client must outlive this object and be used from its own thread.
    explicit ServiceTranscriptionGrants(api::VeltoClient& client) : client_(client) {}

    QCoro::Task<TranscriptionSession> createTranscriptionSession(std::optional<QString> meetingId,
                                                                 QStringList excludeEndpoints, bool inPerson,
                                                                 TranscriptionPurpose purpose) override;

private:
    api::VeltoClient& client_;
};

}  // namespace velto::transcription::cloud
