#pragma once
// The service's forms of Ask: chats and turns with their scope, citations and coverage, uploaded
// files, the answering models, one meeting's assist answers and the actions proposed with an
// answer; the bodies of a turn and of a chat's scope, and the collectors of the two answer streams.
//
// Reading is lenient exactly where these records say so (a fixed fall-back case, an empty list,
// AskScope::all(), false or 0) and strict elsewhere: a required member missing or null, a member of
// the wrong type or a bad date fails the record and every record that holds it.
#include "api/Decoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace velto::api {

// ---- Answering models ----

// The model that answered a question: the five keys stand in a turn object beside its own keys,
// or in the nested "model" object of a stream's model line.
struct AskModelUsed {
    std::optional<QString> modelUsed;        // "model_used"
    std::optional<QString> modelLabel;       // "model_label"
    std::optional<QString> modelRequested;   // "model_requested"
    std::optional<QString> fallbackReason;   // "fallback_reason"
    std::optional<QString> fallbackMessage;  // "fallback_message"

    static AskModelUsed fromJson(const wire::json& value);
    friend bool operator==(const AskModelUsed&, const AskModelUsed&) = default;
};

struct AskModel {
    enum class Provider { anthropic, openai, google, other };

    QString id;
    QString label;          // missing or null: the id
    Provider provider = Provider::other;  // text naming no provider (case counts): other
    QString providerLabel;  // missing or null: the "provider" text as received, else empty
    bool isDefault = false;
    bool available = false;
    std::optional<QString> reason;
    std::optional<QString> message;

    static AskModel fromJson(const wire::json& value);
    friend bool operator==(const AskModel&, const AskModel&) = default;
};
QString rawValue(AskModel::Provider provider);

struct AskModelMenu {
    QString defaultModel;    // missing or null: the first model marked default, else empty
    QString selectedModel;   // missing or null: defaultModel
    std::optional<QString> preferredModel;
    std::vector<AskModel> models;

    // The first model with this id; none for no id or an unknown one.
    [[nodiscard]] std::optional<AskModel> model(const std::optional<QString>& id) const;
    static AskModelMenu fromJson(const wire::json& value);
    friend bool operator==(const AskModelMenu&, const AskModelMenu&) = default;
};

// ---- Files sent with a question ----

struct AskAttachment {
    enum class Kind { image, pdf, text, other };

    QString id;
    QString name;
    QString type;  // the MIME type the service reports
    Kind kind = Kind::other;  // anything but the four raw texts (case counts): other
    int64_t sizeBytes = 0;
    std::optional<int64_t> pageCount;
    std::optional<int64_t> width;
    std::optional<int64_t> height;
    std::optional<QUrl> previewUrl;  // not text, or text that is no URL: none
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> sentAt;
    bool removed = false;
    std::optional<QDateTime> removedAt;

    // At most this many files go with one question.
    static constexpr int maxFiles = 5;
    // The accepted extensions, lower case.
    static const std::vector<QString>& allowedExtensions();
    // The preferred MIME type of the name's extension, else "application/octet-stream".
    static QString mimeType(const QString& fileName);

    static AskAttachment fromJson(const wire::json& value);
    friend bool operator==(const AskAttachment&, const AskAttachment&) = default;
};
QString rawValue(AskAttachment::Kind kind);

// One signed link of an attachment: {"url", "expires_at"}, both required.
struct AskAttachmentLink {
    QUrl url;
    QDateTime expiresAt;

    static AskAttachmentLink fromJson(const wire::json& value);
    friend bool operator==(const AskAttachmentLink&, const AskAttachmentLink&) = default;
};

// ---- Proposed actions ----

struct AssistAction {
    enum class Kind { email, slackMessage, document, meetingNotes };

    QString rawKind;  // "kind" as sent, required; a text naming no kind still decodes
    std::vector<QString> to;
    std::optional<QString> subject;
    std::optional<QString> body;
    std::optional<QString> text;
    std::optional<QString> meetingId;
    std::optional<QString> destination;

    AssistAction() = default;
    AssistAction(Kind kind, std::vector<QString> to = {}, std::optional<QString> subject = {},
                 std::optional<QString> body = {}, std::optional<QString> text = {},
                 std::optional<QString> meetingId = {}, std::optional<QString> destination = {});
    // The kind whose raw text equals rawKind exactly; none otherwise.
    [[nodiscard]] std::optional<Kind> kind() const;

    static AssistAction fromJson(const wire::json& value);
    friend bool operator==(const AssistAction&, const AssistAction&) = default;
};
QString rawValue(AssistAction::Kind kind);

// ---- Chats and turns ----

struct AskScope {
    std::vector<QString> folderIds;
    std::vector<QString> meetingIds;
    std::optional<QDateTime> since;
    std::optional<QDateTime> until;

    // Every meeting of the account: no ids, no dates.
    static const AskScope& all();
    static AskScope folder(const QString& folderId);
    static AskScope meeting(const QString& meetingId);

