// The routes of AskRoutes.h.
#include "fakes/AskRoutes.h"

#include "fakes/NoteRoutes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <map>

namespace velto::fakes {

// Named, not anonymous: the fakes are compiled in one batch with other route files' helpers.
namespace askroutes {

using json = nlohmann::json;

constexpr char kLegacyRefusal[] = "meeting_intent must be one of the following values: auto, summary";

std::string iso(const QDateTime& date) { return date.toUTC().toString(Qt::ISODateWithMs).toStdString(); }
std::string now() { return iso(QDateTime::currentDateTimeUtc()); }

json& askState(FakeVeltoService& service) {
    json& ask = service.state["ask"];
    if (!ask.is_object()) ask = json::object();
    for (const char* list : {"chats"})
        if (!ask[list].is_array()) ask[list] = json::array();
    for (const char* map : {"attachments", "files"})
        if (!ask[map].is_object()) ask[map] = json::object();
    return ask;
}

std::string nextId(json& ask, const std::string& prefix) {
    const int64_t n = ask.value("next_id", int64_t(1));
    ask["next_id"] = n + 1;
    return prefix + std::to_string(n);
}

HttpResponse invalid(const QString& message) { return HttpResponse::error(422, QStringLiteral("invalid"), message); }
HttpResponse notFound(const QString& what) { return HttpResponse::error(404, QStringLiteral("not_found"), what); }

bool isTextList(const json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); });
}

// A scope as the client writes it: both arrays always, dates in whole seconds with "Z".
std::optional<QString> scopeProblem(const json& scope) {
    if (!scope.is_object()) return QStringLiteral("scope must be an object");
    for (const char* key : {"folder_ids", "meeting_ids"})
        if (!scope.contains(key) || !isTextList(scope[key])) return QStringLiteral("scope.%1 must be a list of ids").arg(key);
    static const QRegularExpression wholeSeconds(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    for (const char* key : {"since", "until"})
        if (scope.contains(key) &&
            (!scope[key].is_string() || !wholeSeconds.match(QString::fromStdString(scope[key].get<std::string>())).hasMatch()))
            return QStringLiteral("scope.%1 must be a UTC date-time").arg(key);
    return std::nullopt;
}

json defaultMenu() {
    return json::parse(R"({
      "models": [
        {"id": "claude-sonnet", "label": "Claude Sonnet", "provider": "anthropic", "provider_label": "Anthropic",
         "is_default": true, "available": true},
        {"id": "gpt-4o", "label": "GPT-4o", "provider": "openai", "provider_label": "OpenAI", "available": true},
        {"id": "gemini-pro", "label": "Gemini Pro", "provider": "google", "provider_label": "Google",
         "available": false, "reason": "plan_required", "message": "Gemini Pro comes with the Business plan."}
      ],
      "default_model": "claude-sonnet",
      "selected_model": "claude-sonnet"
    })");
}

json& menu(json& ask) {
    if (!ask["models"].is_object()) ask["models"] = defaultMenu();
    return ask["models"];
}

const json* findModel(const json& menu, const std::string& id) {
    if (!menu.contains("models") || !menu["models"].is_array()) return nullptr;
    for (const auto& model : menu["models"])
        if (model.value("id", std::string()) == id) return &model;
    return nullptr;
}

json* findChat(json& ask, const std::string& id) {
    for (auto& chat : ask["chats"])
        if (chat.value("id", std::string()) == id) return &chat;
    return nullptr;
}

json chatWithoutTurns(const json& chat) {
    json copy = chat;
    copy.erase("turns");
    return copy;
}

// ---- Answers from the workspace's meetings ----

struct Passage {
    json meeting;
    std::string kind;  // "transcript", "note_overview", "note_item"
    std::string text;
    std::optional<std::string> segmentId;
    std::optional<int64_t> startMs;
    std::string itemKind;  // a note item's kind
    std::optional<std::string> owner;
    bool completed = false;
};

// Meetings in scope, in the workspace's order.
// The workspace's meetings, after those uploaded here that the workspace does not list yet (one in
// progress among them), newest first.
json knownMeetings(FakeVeltoService& service) {
    const json listed = service.state.value("workspace_meetings", json::array());
    QSet<QString> ids;
    for (const auto& meeting : listed)
        if (meeting.is_object()) ids.insert(QString::fromStdString(meeting.value("id", std::string())));
    json out = json::array();
    const json uploads = service.state.value("meetings", json::object());
    if (uploads.is_object())
        for (auto it = uploads.begin(); it != uploads.end(); ++it) {
            if (ids.contains(QString::fromStdString(it.key()))) continue;
            const json create = it->value("create", json::object());
            if (auto record = uploadedMeetingRecord(service.state, it.key(), QString::fromStdString(create.value("user_id", std::string()))))
                out.push_back(*record);
        }
    std::stable_sort(out.begin(), out.end(),
                     [](const json& a, const json& b) { return a.value("started_at", std::string()) > b.value("started_at", std::string()); });
    for (const auto& meeting : listed) out.push_back(meeting);
    return out;
}

// The name an answer gives a meeting: its title; an untitled voice note is a voice note.
std::string meetingName(const json& meeting) {
    const std::string title = meeting.value("title", std::string());
    const bool untitled = title.empty() || meeting.value("untitled", false);
    if (untitled && meeting.value("kind", std::string()) == "quick_thought") return "Voice note";
    return untitled ? std::string() : title;
}

