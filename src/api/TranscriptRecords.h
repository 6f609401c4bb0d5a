#pragma once
// The service's copy of a meeting transcript, its speakers, and the workspace's people directory.

#include "api/Decoding.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace velto::api {

// A person of the workspace directory.
struct DirectoryPerson {
    QString id;
    QString displayName;
    std::optional<QString> email;
    static DirectoryPerson fromJson(const wire::json& value);
    friend bool operator==(const DirectoryPerson&, const DirectoryPerson&) = default;
};

// One speaker of a meeting on the service ({"id", "label", "person_id"?}).
struct ServiceSpeaker {
    QString id;
    QString label;
    std::optional<QString> personId;
    static ServiceSpeaker fromJson(const wire::json& value);
    friend bool operator==(const ServiceSpeaker&, const ServiceSpeaker&) = default;
};

// The service's view of one meeting's transcript, in the service's order.
struct ServerTranscript {
    struct Line {
        QString id;
        std::optional<QString> clientId;  // the id under which the line was uploaded
        std::optional<QString> speakerId;
        static Line fromJson(const wire::json& value);
        friend bool operator==(const Line&, const Line&) = default;
    };
    using Speaker = ServiceSpeaker;

    std::vector<Line> lines;
    std::vector<Speaker> speakers;

    // The first line whose client id is the segment id in upper-case canonical form, character for
    // character; lines without a client id never match.
    [[nodiscard]] const Line* lineForClientId(const QUuid& segmentId) const;
};

// The speaker change of a line correction: not given (no change), none (clear), or an identifier.
using SpeakerChange = std::optional<std::optional<QString>>;

}  // namespace velto::api
