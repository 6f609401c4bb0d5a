#pragma once
// The endpoints of Ask: its chats, the turn stream, attachments, answering models and the meeting
// assist. One coroutine per endpoint, each throwing its failure, over the service connection
// (api/ServiceConnection.h); the program's one client has them all (api/VeltoClient.h). Main thread
// only.
#include "api/ServiceConnection.h"
#include "api/AskRecords.h"

namespace velto::api {

class AskClient : public virtual ServiceConnection {
public:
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

protected:
    AskClient() = default;
};

}  // namespace velto::api