std::vector<json> meetingsInScope(FakeVeltoService& service, const json& scope) {
    const json meetings = knownMeetings(service);
    QSet<QString> wanted;
    bool restricted = false;
    if (scope.is_object()) {
        for (const auto& id : scope.value("meeting_ids", json::array())) {
            restricted = true;
            wanted.insert(QString::fromStdString(id.get<std::string>()));
        }
        const json folders = service.state.contains("folders") ? service.state["folders"].value("folders", json::array()) : json::array();
        for (const auto& folderId : scope.value("folder_ids", json::array())) {
            restricted = true;
            for (const auto& folder : folders)
                if (folder.value("id", std::string()) == folderId.get<std::string>())
                    for (const auto& id : folder.value("meeting_ids", json::array()))
                        wanted.insert(QString::fromStdString(id.get<std::string>()));
        }
    }
    const std::string since = scope.is_object() ? scope.value("since", std::string()) : std::string();
    const std::string until = scope.is_object() ? scope.value("until", std::string()) : std::string();
    std::vector<json> out;
    for (const auto& meeting : meetings) {
        if (!meeting.is_object()) continue;
        if (restricted && !wanted.contains(QString::fromStdString(meeting.value("id", std::string())))) continue;
        const std::string started = meeting.value("started_at", std::string());
        if (!since.empty() && started.substr(0, 19) < since.substr(0, 19)) continue;
        if (!until.empty() && started.substr(0, 19) > until.substr(0, 19)) continue;
        out.push_back(meeting);
    }
    return out;
}

std::vector<Passage> passagesOf(FakeVeltoService& service, const json& meeting) {
    std::vector<Passage> out;
    const std::string id = meeting.value("id", std::string());
    const json& notes = service.state["notes"];
    if (notes.is_object() && notes.contains(id) && notes[id].is_object()) {
        const json& note = notes[id];
        if (note.value("overview", std::string()) != "") out.push_back({meeting, "note_overview", note["overview"].get<std::string>(), {}, {}});
        for (const auto& item : note.value("items", json::array()))
            if (item.is_object() && item.value("text", std::string()) != "") {
                Passage passage{meeting, "note_item", item["text"].get<std::string>(), {}, {}};
                passage.itemKind = item.value("kind", std::string());
                if (item.contains("owner_name") && item["owner_name"].is_string()) passage.owner = item["owner_name"].get<std::string>();
                passage.completed = item.contains("completed_at") && !item["completed_at"].is_null();
                out.push_back(std::move(passage));
            }
    } else if (meeting.value("notes", std::string()) != "") {
        out.push_back({meeting, "note_overview", meeting["notes"].get<std::string>(), {}, {}});
    }
    // What the person typed into the meeting, line by line.
    const json& notebooks = service.state["notebooks"];
    if (notebooks.is_object() && notebooks.contains(id) && notebooks[id].is_object() && notebooks[id].contains("text") &&
        notebooks[id]["text"].is_string())
        for (const QString& line : QString::fromStdString(notebooks[id]["text"].get<std::string>()).split(u'\n')) {
            QString typed = line.trimmed();
            if (typed.startsWith(QLatin1String("- ")) || typed.startsWith(QLatin1String("* "))) typed = typed.mid(2).trimmed();
            if (!typed.isEmpty()) out.push_back({meeting, "note_overview", typed.toStdString(), {}, {}});
        }
    const auto addLine = [&](const json& segment, const char* idKey) {
        if (!segment.is_object() || !segment.contains("text") || !segment["text"].is_string() || segment["text"].get<std::string>().empty())
            return;
        Passage passage{meeting, "transcript", segment["text"].get<std::string>(), {}, {}};
        if (segment.contains(idKey) && segment[idKey].is_string()) passage.segmentId = segment[idKey].get<std::string>();
        if (segment.contains("start_ms") && segment["start_ms"].is_number_integer()) passage.startMs = segment["start_ms"].get<int64_t>();
        out.push_back(std::move(passage));
    };
    for (const auto& segment : meeting.value("segments", json::array())) addLine(segment, "id");
    if (meeting.contains("segments")) return out;
    // A meeting uploaded here: its synced lines, else the lines sent live while it records.
    const json uploads = service.state.value("meetings", json::object());
    if (!uploads.is_object() || !uploads.contains(id)) return out;
    const json& upload = uploads[id];
    const json synced = upload.contains("segments") && upload["segments"].is_object() ? upload["segments"].value("segments", json::array())
                                                                                      : json::array();
    if (!synced.empty()) {
        // The service's copy of a line (once read or corrected) holds its corrected text.
        std::map<std::string, std::string> corrected;
        for (const auto& line : upload.value("lines", json::array()))
            if (line.is_object() && line.contains("client_id") && line["client_id"].is_string() && line.contains("text") &&
                line["text"].is_string())
                corrected[line["client_id"].get<std::string>()] = line["text"].get<std::string>();
        for (json segment : synced) {
            if (segment.is_object() && segment.contains("client_id") && segment["client_id"].is_string())
                if (auto it = corrected.find(segment["client_id"].get<std::string>()); it != corrected.end()) segment["text"] = it->second;
            addLine(segment, "client_id");
        }
        return out;
    }
    std::vector<json> live;
    for (const auto& batch : upload.value("live", json::array())) {
        if (!batch.is_object()) continue;
        for (const auto& removed : batch.value("removed_client_ids", json::array()))
            std::erase_if(live, [&](const json& line) { return line.value("client_id", std::string()) == removed; });
        for (const auto& segment : batch.value("segments", json::array())) {
            if (!segment.is_object()) continue;
            // A later line of the same client id replaces the earlier one.
            std::erase_if(live, [&](const json& line) { return line.value("client_id", std::string()) == segment.value("client_id", std::string()); });
            live.push_back(segment);
        }
    }
    for (const auto& segment : live) addLine(segment, "client_id");
    return out;
}

