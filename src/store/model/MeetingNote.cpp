#include "store/model/MeetingNote.h"

namespace velto {

QString rawText(MeetingNote::Kind kind) {
    switch (kind) {
        case MeetingNote::Kind::keyPoint: return QStringLiteral("key_point");
        case MeetingNote::Kind::decision: return QStringLiteral("decision");
        case MeetingNote::Kind::actionItem: return QStringLiteral("action_item");
        case MeetingNote::Kind::openQuestion: return QStringLiteral("open_question");
        case MeetingNote::Kind::risk: return QStringLiteral("risk");
        case MeetingNote::Kind::moment: return QStringLiteral("moment");
    }
    return QStringLiteral("moment");
}

std::optional<MeetingNote::Kind> noteKindFromText(QStringView text) {
    using K = MeetingNote::Kind;
    for (K k : {K::keyPoint, K::decision, K::actionItem, K::openQuestion, K::risk, K::moment})
        if (rawText(k) == text) return k;
    return std::nullopt;
}

}  // namespace velto
