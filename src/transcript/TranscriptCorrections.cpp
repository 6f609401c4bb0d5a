// Corrections of a stored transcript: the service first for a synced meeting, then one local write
// transaction; one correction at a time per meeting.
#include "transcript/TranscriptCorrections.h"

#include "api/APIError.h"
#include "api/PeopleClient.h"
#include "core/Ids.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/DiagnosticsQueue.h"
#include "speakers/SpeakerName.h"
#include "store/Database.h"

#include <QObject>
#include <exception>
#include <qcoro/qcorosignal.h>

namespace velto::transcript {

using store::model::MeetingTranscript;
using store::model::RecordedBy;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;

CorrectionError::CorrectionError(Kind kind, QString message)
    : std::runtime_error(kind == Kind::server ? ("correction refused by the service: " + message.toStdString())
                                              : std::string("line not on the service")),
      kind_(kind), message_(std::move(message)) {}

CorrectionError CorrectionError::server(QString message) { return CorrectionError(Kind::server, std::move(message)); }
CorrectionError CorrectionError::lineNotOnServer() { return CorrectionError(Kind::lineNotOnServer, {}); }

QString CorrectionError::localizedDescription() const {
    if (kind_ == Kind::server) return core::strings::format("mac.transcript.correction.save_failed", {message_});
    return core::strings::text("mac.transcript.correction.line_not_on_server");
}

namespace {

// A service failure as the correction's error: a correction error as it is, anything else as `server`.
[[noreturn]] void rethrowAsCorrectionError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CorrectionError&) {
        throw;
    } catch (const api::APIError& e) {
        throw CorrectionError::server(e.localizedDescription());
    } catch (const std::exception& e) {
        throw CorrectionError::server(QString::fromUtf8(e.what()));
    } catch (...) {
        throw CorrectionError::server(QString());
    }
}

std::vector<QUuid> linesOfSpeaker(const MeetingTranscript& transcript, const QString& key) {
    std::vector<QUuid> out;
    for (const auto& segment : transcript.segments)
        if (segment.speakerKey(transcript.speakers) == key) out.push_back(segment.id);
    return out;
}

void markSpeakerLines(store::Database& db, const std::vector<QUuid>& lines, const QString& key, const QDateTime& at) {
    for (const auto& id : lines)
        db.cached("UPDATE transcript_segments SET speaker_client_id = ?, speaker_corrected_at = ? WHERE id = ?")
            .bind(key, at, core::ids::upper(id))
            .execute();
}

}  // namespace

// The gate a queued correction waits at: opened when the correction before it has ended. Its own
// signal, not a timer's: a wait on a private signal (QTimer::timeout) is handed the signal's null
// tag argument, undefined behaviour that the instrumented build stops at. The waiting side is
// resumed from the event loop (the awaiter's connection is queued), as the timer did.
class CorrectionGate : public QObject {
    Q_OBJECT
public:
    bool open = false;
    void openNow() {
        open = true;
        emit opened();
    }
signals:
    void opened();
};

struct TranscriptCorrections::Lane {
    std::shared_ptr<CorrectionGate> tail;
};

TranscriptCorrections::TranscriptCorrections(store::MeetingLibrary& library, api::VeltoClient& client)
    : library_(library), client_(*api::areaOf<api::PeopleClient>(&client)) {}

TranscriptCorrections::~TranscriptCorrections() = default;

QDateTime TranscriptCorrections::now() const { return clock_->now(); }

QCoro::Task<> TranscriptCorrections::serialized(QUuid meetingId, std::function<QCoro::Task<>()> job) {
    // Past each wait only the frame's own state is touched: the corrections may be gone by then.
    const std::shared_ptr<Lanes> lanes = lanes_;
    const std::weak_ptr<bool> alive = alive_;
    auto& lane = (*lanes)[meetingId];
    if (!lane) lane = std::make_shared<Lane>();
    std::shared_ptr<Lane> mine = lane;
    std::shared_ptr<CorrectionGate> previous = mine->tail;
    auto gate = std::make_shared<CorrectionGate>();
    mine->tail = gate;
    if (previous && !previous->open) {
        auto opened = qCoro(previous.get(), &CorrectionGate::opened);
        co_await opened;
    }
    std::exception_ptr failure;
    if (alive.expired()) {
        gate->openNow();
        co_return;
    }
    try {
        auto pending1 = job();
        co_await pending1;
    } catch (...) {
        failure = std::current_exception();
    }
    gate->openNow();
    if (mine->tail == gate) {
        auto found = lanes->find(meetingId);
        if (found != lanes->end() && found->second == mine) lanes->erase(found);
    }
    if (failure) std::rethrow_exception(failure);
}

