#pragma once
// VeltoClient: the application's only road to the Velto service. Every endpoint is one coroutine
// that throws its failure (APIError, SingleSignOnRequired, TwoStepSignInRequired,
// VerificationCooldown). All of them go through send(), which builds the URL and headers, carries
// the bearer token, meets a rejected access token with one shared refresh and maps failures.
//
// A client and its session live on one thread (the main thread): call its operations from there.
// Destroying the client ends its requests in flight: their replies are aborted and every caller
// still waiting fails with RequestCancelled.
#include "api/APIError.h"
#include "api/AccountRecords.h"
#include "api/AskFileLinks.h"
#include "api/AskRecords.h"
#include "api/CalendarRecords.h"
#include "api/Decoding.h"
#include "api/DeviceKeyStore.h"
#include "api/FolderRecords.h"
#include "api/RefreshCoordinator.h"
#include "api/RequestCancel.h"
#include "api/ShareRecords.h"
#include "api/SpeakerRecords.h"
#include "api/LoginResponse.h"
#include "api/MeetingSearch.h"
#include "api/NoteRecords.h"
#include "api/NoteTemplateRecords.h"
#include "api/OrganizationRecords.h"
#include "api/MeetingUpload.h"
#include "api/TokenStore.h"
#include "api/TranscriptRecords.h"
#include "api/WorkspaceRecords.h"
#include "accounts/model/AccountRecords.h"
#include "core/Clock.h"
#include "transcription/GlossaryTerm.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class QNetworkReply;

namespace velto::api {

enum class RecordingTrack { microphone, system, mixed };
QString rawValue(RecordingTrack track);
std::optional<RecordingTrack> recordingTrackFromRaw(QStringView text);

// A body sent as is, with its content type (multipart uploads, images).
struct RawBody {
    QByteArray bytes;
    QString contentType;
};

// The arguments of one request; the defaults are what most operations use.
struct SendRequest {
    QString path;                                // relative path, optionally "?" and an encoded query
    QByteArray method = "GET";
    std::optional<nlohmann::ordered_json> body;  // sent as JSON when present and no rawBody is given
    bool authorized = true;                      // attach the stored access token when no token is given
    std::optional<QString> token;                // a bearer token to use instead of the stored one
    bool allowRefresh = true;                    // a 401 may be met by one refresh and one re-send
    std::optional<RawBody> rawBody;
    std::optional<double> timeout;               // seconds; 60 when absent
    std::optional<QString> deviceKey;            // "X-Device-Key"
    std::shared_ptr<RequestCancel> cancel;       // ends the request early when the caller asks
    std::optional<qint64> maxBytes;              // the largest answer read; answerLimit(path) when absent
};

struct StreamRequest {
    QString path;
    QByteArray method = "GET";
    std::optional<nlohmann::ordered_json> body;
    std::optional<double> timeout;
    bool allowRefresh = true;
    // Ends the stream early: nothing is sent once cancelled, and a stream under way has its reply
    // aborted; it then fails with RequestCancelled, also between two lines.
    std::shared_ptr<RequestCancel> cancel;
    // The longest line (one event) read, and the largest failure answer; kStreamLineBytes when absent.
    std::optional<qint64> maxLineBytes;
};

// Called once per non-empty line with its UTF-8 bytes (without the line break), in order; the next
// line is read only after the handler's task has finished. It must not throw.
using LineHandler = std::function<QCoro::Task<void>(QByteArray line)>;

class VeltoClient {
public:
    using SingleSignOnCallback = std::function<void(const SingleSignOnRequired&)>;
    using TokensRotatedCallback = std::function<void(const QString& usedRefreshToken, const SessionTokens& issued)>;

    VeltoClient(QUrl rootURL, std::shared_ptr<TokenStore> tokens, QNetworkAccessManager* session,
                std::shared_ptr<DeviceKeyStore> deviceKey, QString locale);
    // Aborts the requests in flight; their callers resume from the event loop, never inside it.
    ~VeltoClient();
    VeltoClient(const VeltoClient&) = delete;
    VeltoClient& operator=(const VeltoClient&) = delete;

    // The process-wide transport: no cookies are stored or sent, redirects are followed only within
    // the same origin (scheme, host, port), so no bearer token ever reaches another host.
    static QNetworkAccessManager* sharedSession();

