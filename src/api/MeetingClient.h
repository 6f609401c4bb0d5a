#pragma once
// The endpoints of a meeting of this computer on the service: its upload and sync, its title and
// call app, its share links, its diagnostics report, and its side data (screenshots, typed notes,
// recordings). One coroutine per endpoint, each throwing its failure, over the service connection
// (api/ServiceConnection.h); the program's one client has them all (api/VeltoClient.h). Main thread
// only.
#include "api/ServiceConnection.h"
#include "api/MeetingUpload.h"
#include "api/ShareRecords.h"
#include "api/SpeakerRecords.h"
#include "store/model/CallApp.h"

namespace velto::api {

class MeetingClient : public virtual ServiceConnection {
public:
    // ---- Meeting upload and sync (MeetingEndpoints.cpp) ----
    QCoro::Task<QString> createMeeting(meetingwire::CreateMeeting meeting);  // POST meetings → its id
    QCoro::Task<void> reportMeetingTimes(QUuid clientId, QDateTime start, QDateTime end);  // POST meetings/device-times
    // POST meetings/{id}/segments/live; nothing is sent when both lists are empty.
    QCoro::Task<void> appendLiveSegments(QString meetingId, std::vector<LiveLine> lines, std::vector<QString> removed);
    // POST meetings, then syncMeeting; returns the service's id.
    QCoro::Task<QString> uploadMeeting(MeetingUpload upload);
    // POST meetings/{id}/segments (when a line has text), PATCH meetings/{id}/speakers/{speaker} per
    // naming, then PATCH meetings/{id} with the finish body; one after the other, stopping at a failure.
    QCoro::Task<void> syncMeeting(QString meetingId, MeetingUpload upload);
    QCoro::Task<void> updateMeeting(QString meetingId, QString title);  // PATCH meetings/{id} {"title"}
    QCoro::Task<void> patchMeeting(QString meetingId, store::model::CallApp callApp);  // PATCH meetings/{id} {"call_app"}

    // ---- Share links and diagnostics (ShareEndpoints.cpp) ----
    // GET meetings/{id}/share-links
    QCoro::Task<std::vector<MeetingShareLink>> shareLinks(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    QCoro::Task<MeetingShareLink> createShareLink(QString meetingId, MeetingShareLink::Scope scope);  // POST {"scope"}
    QCoro::Task<MeetingShareLink> deleteShareLink(QString linkId);  // DELETE share-links/{id}
    // PUT diagnostics/meetings/{uuid, lower case}: the cleaned report's members, then "meeting_id"
    // (only when given), "source": "desktop_macos", "app_version".
    QCoro::Task<void> uploadDiagnostics(QUuid meeting, std::optional<QString> serviceMeetingId, QString appVersion,
                                        std::shared_ptr<const DiagnosticsReportWriter> report);

    // ---- Side data of a meeting (AnnotationEndpoints.cpp) ----
    // POST meetings/{id}/annotations/screenshots, multipart: client_id, at_ms, file (image/png).
    QCoro::Task<void> uploadScreenshot(QString meetingId, QString clientId, int64_t atMs, QByteArray png, QString fileName);
    QCoro::Task<void> addNoteAnnotation(QString meetingId, QString clientId, int64_t atMs, QString text);
    // POST meetings/{id}/recordings, multipart: client_id, kind "audio", track, start_ms, end_ms, file
    // (audio/mp4). An unreadable file throws std::runtime_error before anything is sent.
    QCoro::Task<void> uploadRecordingTrack(QString meetingId, QString clientId, RecordingTrack track, int64_t startMs,
                                           int64_t endMs, QString filePath, std::shared_ptr<RequestCancel> cancel = {});
    QCoro::Task<void> deleteRecordings(QString meetingId);  // DELETE meetings/{id}/recordings
    QCoro::Task<void> deleteMeeting(QString meetingId);     // DELETE meetings/{id}
    QCoro::Task<QDateTime> remoteMeeting(QString meetingId);  // GET meetings/{id} → "created_at"

protected:
    MeetingClient() = default;
};

}  // namespace velto::api