bool hasNote(FakeVeltoService& service, const json& meeting) {
    const json& notes = service.state["notes"];
    return meeting.value("has_note", false) || (notes.is_object() && notes.contains(meeting.value("id", std::string())));
}

QStringList questionWords(const QString& question) {
    static const QSet<QString> common{
        QStringLiteral("what"),  QStringLiteral("when"),     QStringLiteral("which"),   QStringLiteral("with"),
        QStringLiteral("about"), QStringLiteral("that"),     QStringLiteral("this"),    QStringLiteral("from"),
        QStringLiteral("have"),  QStringLiteral("were"),     QStringLiteral("there"),   QStringLiteral("their"),
        QStringLiteral("they"),  QStringLiteral("into"),     QStringLiteral("does"),    QStringLiteral("draft"),
        QStringLiteral("email"), QStringLiteral("write"),    QStringLiteral("document"), QStringLiteral("please"),
        QStringLiteral("meeting"), QStringLiteral("meetings"), QStringLiteral("said"),  QStringLiteral("tell")};
    QStringList words;
    for (const QString& word : question.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), Qt::SkipEmptyParts))
        if (word.size() >= 4 && !common.contains(word)) words.append(word);
    return words;
}

bool matches(const Passage& passage, const QStringList& words) {
    const QString text = QString::fromStdString(passage.text).toLower();
    // A plural asked for finds its singular too ("items" finds "item").
    return std::any_of(words.begin(), words.end(), [&](const QString& word) {
        return text.contains(word) || (word.size() > 4 && word.endsWith(u's') && text.contains(word.chopped(1)));
    });
}

// A question after the action items ("What are my action items?", "my to-dos", "open tasks");
// `own`: the asker's own ones.
struct ItemQuestion {
    bool asked = false;
    bool own = false;
};
ItemQuestion itemQuestion(const QString& question) {
    const QString lower = question.toLower();
    static const QRegularExpression items(QStringLiteral("\\baction items?\\b|\\bto-?dos?\\b|\\btasks\\b|\\bfollow-?ups\\b"));
    static const QRegularExpression own(QStringLiteral("\\b(my|mine|i|me)\\b"));
    return {items.match(lower).hasMatch(), own.match(lower).hasMatch()};
}

// An open action item the question asks after: every one, or for the asker's own, one that is
// theirs ("Me" or their name) or nobody's.
bool asksFor(const Passage& passage, const ItemQuestion& question, const QString& askerName) {
    if (passage.kind != "note_item" || passage.itemKind != "action_item" || passage.completed) return false;
    if (!question.own || !passage.owner || passage.owner->empty()) return true;
    const QString owner = QString::fromStdString(*passage.owner);
    return owner == QLatin1String("Me") || (!askerName.isEmpty() && owner.compare(askerName, Qt::CaseInsensitive) == 0);
}

struct Answer {
    std::string text;
    json citations = json::array();
    json coverage;
    json actions = json::array();
    std::vector<Passage> cited;
};