    [[nodiscard]] const QUrl& rootURL() const { return rootURL_; }
    [[nodiscard]] const QUrl& baseURL() const { return baseURL_; }
    [[nodiscard]] QNetworkAccessManager* session() const { return session_; }
    [[nodiscard]] const std::shared_ptr<TokenStore>& tokens() const { return tokens_; }
    [[nodiscard]] const std::shared_ptr<DeviceKeyStore>& deviceKey() const { return deviceKey_; }
    [[nodiscard]] const QString& locale() const { return locale_; }
    [[nodiscard]] AskFileLinks& askFileLinks() { return askFileLinks_; }
    [[nodiscard]] RefreshCoordinator& refresher() { return refresher_; }

    void setOnSingleSignOnRequired(SingleSignOnCallback callback);
    void setOnTokensRotatedElsewhere(TokensRotatedCallback callback);

    // baseURL + path components of `path`; the text after the first "?" becomes the query as written.
    static QUrl makeURL(const QUrl& baseURL, const QString& path);
    // One path segment with everything but letters, digits and "-._~" percent-encoded ("/", "?",
    // "#", "&" and "%" included), so an identifier can never re-target a request. An empty
    // identifier, "." and ".." throw APIError::notFound before anything is sent.
    static QString pathSegment(const QString& identifier);
    // "meetings/<id>", the id as one path segment.
    static QString meetingPath(const QString& meetingId);
    // A query value with only ASCII letters and digits left as they are.
    static QString queryValue(const QString& value);

    // The one send path. Returns the answer's body (possibly empty) for a 2xx status.
    QCoro::Task<QByteArray> send(SendRequest request);

    // Reads a newline-delimited JSON answer line by line as it arrives. Transport failures are
    // thrown as TransportError, after the lines received before them were handled; a client
    // destroyed meanwhile (by a line's handler too) ends it with RequestCancelled, and so does the
    // request's own cancel (no line is handed on after it).
    QCoro::Task<void> stream(StreamRequest request, LineHandler onLine);

    // Decodes an answer; any failure becomes APIError::network with the unexpected-response text
    // for `path`.
    template <class T>
    static T decodeResponse(const QByteArray& bytes, const QString& path) {
        try {
            return wire::decode<T>(wire::parse(bytes));
        } catch (const std::exception&) {
            throw unexpectedResponse(path);
        }
    }
    // The payload of {"data": T}.
    template <class T>
    static T decodeData(const QByteArray& bytes, const QString& path) {
        return decodeResponse<Envelope<T>>(bytes, path).data;
    }
    static APIError unexpectedResponse(const QString& path);

    // The largest answer each route may send (bytes). An answer that announces or sends more fails
    // as an unexpected answer, at once: the reply is aborted and what arrived of it let go. Sign-in
    // and account answers are small; transcripts the largest; everything else in between.
    static constexpr qint64 kSignInAnswerBytes = 256 * 1024;
    static constexpr qint64 kAnswerBytes = 8 * 1024 * 1024;
    static constexpr qint64 kTranscriptAnswerBytes = 64 * 1024 * 1024;
    // One event of a stream (a line), and a stream's failure answer.
    static constexpr qint64 kStreamLineBytes = 4 * 1024 * 1024;
    // How far past its limit a reply may be read ahead before its abort lands.
    static constexpr qint64 kReadAheadMargin = 256 * 1024;
    static qint64 answerLimit(const QString& path);

    // Failure mapping of a non-2xx answer (calls the single-sign-on callback when a token was sent).
    [[nodiscard]] std::exception_ptr mapErrorResponse(int status, const QByteArray& body, bool tokenSent) const;
    static APIError apiError(int status, const QByteArray& body);
    static std::optional<QString> errorCode(const QByteArray& body);
    static std::optional<QString> apiErrorMessage(const QByteArray& body);
    static std::optional<QString> errorMessage(const QByteArray& body);

    // POST "auth/refresh" with the stored refresh token; only the refresh coordinator calls it.
    QCoro::Task<SessionTokens> refreshTokens();

