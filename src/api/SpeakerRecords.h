#pragma once
// A speaker of a meeting on the service.
#include "api/Decoding.h"

#include <QString>
#include <optional>

namespace velto::api {

struct SpeakerPayload {
    QString id;                       // "id"
    QString label;                    // "label"
    std::optional<QString> personId;  // "person_id"
    bool operator==(const SpeakerPayload&) const = default;
    static SpeakerPayload fromJson(const wire::json& value) {
        wire::requireObject(value, "speaker");
        return {wire::required<QString>(value, "id"), wire::required<QString>(value, "label"),
                wire::optional<QString>(value, "person_id")};
    }
};

}  // namespace velto::api