// `everything`: every passage of the meetings counts (a summary of one meeting). `userId`: the
// asker, whose own action items a question after "my" action items lists.
Answer answerFrom(FakeVeltoService& service, const std::vector<json>& meetings, const QString& question, bool everything,
                  const QString& userId = {}) {
    Answer answer;
    const QStringList words = questionWords(question);
    const ItemQuestion items = everything ? ItemQuestion{} : itemQuestion(question);
    const FakeUser* asker = userId.isEmpty() ? nullptr : service.userById(userId);
    const QString askerName = asker ? (asker->firstName + QLatin1Char(' ') + asker->lastName).trimmed() : QString();
    const size_t maxCitations = items.asked ? 8 : 6;
    // At most two passages of one meeting, unless it is the only one, so that an answer over many
    // meetings cites several of them.
    const size_t perMeeting = meetings.size() > 1 ? 2 : maxCitations;
    for (const auto& meeting : meetings) {
        size_t fromThis = 0;
        for (auto& passage : passagesOf(service, meeting)) {
            const bool wanted = everything || (items.asked ? asksFor(passage, items, askerName) : matches(passage, words));
            if (answer.cited.size() < maxCitations && fromThis < perMeeting && wanted) {
                answer.cited.push_back(passage);
                ++fromThis;
            }
        }
    }

    QSet<QString> supporting;
    if (answer.cited.empty()) {
        answer.text = meetings.size() == 1 ? std::string("I couldn't find anything about that in the meeting I searched.")
                                           : "I couldn't find anything about that in the " + std::to_string(meetings.size()) +
                                                 " meetings I searched.";
    } else {
        // One finding a line, as plain lines: the answer's text shows list markers as typed.
        answer.text = everything     ? "Here is what this meeting covered:\n"
                      : items.asked ? (items.own ? "Here are your open action items:\n" : "Here are the open action items:\n")
                                    : "Here is what I found in your meetings:\n";
        int number = 0;
        for (const auto& passage : answer.cited) {
            ++number;
            const std::string title = meetingName(passage.meeting);
            answer.text += (title.empty() ? std::string("Untitled meeting") : title) + ": " + passage.text + " [" +
                           std::to_string(number) + "]\n";
            json citation{{"number", number},
                          {"kind", passage.kind},
                          {"meeting_id", passage.meeting.value("id", std::string())},
                          {"meeting_title", title},
                          {"meeting_untitled", title.empty()},
                          {"meeting_started_at", passage.meeting.value("started_at", std::string("2026-01-01T00:00:00Z"))},
                          {"text", passage.text}};
            if (passage.segmentId) citation["segment_id"] = *passage.segmentId;
            if (passage.startMs) citation["start_ms"] = *passage.startMs;
            answer.citations.push_back(citation);
            supporting.insert(QString::fromStdString(passage.meeting.value("id", std::string())));
        }
    }
    int withNotes = 0;
    for (const auto& meeting : meetings) withNotes += hasNote(service, meeting) ? 1 : 0;
    answer.coverage = {{"searched", meetings.size()}, {"with_notes", withNotes}, {"processing", 0},
                       {"supporting", supporting.size()}, {"truncated", false}};

    const QString lower = question.toLower();
    const std::string firstTitle = answer.cited.empty() ? std::string() : meetingName(answer.cited.front().meeting);
    const std::string firstMeeting = answer.cited.empty() ? std::string() : answer.cited.front().meeting.value("id", std::string());
    if (lower.contains(QStringLiteral("email")) || lower.contains(QStringLiteral("e-mail"))) {
        json email{{"kind", "email"}, {"to", json::array()}, {"subject", firstTitle.empty() ? "Follow-up" : "Follow-up: " + firstTitle},
                   {"body", "Hi all,\n\n" + answer.text + "\nBest regards"}};
        if (!firstMeeting.empty()) email["meeting_id"] = firstMeeting;
        answer.actions.push_back(email);
    }
    if (lower.contains(QStringLiteral("document")) || lower.contains(QStringLiteral(" doc"))) {
        json document{{"kind", "document"}, {"text", answer.text}};
        if (!firstMeeting.empty()) document["meeting_id"] = firstMeeting;
        answer.actions.push_back(document);
    }
    return answer;
}

// The answer text in small pieces, split after spaces.
std::vector<std::string> deltasOf(const std::string& text) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
        current += c;
        if ((c == ' ' || c == '\n') && current.size() >= 16) pieces.push_back(std::exchange(current, {}));
    }
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

StreamChunk line(const json& value, int delayMs) { return {QByteArray::fromStdString(value.dump()) + "\n", delayMs}; }

// Deltas, then the knobs' error line, then the final line; a cut-off drops the connection before it.
HttpResponse answerStream(json& ask, std::vector<StreamChunk> chunks, const std::string& text, const json& finalLine) {
    const int delay = ask.value("delta_delay_ms", 0);
    for (const auto& piece : deltasOf(text)) chunks.push_back(line({{"delta", piece}}, delay));
    if (ask.contains("stream_error") && ask["stream_error"].is_string()) chunks.push_back(line({{"error", ask["stream_error"]}}, delay));
    const bool cutOff = ask.value("cut_off", false);
    const int beforeFinal = int(chunks.size());
    chunks.push_back(line(finalLine, delay));
    HttpResponse response = HttpResponse::ndjson(std::move(chunks));
    if (cutOff) response.dropAfterChunks = beforeFinal;
    return response;
}

json modelUsed(json& ask, const std::optional<std::string>& requested) {
    const json& models = menu(ask);
    const std::string wanted = requested.value_or(models.value("selected_model", std::string()));
    const json* model = findModel(models, wanted);
    json used;
    if (model && model->value("available", false)) {
        used = {{"model_used", wanted}, {"model_label", model->value("label", wanted)}};
    } else {
        const std::string fallback = models.value("default_model", std::string());
        const json* fallbackModel = findModel(models, fallback);
        used = {{"model_used", fallback},
                {"model_label", fallbackModel ? fallbackModel->value("label", fallback) : fallback},
                {"fallback_reason", "model_unavailable"},
                {"fallback_message", (model ? model->value("label", wanted) : wanted) + " is not available right now."}};
    }
    if (requested) used["model_requested"] = *requested;
    return used;
}

// ---- Multipart uploads ----