std::optional<QString> TranscriptCorrections::syncedRemoteId(const QUuid& meetingId) const {
    try {
        if (!library_.isCloudMeeting(meetingId)) return std::nullopt;
        const auto stored = library_.storedMeeting(meetingId);
        if (!stored || !stored->remoteId || stored->uploadState != StoredMeeting::UploadState::uploaded)
            return std::nullopt;
        return stored->remoteId;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> TranscriptCorrections::remoteSpeakerId(QString key, MeetingTranscript transcript,
                                                                           api::ServerTranscript server, QString remoteId) {
    for (const auto& speaker : transcript.speakers) {
        if (speaker.id != key || !speaker.personId) continue;
        auto pending2 = client_.addSpeaker(remoteId, *speaker.personId);
        QString added = co_await pending2;
        co_return added;
    }
    for (const auto& segment : transcript.segments) {
        if (segment.speakerKey(transcript.speakers) != key) continue;
        const auto* serverLine = server.lineForClientId(segment.id);
        if (serverLine && serverLine->speakerId) co_return serverLine->speakerId;
    }
    QString label;
    if (key == u"me") label = QStringLiteral("Me");
    else if (key == u"others") label = QStringLiteral("Others");
    if (!label.isEmpty())
        for (const auto& speaker : server.speakers)
            if (speaker.label == label && !speaker.personId) co_return speaker.id;
    co_return std::nullopt;
}

QString TranscriptCorrections::speakerForPerson(store::Database& db, const QUuid& meetingId,
                                                const api::DirectoryPerson& person) {
    const QString meeting = core::ids::upper(meetingId);
    if (auto existing = db.fetchOne<QString>("SELECT client_id FROM meeting_speakers WHERE meeting_id = ? AND person_id = ?",
                                             meeting, person.id))
        return *existing;
    const QString clientId = QStringLiteral("n-") + core::ids::lower(core::ids::newUuid()).left(8);
    db.cached("INSERT INTO meeting_speakers (meeting_id, client_id, name, person_id) VALUES (?, ?, ?, ?)")
        .bind(meeting, clientId, person.displayName, person.id)
        .execute();
    return clientId;
}

std::optional<QDateTime> TranscriptCorrections::latestCorrectionDate(store::Database& db, const QUuid& meetingId) {
    const QString id = core::ids::upper(meetingId);
    auto value = db.fetchOne<std::optional<QDateTime>>(
        "SELECT MAX(at) FROM (\n"
        "    SELECT edited_at AS at FROM transcript_segments WHERE meeting_id = ?\n"
        "    UNION ALL\n"
        "    SELECT speaker_corrected_at FROM transcript_segments WHERE meeting_id = ?\n"
        ")",
        id, id);
    return value ? *value : std::nullopt;
}

// ---- Operations: each queued behind the meeting's earlier corrections ----

QCoro::Task<> TranscriptCorrections::correctLineText(QString text, TranscriptSegment line, StoredMeeting meeting) {
    const QUuid id = meeting.id;
    return serialized(id, [this, text, line, meeting]() { return correctLineTextNow(text, line, meeting); });
}

QCoro::Task<> TranscriptCorrections::restoreOriginalText(TranscriptSegment line, StoredMeeting meeting) {
    const QUuid id = meeting.id;
    return serialized(id, [this, line, meeting]() { return restoreNow(line, meeting); });
}

QCoro::Task<> TranscriptCorrections::reassignLineSpeaker(SpeakerChoice choice, TranscriptSegment line, StoredMeeting meeting) {
    const QUuid id = meeting.id;
    return serialized(id, [this, choice, line, meeting]() { return reassignNow(choice, {line}, meeting); });
}

QCoro::Task<> TranscriptCorrections::reassignPassageSpeaker(SpeakerChoice choice, std::vector<TranscriptSegment> lines,
                                                            StoredMeeting meeting) {
    const QUuid id = meeting.id;
    return serialized(id, [this, choice, lines, meeting]() { return reassignNow(choice, lines, meeting); });
}

QCoro::Task<> TranscriptCorrections::nameSpeaker(QString key, QString name, StoredMeeting meeting) {
    const QUuid id = meeting.id;
    return serialized(id, [this, key, name, meeting]() { return nameNow(key, name, meeting); });
}

QCoro::Task<> TranscriptCorrections::linkSpeakerToPerson(QString key, api::DirectoryPerson person, StoredMeeting meeting) {
    const QUuid id = meeting.id;
    return serialized(id, [this, key, person, meeting]() { return linkNow(key, person, meeting); });
}

// ---- The operations themselves ----

QCoro::Task<> TranscriptCorrections::restoreNow(TranscriptSegment line, StoredMeeting meeting) {
    std::optional<store::SegmentRecord> stored;
    try {
        const QString lineId = core::ids::upper(line.id);
        stored = library_.database().queue().read([&](store::Database& db) {
            return db.fetchOne<store::SegmentRecord>("SELECT * FROM transcript_segments WHERE id = ?", lineId);
        });
    } catch (const std::exception&) {
        co_return;
    }
    if (!stored || !stored->originalText) co_return;
    const QString first = *stored->originalText;
    auto pending3 = correctLineTextNow(first, line, meeting);
    co_await pending3;
}

QCoro::Task<> TranscriptCorrections::correctLineTextNow(QString text, TranscriptSegment line, StoredMeeting meeting) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) co_return;
    const QString lineId = core::ids::upper(line.id);
    std::optional<store::SegmentRecord> stored;
    try {
        stored = library_.database().queue().read([&](store::Database& db) {
            return db.fetchOne<store::SegmentRecord>("SELECT * FROM transcript_segments WHERE id = ?", lineId);
        });
    } catch (const std::exception&) {
        co_return;
    }
    if (!stored || stored->text == trimmed) co_return;
    const QString first = stored->originalText.value_or(stored->text);
    const bool restores = trimmed == first;

    if (const auto remote = syncedRemoteId(meeting.id)) {
        std::exception_ptr failure;
        try {
            auto pending4 = client_.meetingSegments(*remote);
            const api::ServerTranscript server = co_await pending4;
            const auto* serverLine = server.lineForClientId(line.id);
            if (!serverLine) throw CorrectionError::lineNotOnServer();
            const QString serverLineId = serverLine->id;
            auto pending5 = client_.correctLine(*remote, serverLineId, trimmed, api::SpeakerChange{});
            co_await pending5;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) rethrowAsCorrectionError(failure);
    }

    const QDateTime at = now();
    auto write = library_.database().queue().writeAsync([=](store::Database& db) {
        db.cached("UPDATE transcript_segments SET text = ?, original_text = ?, edited_at = ? WHERE id = ?")
            .bind(trimmed, restores ? std::optional<QString>() : std::optional<QString>(first),
                  restores ? std::optional<QDateTime>() : std::optional<QDateTime>(at), lineId)
            .execute();
    });
    co_await write;
}