    static AskScope fromJson(const wire::json& value);
    // Both arrays always; "since" and "until" only when present, in UTC whole seconds with "Z".
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    friend bool operator==(const AskScope&, const AskScope&) = default;
};
size_t qHash(const AskScope& scope, size_t seed = 0) noexcept;

struct AskCitation {
    enum class Kind { noteOverview, noteItem, transcript };

    int64_t number = 0;
    Kind kind = Kind::noteItem;  // missing, null, unknown or not text: noteItem
    QString meetingId;
    QString meetingTitle;
    bool meetingUntitled = false;  // missing, null or not a Boolean: false
    QDateTime meetingStartedAt;
    std::optional<QString> segmentId;
    std::optional<int64_t> startMs;
    QString text;

    // The given untitled text for an untitled meeting, else its title.
    [[nodiscard]] QString displayTitle(const QString& untitled) const;
    static AskCitation fromJson(const wire::json& value);
    friend bool operator==(const AskCitation&, const AskCitation&) = default;
};
QString rawValue(AskCitation::Kind kind);
// The kind read on its own: only the three raw texts.
std::optional<AskCitation::Kind> askCitationKindFromRaw(const QString& text);

struct AskCoverage {
    int64_t searched = 0;
    int64_t withNotes = 0;
    int64_t processing = 0;
    int64_t supporting = 0;
    bool truncated = false;

    static AskCoverage fromJson(const wire::json& value);  // all five required
    friend bool operator==(const AskCoverage&, const AskCoverage&) = default;
};

struct AskTurn {
    enum class Status { answering, answered, failed };

    QString id;
    QString question;
    std::optional<QString> answer;
    Status status = Status::answering;
    std::optional<QString> error;
    std::vector<AskCitation> citations;
    AskCoverage coverage;  // required
    AskScope scopeSnapshot;  // missing or null: AskScope::all()
    std::vector<AssistAction> actions;
    std::vector<AskAttachment> attachments;
    AskModelUsed model;  // read from the turn object itself; a nested "model" is not read
    QDateTime createdAt;

    static AskTurn fromJson(const wire::json& value);
    // The same turn in the same state: ids and statuses only.
    friend bool operator==(const AskTurn& a, const AskTurn& b) { return a.id == b.id && a.status == b.status; }
};
QString rawValue(AskTurn::Status status);
std::optional<AskTurn::Status> askTurnStatusFromRaw(const QString& text);

struct AskChat {
    QString id;
    QString title;
    AskScope scope;  // missing or null: AskScope::all()
    std::optional<QString> model;
    QDateTime createdAt;
    std::optional<QDateTime> lastTurnAt;
    std::vector<AskTurn> turns;

    static AskChat fromJson(const wire::json& value);
};

// What the service offers before a question about a recurring meeting; every member optional.
struct PrepareResult {
    struct Meeting {
        QString id;
        QString title;
        bool isUntitled = false;  // "untitled"; missing, null or not a Boolean: false
        QDateTime startedAt;
        [[nodiscard]] QString displayTitle(const QString& untitled) const { return isUntitled ? untitled : title; }
        static Meeting fromJson(const wire::json& value);
        friend bool operator==(const Meeting&, const Meeting&) = default;
    };
    struct Folder {
        QString id;
        QString name;
        static Folder fromJson(const wire::json& value);
        friend bool operator==(const Folder&, const Folder&) = default;
    };

    std::optional<Meeting> previousMeeting;
    std::optional<Folder> folder;
    std::optional<AskScope> scope;  // no default scope here
    std::optional<QString> question;
    std::optional<QString> unavailable;

    static PrepareResult fromJson(const wire::json& value);
};

// The meeting a question is about and what is asked of it. `automatic` is sent as "auto".
struct AskMeetingContext {
    enum class Intent { automatic, summary, answerLastQuestion, suggestFollowUp };

    QString meetingId;
    Intent intent = Intent::automatic;

    // The localized question asked instead when the service takes only "auto" and "summary";
    // none for those two.
    static std::optional<QString> legacyQuestion(Intent intent);
    friend bool operator==(const AskMeetingContext&, const AskMeetingContext&) = default;
};
QString rawValue(AskMeetingContext::Intent intent);

// ---- Request bodies ----

// The body of one turn. No member is ever null: an absent one is left out.
struct TurnBody {
    QString question;
    QString timeZone;  // the system zone's IANA id
    std::optional<QString> activeMeetingId;
    std::optional<QString> contextMeetingId;
    std::optional<QString> meetingIntent;
    std::optional<QString> model;
    std::optional<std::vector<QString>> attachmentIds;  // only with at least one id

    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// The body that creates a chat or changes its scope and model: "scope", and "model" only when given.
struct ScopeBody {
    AskScope scope;
    std::optional<QString> model;

    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// ---- The turn stream ----

// One line of the answer stream; a value of the wrong type under any of the four keys makes the
// whole line unreadable.
struct AskStreamLine {
    std::optional<AskModelUsed> model;
    std::optional<QString> delta;
    std::optional<AskTurn> turn;
    std::optional<QString> error;