// The value of one parameter of a header line ("name", "filename"), quoted or not.
std::optional<QString> headerParameter(const QByteArray& line, const QByteArray& name) {
    qsizetype i = line.indexOf(';');
    while (i >= 0 && i < line.size()) {
        ++i;
        while (i < line.size() && line[i] == ' ') ++i;
        const qsizetype equals = line.indexOf('=', i);
        if (equals < 0) return std::nullopt;
        const QByteArray key = line.mid(i, equals - i).trimmed().toLower();
        qsizetype end;
        QByteArray value;
        if (equals + 1 < line.size() && line[equals + 1] == '"') {
            end = line.indexOf('"', equals + 2);
            if (end < 0) return std::nullopt;
            value = line.mid(equals + 2, end - equals - 2);
            end = line.indexOf(';', end);
        } else {
            end = line.indexOf(';', equals);
            value = line.mid(equals + 1, end < 0 ? -1 : end - equals - 1).trimmed();
        }
        if (key == name) return QString::fromUtf8(value);
        i = end;
    }
    return std::nullopt;
}

}  // namespace askroutes

std::optional<std::vector<MultipartPart>> parseMultipart(const QByteArray& contentTypeHeader, const QByteArray& body) {
    if (!contentTypeHeader.trimmed().toLower().startsWith("multipart/form-data")) return std::nullopt;
    using askroutes::headerParameter;
    const auto boundaryText = headerParameter(contentTypeHeader, "boundary");
    if (!boundaryText || boundaryText->isEmpty()) return std::nullopt;
    const QByteArray delimiter = "--" + boundaryText->toUtf8();
    if (!body.startsWith(delimiter + "\r\n")) return std::nullopt;
    std::vector<MultipartPart> parts;
    qsizetype at = delimiter.size() + 2;
    for (;;) {
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        if (headEnd < 0) return std::nullopt;
        MultipartPart part;
        bool disposition = false;
        for (const QByteArray& header : body.mid(at, headEnd - at).split('\n')) {
            const QByteArray trimmed = header.trimmed();
            const QByteArray lower = trimmed.toLower();
            if (lower.startsWith("content-disposition:")) {
                if (!lower.mid(20).trimmed().startsWith("form-data")) return std::nullopt;
                const auto name = headerParameter(trimmed, "name");
                if (!name) return std::nullopt;
                disposition = true;
                part.name = *name;
                part.fileName = headerParameter(trimmed, "filename");
            } else if (lower.startsWith("content-type:")) {
                part.contentType = trimmed.mid(13).trimmed();
            } else if (!trimmed.isEmpty() && !trimmed.contains(':')) {
                return std::nullopt;
            }
        }
        if (!disposition) return std::nullopt;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) return std::nullopt;
        part.bytes = body.mid(headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(part));
        at = next + 2 + delimiter.size();
        if (body.mid(at, 2) == "--") {
            if (body.mid(at + 2) != "\r\n") return std::nullopt;
            return parts;
        }
        if (body.mid(at, 2) != "\r\n") return std::nullopt;
        at += 2;
    }
}