QCoro::Task<> TranscriptCorrections::writeSpeaker(SpeakerChoice choice, std::vector<QUuid> lines, QUuid meetingId,
                                                  QDateTime at) {
    auto write = library_.database().queue().writeAsync([=](store::Database& db) {
        QString clientId;
        switch (choice.kind()) {
        case SpeakerChoice::Kind::me: clientId = QStringLiteral("me"); break;
        case SpeakerChoice::Kind::others: clientId = QStringLiteral("others"); break;
        case SpeakerChoice::Kind::speaker: clientId = choice.key(); break;
        case SpeakerChoice::Kind::person: clientId = speakerForPerson(db, meetingId, choice.directoryPerson()); break;
        }
        for (const auto& segmentId : lines)
            db.cached("UPDATE transcript_segments SET speaker_client_id = ?, speaker_corrected_at = ? WHERE id = ?")
                .bind(clientId, at, core::ids::upper(segmentId))
                .execute();
        diagnostics::DiagnosticsQueue::markDiagnosticsChanged(db, core::ids::upper(meetingId), at);
    });
    co_await write;
}

QCoro::Task<> TranscriptCorrections::reassignNow(SpeakerChoice choice, std::vector<TranscriptSegment> lines,
                                                 StoredMeeting meeting) {
    if (lines.empty()) co_return;
    const QDateTime at = now();
    const QUuid meetingId = meeting.id;
    const auto remote = syncedRemoteId(meetingId);
    if (!remote) {
        std::vector<QUuid> ids;
        for (const auto& line : lines) ids.push_back(line.id);
        auto pending6 = writeSpeaker(choice, ids, meetingId, at);
        co_await pending6;
        co_return;
    }

    const MeetingTranscript transcript = library_.transcript(meetingId);
    api::ServerTranscript server;
    std::optional<QString> speakerId;
    std::exception_ptr failure;
    try {
        auto pending7 = client_.meetingSegments(*remote);
        server = co_await pending7;
        // A line the service does not have yet stops the change before anything is sent.
        if (!server.lineForClientId(lines.front().id)) throw CorrectionError::lineNotOnServer();
        switch (choice.kind()) {
        case SpeakerChoice::Kind::person: {
            auto pending8 = client_.addSpeaker(*remote, choice.directoryPerson().id);
            speakerId = co_await pending8;
            break;
        }
        case SpeakerChoice::Kind::me: {
            auto pending9 = remoteSpeakerId(QStringLiteral("me"), transcript, server, *remote);
            speakerId = co_await pending9;
            break;
        }
        case SpeakerChoice::Kind::others: {
            auto pending10 = remoteSpeakerId(QStringLiteral("others"), transcript, server, *remote);
            speakerId = co_await pending10;
            break;
        }
        case SpeakerChoice::Kind::speaker: {
            auto pending11 = remoteSpeakerId(choice.key(), transcript, server, *remote);
            speakerId = co_await pending11;
            break;
        }
        }
        // Clearing the speaker on the service while the local copy names one would part the two
        // copies: only "others" may go to the service without a speaker.
        if (!speakerId && choice.kind() != SpeakerChoice::Kind::others) throw CorrectionError::lineNotOnServer();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsCorrectionError(failure);

    // Line by line, so that a failure leaves the service and the database agreeing on every line.
    for (const auto& line : lines) {
        try {
            const auto* serverLine = server.lineForClientId(line.id);
            if (!serverLine) throw CorrectionError::lineNotOnServer();
            const QString serverLineId = serverLine->id;
            auto pending12 = client_.correctLine(*remote, serverLineId, std::nullopt, api::SpeakerChange(speakerId));
            co_await pending12;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) rethrowAsCorrectionError(failure);
        auto pending13 = writeSpeaker(choice, {line.id}, meetingId, at);
        co_await pending13;
    }
}

QCoro::Task<> TranscriptCorrections::nameNow(QString key, QString name, StoredMeeting meeting) {
    const auto normalized = speakers::normalizedSpeakerName(name, core::strings::text("core.transcript.speaker.me"));
    if (!normalized) co_return;
    const bool isMe = *normalized == u"Me";
    diagnostics::analytics::trackMeetingSpeakerNamed(diagnostics::analytics::NamingTiming::after, isMe);

    const MeetingTranscript transcript = library_.transcript(meeting.id);
    const std::vector<QUuid> lines = linesOfSpeaker(transcript, key);

    std::optional<QString> personId;
    if (const auto remote = syncedRemoteId(meeting.id)) {
        std::exception_ptr failure;
        try {
            auto pending14 = client_.meetingSegments(*remote);
            const api::ServerTranscript server = co_await pending14;
            auto pending15 = remoteSpeakerId(key, transcript, server, *remote);
            const auto speakerId = co_await pending15;
            if (!speakerId) throw CorrectionError::lineNotOnServer();
            if (isMe) {
                const auto& me = library_.recordedBy();
                if (!me) throw CorrectionError::lineNotOnServer();
                const RecordedBy user = *me;
                auto pending16 = client_.nameSpeaker(*remote, *speakerId, user.name, user.email);
                personId = co_await pending16;
            } else {
                auto pending17 = client_.nameSpeaker(*remote, *speakerId, *normalized, std::nullopt);
                personId = co_await pending17;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) rethrowAsCorrectionError(failure);
    }

    const QDateTime at = now();
    const QString meetingId = core::ids::upper(meeting.id);
    const QString stored = *normalized;
    auto write = library_.database().queue().writeAsync([=](store::Database& db) {
        db.cached("UPDATE meeting_speakers SET name = ?, person_id = ? WHERE meeting_id = ? AND client_id = ?")
            .bind(stored, personId, meetingId, key)
            .execute();
        markSpeakerLines(db, lines, key, at);
        diagnostics::DiagnosticsQueue::markDiagnosticsChanged(db, meetingId, at);
    });
    co_await write;
}

QCoro::Task<> TranscriptCorrections::linkNow(QString key, api::DirectoryPerson person, StoredMeeting meeting) {
    const MeetingTranscript transcript = library_.transcript(meeting.id);
    const std::vector<QUuid> lines = linesOfSpeaker(transcript, key);

    if (const auto remote = syncedRemoteId(meeting.id)) {
        std::exception_ptr failure;
        try {
            auto pending19 = client_.meetingSegments(*remote);
            const api::ServerTranscript server = co_await pending19;
            auto pending20 = remoteSpeakerId(key, transcript, server, *remote);
            const auto speakerId = co_await pending20;
            if (speakerId) {
                auto pending21 = client_.updateSpeaker(*remote, *speakerId, person.id);
                co_await pending21;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) rethrowAsCorrectionError(failure);
    }

    const QDateTime at = now();
    const QString meetingId = core::ids::upper(meeting.id);
    auto write = library_.database().queue().writeAsync([=](store::Database& db) {
        db.cached("UPDATE meeting_speakers SET name = ?, person_id = ? WHERE meeting_id = ? AND client_id = ?")
            .bind(person.displayName, person.id, meetingId, key)
            .execute();
        markSpeakerLines(db, lines, key, at);
        diagnostics::DiagnosticsQueue::markDiagnosticsChanged(db, meetingId, at);
    });
    co_await write;
}

}  // namespace velto::transcript

#include "TranscriptCorrections.moc"