    static AskStreamLine fromJson(const wire::json& value);
};

// What one attempt's lines yield: the latest turn and the latest error, under `lock`.
struct StreamedTurn {
    std::mutex lock;
    std::optional<AskTurn> turn;
    std::optional<QString> failure;

    // Takes the lock. An error wins (APIError::server 500 with its text), then the turn whatever
    // its status; neither is APIError::network with the "core.api.error.answer_cut_off" text.
    [[nodiscard]] AskTurn result();
};

using AskModelHandler = std::function<void(const AskModelUsed&)>;
using AskDeltaHandler = std::function<void(const QString&)>;

// Applies one line: a line that does not read is dropped without a trace; otherwise the model,
// the delta (also when empty), the error and the turn, in that order. Never throws.
void applyAskStreamLine(const QByteArray& line, const AskModelHandler& onModel, const AskDeltaHandler& onDelta,
                        StreamedTurn& collector);

// The one message of a service that takes only the meeting intents "auto" and "summary".
inline constexpr char kLegacyIntentRefusal[] = "meeting_intent must be one of the following values: auto, summary";
// The question to ask once more when a first attempt failed with that refusal (APIError::server
// 400 with exactly this message) for a context whose intent has a legacy question; none otherwise.
std::optional<QString> legacyIntentRetryQuestion(const std::exception_ptr& failure,
                                                 const std::optional<AskMeetingContext>& context);
// The body of that one retry: the legacy question, the intent "summary" and no files; the rest kept.
TurnBody legacyIntentRetryBody(TurnBody first, const QString& legacyQuestion);

// ---- One meeting's assist answers ----

struct AssistAnswer {
    struct Citation {
        QString segmentId;
        int64_t startMs = 0;
        QString text;
        static Citation fromJson(const wire::json& value);  // every member required
        friend bool operator==(const Citation&, const Citation&) = default;
    };
    struct Source {
        enum class Kind { document, meetingNote, meetingTranscript };

        Kind kind = Kind::document;  // missing, null or unknown text: document; not text fails
        QString documentId;
        QString documentTitle;
        std::vector<QString> headingPath;
        std::optional<QString> url;
        QString text;
        std::optional<QString> meetingId;
        bool meetingUntitled = false;  // missing, null or not a Boolean: false

        [[nodiscard]] bool isMeetingSource() const { return kind != Kind::document; }
        [[nodiscard]] bool isFromOtherMeeting(const std::optional<QString>& currentMeetingId) const;
        // The title (or the untitled text), then the headings below the first, joined with " › ".
        [[nodiscard]] QString displayTitle(const QString& untitled) const;
        // The document id followed by the heading path joined with "/".
        [[nodiscard]] QString identity() const;
        static Source fromJson(const wire::json& value);
        friend bool operator==(const Source&, const Source&) = default;
    };

    QString answer;
    std::vector<Citation> citations;
    std::vector<Source> knowledge;
    std::vector<AssistAction> actions;
    QString endpointSlug;

    static AssistAnswer fromJson(const wire::json& value);
    friend bool operator==(const AssistAnswer&, const AssistAnswer&) = default;
};
QString rawValue(AssistAnswer::Source::Kind kind);

// {"question", "screenshot_png"?, "previous_questions"?}; the list is left out when empty.
struct AskBody {
    QString question;
    std::optional<QString> screenshotPng;  // standard Base64, no line breaks
    std::optional<std::vector<QString>> previousQuestions;

    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// One line of the assist stream: the answer is the flat members of the line carrying "answer".
struct AssistStreamLine {
    std::optional<QString> delta;
    std::optional<QString> answer;
    std::optional<std::vector<AssistAnswer::Citation>> citations;
    std::optional<std::vector<AssistAnswer::Source>> knowledge;
    std::optional<std::vector<AssistAction>> actions;
    std::optional<QString> endpointSlug;
    std::optional<QString> error;

    static AssistStreamLine fromJson(const wire::json& value);
};

struct StreamedAnswer {
    std::mutex lock;
    std::optional<AssistAnswer> answer;
    std::optional<QString> failure;

    // As StreamedTurn::result.
    [[nodiscard]] AssistAnswer result();
};

// Applies one assist line: delta, error, answer, in that order; a line that does not read is dropped.
void applyAssistStreamLine(const QByteArray& line, const AskDeltaHandler& onDelta, StreamedAnswer& collector);

// ---- Prepared e-mails ----

// Addresses that open a prepared e-mail; every query item is present, values percent-encoded as
// UTF-8 so that no subject or body can split into two items. Recipients are joined with ",".
namespace EmailComposeLink {
std::optional<QUrl> mailto(const std::vector<QString>& recipients, const QString& subject, const QString& body);
std::optional<QUrl> gmail(const std::vector<QString>& recipients, const QString& subject, const QString& body);
std::optional<QUrl> outlook(const std::vector<QString>& recipients, const QString& subject, const QString& body);
}  // namespace EmailComposeLink

}  // namespace velto::api

template <>
struct std::hash<velto::api::AskScope> {
    size_t operator()(const velto::api::AskScope& scope) const noexcept { return velto::api::qHash(scope); }
};