namespace askroutes {

void install(FakeVeltoService& service) {
    // ---- Chats ----
    service.authed("GET", QStringLiteral("ask/chats/prepare"), [&service](const HttpRequest& request, const QString&) {
        const auto series = request.query(QStringLiteral("series_uid"));
        const auto title = request.query(QStringLiteral("title"));
        if (!series || series->isEmpty() || !title) return invalid(QStringLiteral("series_uid and title are required"));
        std::vector<json> earlier;
        const json folderMeetings = service.state.contains("folders") ? service.state["folders"].value("meetings", json::array()) : json::array();
        const json workspaceMeetings = service.state.value("workspace_meetings", json::array());
        for (const json* list : {&workspaceMeetings, &folderMeetings})
            if (list->is_array())
                for (const auto& meeting : *list)
                    if (meeting.is_object() && meeting.value("series_uid", std::string()) == series->toStdString() &&
                        std::none_of(earlier.begin(), earlier.end(), [&](const json& m) { return m["id"] == meeting["id"]; }))
                        earlier.push_back(meeting);
        if (earlier.empty()) return HttpResponse::data({{"unavailable", "There is no earlier meeting of this series yet."}});
        std::sort(earlier.begin(), earlier.end(), [](const json& a, const json& b) {
            return a.value("started_at", std::string()) > b.value("started_at", std::string());
        });
        const json& previous = earlier.front();
        json ids = json::array();
        for (const auto& meeting : earlier) ids.push_back(meeting["id"]);
        json result{{"previous_meeting",
                     {{"id", previous["id"]}, {"title", previous.value("title", std::string())},
                      {"untitled", previous.value("untitled", false)}, {"started_at", previous.value("started_at", std::string())}}},
                    {"scope", {{"folder_ids", json::array()}, {"meeting_ids", ids}}},
                    {"question", "What should I follow up on from the last " + title->toStdString() + "?"}};
        if (service.state.contains("folders"))
            for (const auto& folder : service.state["folders"].value("folders", json::array()))
                for (const auto& id : folder.value("meeting_ids", json::array()))
                    if (id == previous["id"] && !result.contains("folder"))
                        result["folder"] = {{"id", folder["id"]}, {"name", folder.value("name", std::string())}};
        return HttpResponse::data(result);
    });
    service.authed("POST", QStringLiteral("ask/chats"), [&service](const HttpRequest& request, const QString&) {
        const json body = request.json();
        if (!body.is_object() || !body.contains("scope")) return invalid(QStringLiteral("scope is required"));
        if (auto problem = scopeProblem(body["scope"])) return invalid(*problem);
        if (body.contains("model") && !body["model"].is_string()) return invalid(QStringLiteral("model must be an id"));
        json& ask = askState(service);
        json chat{{"id", nextId(ask, "chat_")}, {"title", "New chat"}, {"scope", body["scope"]}, {"created_at", now()},
                  {"last_turn_at", nullptr}, {"turns", json::array()}};
        if (body.contains("model")) chat["model"] = body["model"];
        ask["chats"].insert(ask["chats"].begin(), chat);
        return HttpResponse::data(chat, 201);
    });
    service.authed("GET", QStringLiteral("ask/chats"), [&service](const HttpRequest& request, const QString&) {
        bool ok = false;
        const int limit = request.query(QStringLiteral("limit")).value_or(QString()).toInt(&ok);
        if (!ok || limit < 1 || limit > 100) return invalid(QStringLiteral("limit must be 1 to 100"));
        // Newest first: by the last turn, else the creation.
        std::vector<json> chats(askState(service)["chats"].begin(), askState(service)["chats"].end());
        const auto latest = [](const json& chat) {
            return chat.contains("last_turn_at") && chat["last_turn_at"].is_string() ? chat["last_turn_at"].get<std::string>()
                                                                                    : chat.value("created_at", std::string());
        };
        std::stable_sort(chats.begin(), chats.end(), [&](const json& a, const json& b) { return latest(a) > latest(b); });
        json list = json::array();
        for (const auto& chat : chats) {
            if (int(list.size()) == limit) break;
            list.push_back(chatWithoutTurns(chat));
        }
        return HttpResponse::data(list);
    });
    service.authed("GET", QStringLiteral("ask/chats/{id}"), [&service](const HttpRequest& request, const QString&) {
        json* chat = findChat(askState(service), request.param("id").toStdString());
        if (!chat) return notFound(QStringLiteral("No such chat"));
        return HttpResponse::data(*chat);
    });
    service.authed("PATCH", QStringLiteral("ask/chats/{id}"), [&service](const HttpRequest& request, const QString&) {
        json* chat = findChat(askState(service), request.param("id").toStdString());
        if (!chat) return notFound(QStringLiteral("No such chat"));
        const json body = request.json();
        if (!body.is_object() || (!body.contains("scope") && !body.contains("model")))
            return invalid(QStringLiteral("scope or model is required"));
        if (body.contains("scope"))
            if (auto problem = scopeProblem(body["scope"])) return invalid(*problem);
        if (body.contains("model") && !body["model"].is_string()) return invalid(QStringLiteral("model must be an id"));
        if (body.contains("scope")) (*chat)["scope"] = body["scope"];
        if (body.contains("model")) (*chat)["model"] = body["model"];
        return HttpResponse::data(*chat);
    });
    service.authed("DELETE", QStringLiteral("ask/chats/{id}"), [&service](const HttpRequest& request, const QString&) {
        json& chats = askState(service)["chats"];
        const std::string id = request.param("id").toStdString();
        for (auto it = chats.begin(); it != chats.end(); ++it)
            if (it->value("id", std::string()) == id) {
                chats.erase(it);
                return HttpResponse::empty();
            }
        return notFound(QStringLiteral("No such chat"));
    });

    // ---- The turn stream ----
    service.authed("POST", QStringLiteral("ask/chats/{id}/turns/stream"), [&service](const HttpRequest& request, const QString& user) {
        json& ask = askState(service);
        json* chat = findChat(ask, request.param("id").toStdString());
        if (!chat) return notFound(QStringLiteral("No such chat"));
        const json body = request.json();
        if (!body.is_object()) return invalid(QStringLiteral("the body must be an object"));
        for (auto it = body.begin(); it != body.end(); ++it)
            if (it->is_null()) return invalid(QStringLiteral("%1 must not be null").arg(QString::fromStdString(it.key())));
        if (!body.contains("question") || !body["question"].is_string() || !body.contains("time_zone") || !body["time_zone"].is_string())
            return invalid(QStringLiteral("question and time_zone are required"));
        for (const char* key : {"active_meeting_id", "context_meeting_id", "meeting_intent", "model"})
            if (body.contains(key) && !body[key].is_string()) return invalid(QStringLiteral("%1 must be text").arg(key));
        if (body.contains("attachment_ids") && (!isTextList(body["attachment_ids"]) || body["attachment_ids"].empty()))
            return invalid(QStringLiteral("attachment_ids must be a list of ids"));
        const std::string intent = body.value("meeting_intent", std::string());
        if (!intent.empty() && intent != "auto" && intent != "summary") {
            if (ask.value("legacy_intents", false))
                return HttpResponse::error(400, QStringLiteral("bad_request"), QString::fromLatin1(kLegacyRefusal));
            if (intent != "answer_last_question" && intent != "suggest_follow_up")
                return invalid(QStringLiteral("unknown meeting_intent"));
        }
        json attachments = json::array();
        for (const auto& id : body.value("attachment_ids", json::array())) {
            json& stored = ask["attachments"][id.get<std::string>()];
            if (!stored.is_object() || stored.value("removed", false)) {
                ask["attachments"].erase(id.get<std::string>());
                return notFound(QStringLiteral("No such attachment"));
            }
            stored["sent_at"] = now();
            attachments.push_back(stored);
        }

        const QString question = QString::fromStdString(body["question"].get<std::string>());
        std::vector<json> meetings;
        bool everything = false;
        if (body.contains("context_meeting_id")) {
            for (const auto& meeting : meetingsInScope(service, json::object()))
                if (meeting["id"] == body["context_meeting_id"]) meetings.push_back(meeting);
            everything = intent != "auto" && !intent.empty();
        } else {
            meetings = meetingsInScope(service, (*chat)["scope"]);
        }
        const Answer answer = answerFrom(service, meetings, question, everything, user);
        std::optional<std::string> requested;
        if (body.contains("model")) requested = body["model"].get<std::string>();
        else if (chat->contains("model") && (*chat)["model"].is_string()) requested = (*chat)["model"].get<std::string>();
        const json used = modelUsed(ask, requested);

        json turn{{"id", nextId(ask, "turn_")}, {"question", body["question"]}, {"answer", answer.text}, {"status", "answered"},
                  {"citations", answer.citations}, {"coverage", answer.coverage}, {"scope_snapshot", (*chat)["scope"]},
                  {"actions", answer.actions}, {"attachments", attachments}, {"created_at", now()}};
        turn.update(used);
        const bool cutOff = ask.value("cut_off", false);
        const bool failed = ask.contains("stream_error") && ask["stream_error"].is_string();
        if (failed) {
            turn["status"] = "failed";
            turn["error"] = ask["stream_error"];
        }
        if (!cutOff) {
            (*chat)["turns"].push_back(turn);
            (*chat)["last_turn_at"] = turn["created_at"];
            if ((*chat).value("title", std::string()) == "New chat") (*chat)["title"] = question.left(60).toStdString();
            // The chat that was asked last comes first in the history.
            json moved = *chat;
            auto& chats = ask["chats"];
            chats.erase(std::remove_if(chats.begin(), chats.end(), [&](const json& c) { return c["id"] == moved["id"]; }), chats.end());
            chats.insert(chats.begin(), moved);
        }
        return answerStream(ask, {line({{"model", used}}, ask.value("delta_delay_ms", 0))}, answer.text, {{"turn", turn}});
    });

    // ---- Files and their signed links ----
    service.authed("POST", QStringLiteral("ask/attachments"), [&service](const HttpRequest& request, const QString&) {
        const auto parts = parseMultipart(request.header("Content-Type").value_or(QByteArray()), request.body);
        if (!parts) return HttpResponse::error(400, QStringLiteral("bad_request"), QStringLiteral("The upload is not multipart form data"));
        const auto file = std::find_if(parts->begin(), parts->end(), [](const MultipartPart& p) { return p.name == "file" && p.fileName; });
        if (file == parts->end()) return HttpResponse::error(400, QStringLiteral("bad_request"), QStringLiteral("The upload has no file"));
        json& ask = askState(service);
        const std::string type = file->contentType.isEmpty() ? "application/octet-stream" : file->contentType.toStdString();
        const std::string kind = type.rfind("image/", 0) == 0 ? "image"
                                 : type == "application/pdf" ? "pdf"
                                 : type.rfind("text/", 0) == 0 ? "text"
                                                               : "other";
        const std::string id = nextId(ask, "att_");
        json attachment{{"id", id}, {"name", file->fileName->toStdString()}, {"type", type}, {"kind", kind},
                        {"size_bytes", file->bytes.size()}, {"created_at", now()}, {"removed", false}};
        if (kind == "pdf") attachment["page_count"] = 1;
        ask["attachments"][id] = attachment;
        ask["files"][id] = {{"bytes", file->bytes.toBase64().toStdString()}, {"tokens", json::object()}};
        return HttpResponse::data(attachment, 201);
    });
    service.authed("DELETE", QStringLiteral("ask/attachments/{id}"), [&service](const HttpRequest& request, const QString&) {
        json& ask = askState(service);
        const std::string id = request.param("id").toStdString();
        if (!ask["attachments"].contains(id) || ask["attachments"][id].value("removed", false))
            return notFound(QStringLiteral("No such attachment"));
        ask["attachments"][id]["removed"] = true;
        ask["attachments"][id]["removed_at"] = now();
        ask["files"].erase(id);
        return HttpResponse::empty();
    });
    service.authed("GET", QStringLiteral("ask/attachments/{id}/link"), [&service](const HttpRequest& request, const QString&) {
        json& ask = askState(service);
        const std::string id = request.param("id").toStdString();
        if (!ask["files"].contains(id)) return notFound(QStringLiteral("No such attachment"));
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(300);
        ask["files"][id]["tokens"][token.toStdString()] = expires.toMSecsSinceEpoch();
        QUrl url = service.rootUrl();
        url.setPath(url.path() + QStringLiteral("/files/ask/") + QString::fromStdString(id));
        url.setQuery(QStringLiteral("token=") + token);
        return HttpResponse::data({{"url", url.toString().toStdString()}, {"expires_at", iso(expires)}});
    });
    // The signed link itself: only with a token the link answer gave, before it expires.
    service.http().route("GET", service.rootUrl().path() + QStringLiteral("/files/ask/{id}"), [&service](const HttpRequest& request) {
        json& ask = askState(service);
        const std::string id = request.param("id").toStdString();
        const std::string token = request.query(QStringLiteral("token")).value_or(QString()).toStdString();
        if (!ask["files"].contains(id)) return notFound(QStringLiteral("No such file"));
        const json& tokens = ask["files"][id]["tokens"];
        if (token.empty() || !tokens.contains(token) || tokens[token].get<int64_t>() < QDateTime::currentMSecsSinceEpoch())
            return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("The link is not valid"));
        const QByteArray type = QByteArray::fromStdString(ask["attachments"][id].value("type", std::string("application/octet-stream")));
        return HttpResponse::text(200, QByteArray::fromBase64(QByteArray::fromStdString(ask["files"][id]["bytes"].get<std::string>())), type);
    });