    // ---- Sign-in, session and e-mail verification (AuthEndpoints.cpp) ----
    using AccountState = accounts::AccountState;
    // POST auth/login {"email","password"}, no token; completed by completeSignIn.
    QCoro::Task<AccountState> signIn(QString email, QString password);
    // POST auth/signup {"email","password","first_name","last_name"}, then signIn with the same e-mail and password.
    QCoro::Task<AccountState> signUp(QString firstName, QString lastName, QString email, QString password);
    QCoro::Task<void> requestPasswordReset(QString email);   // POST auth/forgot-password {"email"}
    QCoro::Task<void> sendSignInCode(QString email);         // POST auth/magic-auth/send {"email"}
    QCoro::Task<AccountState> verifySignInCode(QString email, QString code);  // POST auth/magic-auth/verify
    QCoro::Task<AccountState> verifyTwoStep(QString pendingToken, QString code);  // POST auth/mfa/verify
    // POST auth/apple {"identity_token", "authorization_code", "full_name": {"first", "last"}}, no
    // token: the credential of Sign in with Apple for a session. Absent values are left out, and
    // "full_name" with them when neither part of the name is given; completed by completeSignIn.
    QCoro::Task<AccountState> signInWithApple(QString identityToken, std::optional<QString> authorizationCode,
                                              std::optional<QString> firstName, std::optional<QString> lastName);
    static nlohmann::ordered_json appleSignInBody(const QString& identityToken,
                                                  const std::optional<QString>& authorizationCode,
                                                  const std::optional<QString>& firstName,
                                                  const std::optional<QString>& lastName);
    // "mfa_required" with a pending token → TwoStepSignInRequired (nothing stored); both tokens → saved,
    // then accountState(); anything else → APIError::network("core.api.error.unexpected_sign_in").
    QCoro::Task<AccountState> completeSignIn(LoginResponse response);
    QCoro::Task<AccountState> accountState();  // GET state
    // POST auth/logout with the stored access token (answer and failure ignored), then clears the
    // token store and the Ask link cache. Fails only when the client is destroyed meanwhile
    // (RequestCancelled, nothing cleared).
    QCoro::Task<void> signOut();
    QCoro::Task<void> signOutSession(QString accessToken);  // POST auth/logout with the given token
    // POST auth/email/resend with the stored refresh token; 429 → VerificationCooldown.
    QCoro::Task<void> resendVerificationEmail();
    QCoro::Task<void> verifyEmail(QString code);  // POST auth/email/verify {"code"} with the stored refresh token
    // ---- The account (AccountEndpoints.cpp) ----
    QCoro::Task<AccountLanguage> account();                                    // GET account
    QCoro::Task<AccountLanguage> updateLanguage(std::optional<QString> locale);  // PATCH account {"locale"}
    // PATCH account {"first_name","last_name"} (sent as given), then GET state.
    QCoro::Task<AccountState> updateName(QString firstName, QString lastName);
    QCoro::Task<void> deleteAccount();                     // DELETE account
    QCoro::Task<std::optional<QString>> oneSignalToken();  // GET state/onesignal-token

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
    QCoro::Task<void> patchMeeting(QString meetingId, CallApp callApp);  // PATCH meetings/{id} {"call_app"}

    // ---- Tags and topics (WorkspaceEndpoints.cpp) ----
    QCoro::Task<std::vector<WorkspaceTag>> tags();                                      // GET tags
    QCoro::Task<std::vector<MeetingTag>> meetingTags(QString meetingId);                // GET meetings/{id}/tags
    QCoro::Task<TopicGenerationStatus> tagStatus(QString meetingId);                    // GET meetings/{id}/tags/status
    QCoro::Task<std::vector<MeetingTag>> addTag(QString meetingId, QString name);       // POST meetings/{id}/tags {"name"}
    QCoro::Task<std::vector<MeetingTag>> removeTag(QString meetingId, QString tagId);   // DELETE meetings/{id}/tags/{tag}
    QCoro::Task<std::vector<MeetingTag>> generateTags(QString meetingId);  // POST meetings/{id}/tags/generate, 600 s