    // ---- Answering models ----
    service.authed("GET", QStringLiteral("ask/models"), [&service](const HttpRequest& request, const QString&) {
        json& ask = askState(service);
        json answer = menu(ask);
        if (const auto ids = request.query(QStringLiteral("attachment_ids"))) {
            bool unusual = false;
            for (const QString& id : ids->split(QLatin1Char(','))) {
                const json& stored = ask["attachments"].value(id.toStdString(), json());
                if (!stored.is_object()) return notFound(QStringLiteral("No such attachment"));
                unusual = unusual || stored.value("kind", std::string()) == "other";
            }
            // Files of no known kind are read by the default model only.
            if (unusual)
                for (auto& model : answer["models"])
                    if (model.value("id", std::string()) != answer.value("default_model", std::string()) && model.value("available", false)) {
                        model["available"] = false;
                        model["reason"] = "attachment_type";
                        model["message"] = "This model cannot read one of the attached files.";
                    }
        }
        return HttpResponse::data(answer);
    });
    service.authed("PUT", QStringLiteral("ask/models/selected"), [&service](const HttpRequest& request, const QString&) {
        const json body = request.json();
        if (!body.is_object() || !body.contains("model") || !body["model"].is_string() || body.size() != 1)
            return invalid(QStringLiteral("model is required"));
        json& models = menu(askState(service));
        const json* model = findModel(models, body["model"].get<std::string>());
        if (!model) return notFound(QStringLiteral("No such model"));
        if (!model->value("available", false))
            return HttpResponse::error(403, QStringLiteral("model_unavailable"),
                                       QString::fromStdString(model->value("message", std::string("This model is not available."))));
        models["selected_model"] = body["model"];
        return HttpResponse::data(models);
    });

    // ---- One meeting's assist answers ----
    const auto assist = [&service](const HttpRequest& request, const QString& user, bool streamed) -> HttpResponse {
        const json body = request.json();
        if (!body.is_object() || !body.contains("question") || !body["question"].is_string())
            return invalid(QStringLiteral("question is required"));
        if (body.contains("previous_questions") && (!isTextList(body["previous_questions"]) || body["previous_questions"].empty()))
            return invalid(QStringLiteral("previous_questions must be a list of questions"));
        if (body.contains("screenshot_png")) {
            if (!body["screenshot_png"].is_string()) return invalid(QStringLiteral("screenshot_png must be Base64"));
            const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(body["screenshot_png"].get<std::string>()),
                                                                 QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) return invalid(QStringLiteral("screenshot_png must be Base64"));
        }
        std::vector<json> meetings;
        for (const auto& meeting : meetingsInScope(service, json::object()))
            if (meeting.value("id", std::string()) == request.param("id").toStdString()) meetings.push_back(meeting);
        if (meetings.empty()) return notFound(QStringLiteral("No such meeting"));
        const Answer answer = answerFrom(service, meetings, QString::fromStdString(body["question"].get<std::string>()), false, user);
        json citations = json::array();
        json knowledge = json::array();
        for (const auto& passage : answer.cited) {
            if (passage.kind == "transcript" && passage.segmentId) {
                citations.push_back({{"segment_id", *passage.segmentId}, {"start_ms", passage.startMs.value_or(0)}, {"text", passage.text}});
            } else if (passage.kind != "transcript") {
                const std::string title = meetingName(passage.meeting);
                knowledge.push_back({{"kind", "meeting_note"}, {"document_id", passage.meeting["id"]}, {"document_title", title},
                                     {"heading_path", {title, passage.kind == "note_overview" ? "Overview" : "Items"}},
                                     {"text", passage.text}, {"meeting_id", passage.meeting["id"]},
                                     {"meeting_untitled", title.empty()}});
            }
        }
        json result{{"answer", answer.text}, {"citations", citations}, {"knowledge", knowledge},
                    {"actions", answer.actions}, {"endpoint_slug", "meeting-assist"}};
        if (!streamed) return HttpResponse::data(result);
        return answerStream(askState(service), {}, answer.text, result);
    };
    service.authed("POST", QStringLiteral("meetings/{id}/ask"),
                   [assist](const HttpRequest& request, const QString& user) { return assist(request, user, false); });
    service.authed("POST", QStringLiteral("meetings/{id}/ask/stream"),
                   [assist](const HttpRequest& request, const QString& user) { return assist(request, user, true); });
}

}  // namespace askroutes

void installAskRoutes(FakeVeltoService& service) { askroutes::install(service); }

}  // namespace velto::fakes