    // ---- Workspace meetings (WorkspaceEndpoints.cpp) ----
    // GET meetings?limit=N[&before=<UTC date-time with milliseconds, only letters and digits unescaped>]
    QCoro::Task<std::vector<WorkspaceMeeting>> workspaceMeetingPage(int limit, std::optional<QDateTime> before);
    // GET meetings/{id}; `cancel` (here and below) ends the request early.
    QCoro::Task<WorkspaceMeeting> workspaceMeeting(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    QCoro::Task<std::map<QString, accounts::PolicyFeature>> meetingActions(QString meetingId);
    QCoro::Task<std::vector<WorkspaceMeeting>> meetingsWithTag(QString tagId);  // GET meetings?tag_id=
    QCoro::Task<MeetingAccessSummary> meetingAccess(QString meetingId);         // GET meetings/{id}/access
    // GET meetings/{id}/segments and GET meetings/{id} together; lines named by the speakers' names.
    QCoro::Task<std::vector<WorkspaceTranscriptLine>> workspaceTranscript(QString meetingId,
                                                                          std::shared_ptr<RequestCancel> cancel = {});

    // ---- Workspaces (OrganizationEndpoints.cpp) ----
    // GET organizations and POST auth/select-organization carry the stored refresh token, never refreshed;
    // without stored tokens they throw APIError::unauthorized before sending.
    QCoro::Task<std::vector<WorkspaceSummary>> workspaces();
    QCoro::Task<AccountState> selectWorkspace(QString organizationId);  // completed like a sign-in
    QCoro::Task<void> renameWorkspace(QString name);                    // PATCH organizations/current {"name"}
    // GET organizations/members?status=active&limit=50&page=N[&search=…] (page below 1 → 1).
    QCoro::Task<std::vector<WorkspaceSettingsMember>> workspaceMembers(int page, QString search);
    static QString workspaceMembersPath(int page, const QString& search);
    QCoro::Task<std::vector<WorkspaceSettingsRole>> workspaceRoles();  // GET organizations/members/roles
    QCoro::Task<void> inviteToWorkspace(QString email, QString firstName, QString lastName, QString roleId);
    QCoro::Task<void> transferWorkspaceOwnership(QString membershipId);
    QCoro::Task<void> deleteWorkspace(QString confirmationName);  // DELETE organizations/current {"confirm_name"}

    // ---- Device accounts (OrganizationEndpoints.cpp); each carries "X-Device-Key" ----
    // POST auth/device/sessions ({} or {"switched":true}); without a device key, nothing is sent.
    QCoro::Task<void> linkDeviceSession(bool switched, std::optional<QString> accessToken);
    QCoro::Task<std::vector<DeviceAccount>> deviceAccounts();  // GET auth/device/accounts; no key → notFound
    QCoro::Task<int64_t> signOutAllDevices(QString token);     // POST auth/device/sign-out-all, never refreshed

    // ---- Share links, diagnostics, push (ShareEndpoints.cpp) ----
    // GET meetings/{id}/share-links
    QCoro::Task<std::vector<MeetingShareLink>> shareLinks(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    QCoro::Task<MeetingShareLink> createShareLink(QString meetingId, MeetingShareLink::Scope scope);  // POST {"scope"}
    QCoro::Task<MeetingShareLink> deleteShareLink(QString linkId);  // DELETE share-links/{id}
    // PUT diagnostics/meetings/{uuid, lower case}: the cleaned report's members, then "meeting_id"
    // (only when given), "source": "desktop_macos", "app_version".
    QCoro::Task<void> uploadDiagnostics(QUuid meeting, std::optional<QString> serviceMeetingId, QString appVersion,
                                        std::shared_ptr<const DiagnosticsReportWriter> report);
    QCoro::Task<std::optional<QString>> subscribePush(QString token, APNsEnvironment environment);  // PUT push/mac-subscription
    QCoro::Task<void> unsubscribePush(QString subscriptionId);  // DELETE push/mac-subscription/{id}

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

    // ---- Calendar events (CalendarEndpoints.cpp) ----
    QCoro::Task<CalendarEventsResult> calendarEvents();  // GET calendars/events
    // GET calendars/events?time_min=…&time_max=… (UTC, whole seconds, "Z"); the metadata must decode
    // but only the events are returned.
    QCoro::Task<std::vector<calendar::CalendarEvent>> calendarEventsBetween(QDateTime start, QDateTime end);

    // ---- Service transcript, speakers, people (PeopleEndpoints.cpp) ----
    // PATCH meetings/{id}/speakers/{speaker} {"person_name", "person_email"?} → the speaker's person id.
    QCoro::Task<std::optional<QString>> nameSpeaker(QString meetingId, QString speakerId, QString personName,
                                                    std::optional<QString> personEmail);
    // GET people?query=… (trimmed; letters and digits kept, the rest percent-encoded), or GET people
    // for a blank query.
    QCoro::Task<std::vector<DirectoryPerson>> searchPeople(QString query);
    static QString peopleSearchPath(const QString& query);
    QCoro::Task<DirectoryPerson> addPerson(QString displayName, std::optional<QString> email);  // POST people
    // GET meetings/{id}/segments, then (only when that succeeded) GET meetings/{id} for its "speakers".
    QCoro::Task<ServerTranscript> meetingSegments(QString meetingId);
    // PATCH meetings/{id}/segments/{line}: "text" when given; "speaker_id" absent, null or the id.
    QCoro::Task<void> correctLine(QString meetingId, QString lineId, std::optional<QString> text, SpeakerChange speakerId);
    QCoro::Task<QString> addSpeaker(QString meetingId, QString personId);  // POST meetings/{id}/speakers → new id
    QCoro::Task<void> updateSpeaker(QString meetingId, QString speakerId, QString personId);  // PATCH {"person_id"}
    // GET knowledge/terms: the account's glossary, each {"term", "aliases"} with both required; any
    // malformed term fails the whole answer.
    QCoro::Task<std::vector<GlossaryTerm>> knowledgeTerms();

    // ---- A meeting's stored note and its notebook (NoteEndpoints.cpp) ----
    // GET meetings/{id}/note; a meeting without a note answers APIError::notFound.
    QCoro::Task<MeetingNote> meetingNote(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    // The note, or none when the service answers not found; every other failure passes through.
    QCoro::Task<std::optional<MeetingNote>> meetingNoteIfPresent(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    // PATCH meetings/{id}/note/items/{item} {"completed"} → the meeting's stored note.
    QCoro::Task<MeetingNote> completeNoteItem(QString meetingId, QString itemId, bool completed);
    // PUT meetings/{id}/notebook {"text", "revision"} with a 15 s time-out → the service's notebook.
    // The revision is sent as given: what a stale one means is up to the service.
    QCoro::Task<MeetingNotebook> saveMeetingNotebook(QString meetingId, QString text, int64_t revision);
    static SendRequest saveMeetingNotebookRequest(const QString& meetingId, const QString& text, int64_t revision);
    static constexpr double notebookTimeoutSeconds = 15.0;
    // GET meetings/{id}/notebook with a 15 s time-out; a meeting without a notebook answers
    // APIError::notFound, an answer without a whole notebook is an unexpected response.
    QCoro::Task<MeetingNotebook> meetingNotebook(QString meetingId, std::shared_ptr<RequestCancel> cancel = {});
    static SendRequest meetingNotebookRequest(const QString& meetingId);
    // Saves an edited copy only when nobody else changed the notebook since the caller read it
    // (baseRevision/baseText): reads the service's notebook; the same text as localText → that
    // notebook, nothing saved; unchanged since the base (revision and text) → the save of localText
    // at baseRevision; otherwise APIError::server 409 with the "core.notebook.conflict" text.
    QCoro::Task<MeetingNotebook> syncMeetingNotebook(QString meetingId, QString localText, int64_t baseRevision,
                                                     QString baseText);

    // ---- Note templates, note reading, generation, writing and edits (NoteEndpoints.cpp) ----
    // Every id goes into the path as one encoded segment (an empty id, "." or ".." fails as
    // APIError::notFound before anything is sent). Answers decode strictly; one that does not
    // is APIError::network with the unexpected-response text for the path as sent.
    using NotePreviewHandler = std::function<QCoro::Task<void>(std::optional<NotePreview> preview)>;
    static constexpr std::chrono::milliseconds notePollInterval{1000};
    static constexpr double noteGenerationTimeout = 600.0;  // seconds; note writing and topics too
    static constexpr size_t maxPersonalNotes = 100;
    static constexpr int maxPersonalNoteCharacters = 2000;  // user-perceived characters

    QCoro::Task<std::vector<NoteTemplate>> noteTemplates();                  // GET note-templates
    QCoro::Task<NoteTemplate> createNoteTemplate(NoteTemplateDraft draft);   // POST note-templates
    QCoro::Task<NoteTemplate> updateNoteTemplate(QString templateId, NoteTemplateDraft draft);  // PATCH …/{id}
    QCoro::Task<void> deleteNoteTemplate(QString templateId);  // DELETE …/{id}: any 2xx, the body unread
    QCoro::Task<NoteTemplate> duplicateNoteTemplate(QString templateId);     // POST …/{id}/duplicate

    // GET meetings/{id}/note/preview; a null "data" is no preview.
    QCoro::Task<std::optional<NotePreview>> notePreview(QString meetingId);
    // Follows a note's preview until `stop` is cancelled: streams GET …/note/preview/stream, and
    // polls GET …/note/preview once the stream answers 404; `notePollInterval` on `clock` between
    // requests. Each preview line (null too) and each polled answer goes to `onPreview`, awaited.
    // Ends on 401/403, on a 404 while polling, or at the stop (before a request, for a line, or
    // during the wait; a stream under way is aborted); every other failure is retried. Never throws.
    QCoro::Task<void> streamNotePreview(QString meetingId, NotePreviewHandler onPreview, std::shared_ptr<RequestCancel> stop,
                                        Clock& clock = Clock::system());
    // POST meetings/{id}/note/generate {"template_id"?}, 600 s → the stored note.
    QCoro::Task<MeetingNote> generateNote(QString meetingId, std::optional<QString> templateId);
    // POST meetings/{id}/note/generate/start {"template_id"?}; any 2xx, the body unread.
    QCoro::Task<void> startNoteGeneration(QString meetingId, std::optional<QString> templateId);

    // The body of note writing: "started_at" in UTC to the whole second, the first 100 personal
    // notes each cut to 2000 user-perceived characters, the lines as given.
    static WriteNoteBody writeNoteBody(std::optional<QString> title, std::optional<QDateTime> startedAt,
                                       const std::vector<NoteSourceLine>& lines, const std::vector<QString>& personalNotes,
                                       std::optional<QString> notebook, std::optional<QString> templateId);
    // With `progress`: POST notes/write/stream, each preview line (null too) handed to `progress`
    // and awaited; at the end an error line wins (APIError::server 503), else the last note,
    // else APIError::network naming "notes/write/stream"; a 404 on the stream sends the same body
    // once to POST notes/write. Without `progress`: POST notes/write. 600 s either way.
    QCoro::Task<MeetingNote> writeNote(std::optional<QString> title, std::optional<QDateTime> startedAt,
                                       std::vector<NoteSourceLine> lines, std::vector<QString> personalNotes,
                                       std::optional<QString> notebook, std::optional<QString> templateId,
                                       NotePreviewHandler progress = {});
    // POST notes/tags {"personal_notes": [], "lines"}, 600 s.
    QCoro::Task<SuggestedTopics> suggestTopics(std::vector<NoteSourceLine> lines);

    // Review and item edits; each answers the meeting's whole stored note.
    QCoro::Task<MeetingNote> reviewNote(QString meetingId);                             // POST …/note/review
    QCoro::Task<MeetingNote> updateNoteOverview(QString meetingId, QString overview);   // PATCH …/note {"overview"}
    // POST …/note/items; the due date as its local calendar day (dueDateString).
    QCoro::Task<MeetingNote> addNoteItem(QString meetingId, MeetingNote::Kind kind, QString text,
                                         std::optional<QString> ownerName, std::optional<QDateTime> dueAt,
                                         std::optional<QString> section);
    QCoro::Task<MeetingNote> editNoteItem(QString meetingId, QString itemId, QString text);  // PATCH {"text"}
    // PATCH …/note/items/{item}: an outer none leaves the member out (unchanged), an inner none
    // sends null (cleared).
    QCoro::Task<MeetingNote> setNoteItemOwnerAndDue(QString meetingId, QString itemId,
                                                    std::optional<std::optional<QString>> owner,
                                                    std::optional<std::optional<QDateTime>> dueAt);
    QCoro::Task<MeetingNote> deleteNoteItem(QString meetingId, QString itemId);  // DELETE …/note/items/{item}

    // ---- The workspace's meeting search (SearchEndpoints.cpp) ----
    // GET meetings/search?q=<the query trimmed, every byte but ASCII letters and digits
    // percent-encoded> → the service's hits in its order.
    QCoro::Task<std::vector<MeetingSearchResult>> searchMeetings(QString query);
    static QString meetingSearchPath(const QString& query);

    // ---- Folders, their sharing and filing, the workspace's groups and members (FolderEndpoints.cpp) ----
    // Every id goes into the path as one encoded segment; a detail answer is the folder's whole state.
    // GET folders[?scope=browse|all][&include_archived=true]
    QCoro::Task<std::vector<Folder>> folders(FolderListScope scope, bool includeArchived);
    static QString foldersPath(FolderListScope scope, bool includeArchived);
    QCoro::Task<FolderDetail> folderDetail(QString folderId);  // GET folders/{id}
    // POST folders; a subfolder (with a parent id) never sends a visibility.
    QCoro::Task<Folder> createFolder(QString name, std::vector<QString> calendarUids, std::optional<FolderVisibility> visibility,
                                     std::optional<QString> description, std::optional<QString> parentId);
    QCoro::Task<FolderDetail> updateFolder(QString folderId, UpdateFolderBody changes);  // PATCH folders/{id}
    QCoro::Task<FolderDetail> moveFolder(QString folderId, std::optional<QString> parentId);  // PATCH {"parent_id"}
    QCoro::Task<void> deleteFolder(QString folderId);                                     // DELETE folders/{id}
    QCoro::Task<FolderDetail> joinFolder(QString folderId);                               // POST …/join
    QCoro::Task<void> leaveFolder(QString folderId);                                      // DELETE …/membership
    QCoro::Task<FolderDetail> followFolderSeries(QString folderId, QString seriesUid);    // POST …/follow
    QCoro::Task<FolderDetail> unfollowFolderSeries(QString folderId, QString seriesUid);  // POST …/unfollow
    // PUT / DELETE folders/{folderId}/meetings/{meetingId}; the answer is not read.
    QCoro::Task<void> fileMeeting(QString meetingId, QString folderId);
    QCoro::Task<void> unfileMeeting(QString meetingId, QString folderId);
    // POST folders/{id}/meetings and folders/{id}/meetings/remove {"meeting_ids"}.
    QCoro::Task<FolderMembershipChange> fileMeetings(std::vector<QString> meetingIds, QString folderId);
    QCoro::Task<FolderMembershipChange> unfileMeetings(std::vector<QString> meetingIds, QString folderId);
    QCoro::Task<FolderDetail> setFolderRecapDestination(QString folderId, QString connectionId, QString target,
                                                        std::optional<QString> targetLabel);  // PUT …/recap-destination
    QCoro::Task<FolderDetail> clearFolderRecapDestination(QString folderId);              // DELETE …/recap-destination
    QCoro::Task<FolderDetail> setFolderMember(QString folderId, QString userId, FolderRole role);  // PUT …/members/{user}
    QCoro::Task<FolderDetail> removeFolderMember(QString folderId, QString userId);
    QCoro::Task<FolderDetail> setFolderGroup(QString folderId, QString groupId, FolderRole role);  // PUT …/groups/{group}
    QCoro::Task<FolderDetail> removeFolderGroup(QString folderId, QString groupId);
    // POST folders/{id}/link {"role", "expires_at"?, "max_uses"?}; creating and resetting are one call.
    QCoro::Task<FolderDetail> createFolderLink(QString folderId, FolderRole role, std::optional<QDateTime> expiry,
                                               std::optional<int64_t> maxUses);
    QCoro::Task<FolderDetail> deleteFolderLink(QString folderId);                        // DELETE …/link
    QCoro::Task<FolderLinkPreview> folderLinkPreview(QString token);                      // GET folder-links/{token}
    QCoro::Task<FolderLinkJoin> joinFolderLink(QString token);                            // POST folder-links/{token}/join
    QCoro::Task<FolderDetail> transferFolder(QString folderId, QString userId);           // POST …/transfer {"user_id"}
    // GET organizations/members?status=active&limit=200[&search=<trimmed, only ASCII letters and digits unescaped>]
    QCoro::Task<std::vector<OrganizationMember>> searchOrganizationMembers(QString text);
    static QString organizationMemberSearchPath(const QString& text);
    QCoro::Task<std::vector<OrganizationGroup>> organizationGroups();                   // GET groups
    QCoro::Task<std::vector<FolderFiling>> folderFilings(QString meetingId);            // GET folders/filing?meeting_id=

    // ---- Ask: chats, the turn stream, files, answering models, meeting assist (AskEndpoints.cpp) ----
    // Chat, attachment and meeting ids go into the path as one encoded segment each (an empty id,
    // "." or ".." fails as APIError::notFound before anything is sent).
    // GET ask/chats/prepare?series_uid=…&title=… (each value: ASCII letters and digits kept).
    QCoro::Task<PrepareResult> prepareAsk(QString seriesUid, QString title);
    static QString prepareAskPath(const QString& seriesUid, const QString& title);
    QCoro::Task<AskChat> createAskChat(AskScope scope, std::optional<QString> model);  // POST ask/chats ScopeBody
    QCoro::Task<std::vector<AskChat>> askChats(int limit);                             // GET ask/chats?limit=N
    QCoro::Task<AskChat> askChat(QString chatId);                                      // GET ask/chats/{id}
    QCoro::Task<AskChat> updateAskChat(QString chatId, AskScope scope, std::optional<QString> model);  // PATCH ScopeBody
    QCoro::Task<AskChat> setAskChatModel(QString chatId, QString model);              // PATCH {"model"}
    QCoro::Task<void> deleteAskChat(QString chatId);                                   // DELETE ask/chats/{id}

    // POST ask/chats/{id}/turns/stream, never refreshed on 401: the model line goes to onModel, each
    // delta to onDelta (in order, before the next line is read), and the call returns the last turn
    // line's turn (an error line: APIError::server 500; neither: the cut-off text). A service that
    // refuses the meeting intent (400 kLegacyIntentRefusal) for an intent with a legacy question
    // gets the question once more as that legacy question with the intent "summary" and no files.
    // `cancel` ends the call with RequestCancelled, and no second request goes out after it.
    QCoro::Task<AskTurn> streamAskTurn(QString chatId, QString question, std::optional<QString> activeMeetingId,
                                       std::optional<AskMeetingContext> meetingContext, std::optional<QString> model,
                                       std::vector<QString> attachmentIds, AskModelHandler onModel,
                                       AskDeltaHandler onDelta, std::shared_ptr<RequestCancel> cancel = {});
    // The first turn body of a call ("time_zone" is the system zone's IANA id, read by the caller once).
    static TurnBody turnBody(const QString& question, const QString& timeZone, const std::optional<QString>& activeMeetingId,
                             const std::optional<AskMeetingContext>& meetingContext, const std::optional<QString>& model,
                             const std::vector<QString>& attachmentIds);
    // The system time zone's IANA id.
    static QString systemTimeZoneId();

    // The URL of an attachment, from the client's link cache or GET ask/attachments/{id}/link.
    QCoro::Task<QUrl> attachmentLink(AskAttachment attachment);
    QCoro::Task<AskAttachmentLink> fetchAttachmentLink(QString attachmentId);
    // POST ask/attachments: one multipart part "file" (its content type the given one, else the
    // name's), the name's double quotes sent as apostrophes and its CR and LF as spaces.
    QCoro::Task<AskAttachment> uploadAskAttachment(QByteArray bytes, QString fileName, std::optional<QString> contentType);
    // The body and its boundary ("velto-" + an upper-case UUID, new for each call).
    static std::pair<QByteArray, QByteArray> askAttachmentBody(const QByteArray& bytes, const QString& fileName,
                                                               const std::optional<QString>& contentType);
    QCoro::Task<void> deleteAskAttachment(QString attachmentId);  // DELETE ask/attachments/{id}

    // GET ask/models[?attachment_ids=a,b]: each id with letters, marks and digits of any script
    // kept and the rest percent-encoded as UTF-8, joined with plain commas.
    QCoro::Task<AskModelMenu> askModels(std::vector<QString> attachmentIds);
    static QString askModelsPath(const std::vector<QString>& attachmentIds);
    QCoro::Task<AskModelMenu> selectAskModel(QString model);  // PUT ask/models/selected {"model"}

    // POST meetings/{id}/ask {"question", "previous_questions"?}.
    QCoro::Task<AssistAnswer> assistAnswer(QString meetingId, QString question, std::vector<QString> previousQuestions);
    // POST meetings/{id}/ask/stream, never refreshed on 401 and never retried: deltas to onDelta,
    // the answer from the flat members of the line carrying "answer".
    QCoro::Task<AssistAnswer> streamAssistAnswer(QString meetingId, QString question, std::optional<QByteArray> screenshotPng,
                                                 std::vector<QString> previousQuestions, AskDeltaHandler onDelta,
                                                 std::shared_ptr<RequestCancel> cancel = {});

    // The cool-down of a 429 body: "retry_after_seconds" when an integer (at least 1), else 120.
    static int verificationCooldownSeconds(const QByteArray& body);

private:
    // Waits `duration` on `clock`, ending at once when `stop` is cancelled meanwhile; false when stopped.
    static QCoro::Task<bool> pauseUnlessStopped(Clock& clock, std::chrono::milliseconds duration,
                                                std::shared_ptr<RequestCancel> stop);
    QCoro::Task<MeetingNote> storedNoteCall(SendRequest request);

    // What a request's coroutine keeps of its client, since it may outlive it: whether the client
    // is gone, and the replies in flight, which are aborted when it goes.
    class Requests {
    public:
        // Aborts the reply (from the event loop) when the client goes before it ends.
        void track(QNetworkReply* reply);
        // The client goes.
        void end();
        [[nodiscard]] bool clientGone() const { return gone_; }

    private:
        bool gone_ = false;
        std::vector<QPointer<QNetworkReply>> replies_;  // those not seen finished yet
    };

    QUrl rootURL_;
    QUrl baseURL_;
    QNetworkAccessManager* session_;
    std::shared_ptr<TokenStore> tokens_;
    std::shared_ptr<DeviceKeyStore> deviceKey_;
    QString locale_;
    RefreshCoordinator refresher_;
    AskFileLinks askFileLinks_;
    mutable std::mutex callbackMutex_;
    SingleSignOnCallback onSingleSignOnRequired_;
    TokensRotatedCallback onTokensRotatedElsewhere_;
    std::shared_ptr<Requests> requests_ = std::make_shared<Requests>();
};

}  // namespace velto::api
