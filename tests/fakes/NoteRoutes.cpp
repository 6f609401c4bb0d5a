// The routes of NoteRoutes.h.
#include "fakes/NoteRoutes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace velto::fakes {

namespace {
using json = nlohmann::json;

const char* const kNoteKinds[] = {"key_point", "decision", "action_item", "open_question", "risk", "moment"};

HttpResponse noteInvalid(const QString& message) { return HttpResponse::error(422, QStringLiteral("invalid"), message); }
HttpResponse noNoteAnswer() { return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("This meeting has no note")); }
HttpResponse noTemplateAnswer() { return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such template")); }

std::string noteNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString(); }

bool noteHasText(const json& object, const char* key) { return object.contains(key) && object[key].is_string(); }

bool isNoteKind(const json& value) {
    return value.is_string() && std::any_of(std::begin(kNoteKinds), std::end(kNoteKinds), [&](const char* k) { return value == k; });
}

// A fresh number for ids, kept in the state so that ids stay unique across restarts.
int64_t nextNoteNumber(json& state) {
    const int64_t n = state.value("note_counter", int64_t(0)) + 1;
    state["note_counter"] = n;
    return n;
}

json* noteOf(json& state, const HttpRequest& request) {
    auto& notes = state["notes"];
    const std::string id = request.param("id").toStdString();
    if (!notes.is_object() || !notes.contains(id) || !notes[id].is_object()) return nullptr;
    return &notes[id];
}

json* noteItem(json& note, const QString& itemId) {
    if (!note.contains("items") || !note["items"].is_array()) return nullptr;
    for (auto& item : note["items"])
        if (item.value("id", std::string()) == itemId.toStdString()) return &item;
    return nullptr;
}

// "2025-01-01" → "2025-01-01T00:00:00Z"; none for anything else.
std::optional<std::string> noteDay(const json& value) {
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!day.match(text).hasMatch()) return std::nullopt;
    return value.get<std::string>() + "T00:00:00Z";
}

// ---- Templates

json templateRight(bool available, const char* reason) {
    json out = {{"available", available}};
    if (!available) out["reason"] = reason;
    return out;
}

bool templateVisibleTo(const json& t, const QString& userId) {
    if (t.value("type", std::string()) != "custom") return true;
    return t.value("owner_id", std::string()) == userId.toStdString() || t.value("visibility", std::string()) == "organization";
}

// The template as the caller sees it: "is_mine" and the rights worked out, "owner_id" not sent.
json templateAsSeenBy(const json& t, const QString& userId) {
    json out = t;
    const bool custom = t.value("type", std::string()) == "custom";
    const bool mine = custom && t.value("owner_id", std::string()) == userId.toStdString();
    out.erase("owner_id");
    out["is_mine"] = mine;
    out["can_edit"] = templateRight(mine, custom ? "not_owner" : "standard");
    out["can_delete"] = templateRight(mine, custom ? "not_owner" : "standard");
    return out;
}

json* noteTemplate(json& state, const QString& id) {
    auto& templates = state["note_templates"];
    if (!templates.is_array()) templates = json::array();
    for (auto& t : templates)
        if (t.value("id", std::string()) == id.toStdString()) return &t;
    return nullptr;
}

// A draft body is whole: texts where texts go, a known visibility, sections with titles.
std::optional<QString> templateDraftProblem(const json& body) {
    if (!body.is_object()) return QStringLiteral("A template is a JSON object");
    for (const char* key : {"name", "icon", "color"})
        if (!noteHasText(body, key)) return QStringLiteral("%1 is required").arg(QLatin1String(key));
    if (QString::fromStdString(body["name"].get<std::string>()).trimmed().isEmpty()) return QStringLiteral("name is blank");
    if (!noteHasText(body, "visibility") || (body["visibility"] != "private" && body["visibility"] != "organization"))
        return QStringLiteral("visibility is private or organization");
    for (const char* key : {"description", "instructions"})
        if (!body.contains(key) || !(body[key].is_null() || body[key].is_string())) return QStringLiteral("%1 is text or null").arg(QLatin1String(key));
    if (!body.contains("sections") || !body["sections"].is_array()) return QStringLiteral("sections is required");
    for (const auto& section : body["sections"]) {
        if (!section.is_object() || !noteHasText(section, "title") || !noteHasText(section, "description")) return QStringLiteral("a section needs a title and a description");
        if (section.contains("id") && !section["id"].is_string()) return QStringLiteral("a section id is text");
    }
    return std::nullopt;
}

void applyTemplateDraft(json& state, json& t, const json& body) {
    for (const char* key : {"name", "icon", "color", "visibility", "description", "instructions"}) t[key] = body[key];
    json sections = json::array();
    for (const auto& section : body["sections"]) {
        json s = section;
        if (!s.contains("id")) s["id"] = "sec_" + std::to_string(nextNoteNumber(state));
        sections.push_back(s);
    }
    t["sections"] = sections;
}

json templateSummaryOf(const json& t) {
    json out = {{"id", t.value("id", std::string())}, {"name", t.value("name", std::string())},
                {"icon", t.value("icon", std::string())}, {"color", t.value("color", std::string())}, {"deleted", false}};
    if (t.contains("slug") && t["slug"].is_string()) out["slug"] = t["slug"];
    return out;
}

void installTemplateRoutes(FakeVeltoService& service) {
    auto& state = service.state;
    service.authed("GET", QStringLiteral("note-templates"), [&state](const HttpRequest&, const QString& user) {
        json list = json::array();
        for (const auto& t : state.value("note_templates", json::array()))
            if (templateVisibleTo(t, user)) list.push_back(templateAsSeenBy(t, user));
        return HttpResponse::data(list);
    });
    service.authed("POST", QStringLiteral("note-templates"), [&state](const HttpRequest& request, const QString& user) {
        const json body = request.json();
        if (auto problem = templateDraftProblem(body)) return noteInvalid(*problem);
        json t = {{"id", "tpl_" + std::to_string(nextNoteNumber(state))}, {"type", "custom"}, {"owner_id", user.toStdString()}};
        applyTemplateDraft(state, t, body);
        if (!state["note_templates"].is_array()) state["note_templates"] = json::array();
        state["note_templates"].push_back(t);
        return HttpResponse::data(templateAsSeenBy(t, user), 201);
    });
    service.authed("PATCH", QStringLiteral("note-templates/{id}"), [&state](const HttpRequest& request, const QString& user) {
        json* t = noteTemplate(state, request.param("id"));
        if (!t || !templateVisibleTo(*t, user)) return noTemplateAnswer();
        if (!templateAsSeenBy(*t, user)["is_mine"].get<bool>())
            return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Only its owner can change this template"));
        const json body = request.json();
        if (auto problem = templateDraftProblem(body)) return noteInvalid(*problem);
        applyTemplateDraft(state, *t, body);
        return HttpResponse::data(templateAsSeenBy(*t, user));
    });
    service.authed("DELETE", QStringLiteral("note-templates/{id}"), [&state](const HttpRequest& request, const QString& user) {
        json* t = noteTemplate(state, request.param("id"));
        if (!t || !templateVisibleTo(*t, user)) return noTemplateAnswer();
        if (!templateAsSeenBy(*t, user)["is_mine"].get<bool>())
            return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Only its owner can delete this template"));
        auto& templates = state["note_templates"];
        const std::string id = request.param("id").toStdString();
        templates.erase(std::remove_if(templates.begin(), templates.end(), [&](const json& e) { return e.value("id", std::string()) == id; }),
                        templates.end());
        return HttpResponse::empty(204);
    });
    service.authed("POST", QStringLiteral("note-templates/{id}/duplicate"), [&state](const HttpRequest& request, const QString& user) {
        json* t = noteTemplate(state, request.param("id"));
        if (!t || !templateVisibleTo(*t, user)) return noTemplateAnswer();
        json copy = *t;
        copy["id"] = "tpl_" + std::to_string(nextNoteNumber(state));
        copy["type"] = "custom";
        copy["owner_id"] = user.toStdString();
        copy["visibility"] = "private";
        copy["name"] = t->value("name", std::string()) + " (copy)";
        copy.erase("slug");
        copy.erase("category");
        copy.erase("owner_name");
        for (auto& section : copy["sections"]) section["id"] = "sec_" + std::to_string(nextNoteNumber(state));
        state["note_templates"].push_back(copy);
        return HttpResponse::data(templateAsSeenBy(copy, user), 201);
    });
}

// ---- Written notes and topics

// The words of the lines, lower case, five letters or more, most frequent first (ties by first use).
std::vector<std::string> noteFrequentWords(const json& lines, size_t count) {
    std::map<QString, std::pair<int, int>> seen;  // word → (uses, first position)
    int position = 0;
    static const QRegularExpression words(QStringLiteral("[\\p{L}]{5,}"));
    for (const auto& line : lines) {
        if (!line.is_object() || !noteHasText(line, "text")) continue;
        auto it = words.globalMatch(QString::fromStdString(line["text"].get<std::string>()));
        while (it.hasNext()) {
            const QString word = it.next().captured().toLower();
            auto& entry = seen[word];
            if (entry.first++ == 0) entry.second = position++;
        }
    }
    std::vector<std::pair<QString, std::pair<int, int>>> ranked(seen.begin(), seen.end());
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second < b.second.second;
    });
    std::vector<std::string> out;
    for (size_t i = 0; i < ranked.size() && i < count; ++i) out.push_back(ranked[i].first.toStdString());
    return out;
}

std::optional<QString> noteWriteProblem(const json& body) {
    if (!body.is_object()) return QStringLiteral("The body is a JSON object");
    if (!body.contains("personal_notes") || !body["personal_notes"].is_array()) return QStringLiteral("personal_notes is required");
    if (body["personal_notes"].size() > 100) return QStringLiteral("At most 100 personal notes");
    if (!body.contains("lines") || !body["lines"].is_array()) return QStringLiteral("lines is required");
    for (const auto& line : body["lines"]) {
        if (!line.is_object() || !noteHasText(line, "client_id") || !noteHasText(line, "text") || !line.contains("start_ms") ||
            !line["start_ms"].is_number_integer())
            return QStringLiteral("a line needs client_id, start_ms and text");
        const json channel = line.value("channel", json());
        if (channel != "microphone" && channel != "system" && channel != "room") return QStringLiteral("unknown channel");
    }
    return std::nullopt;
}

// What a line says it is: a question, something someone will do, something agreed, else a point.
const char* noteKindOf(const std::string& line) {
    const QString text = QString::fromStdString(line).toLower();
    if (text.contains(u'?')) return "open_question";
    static const QRegularExpression action(QStringLiteral("\\b(will|need to|needs to|let's|send|book|follow up|todo|to do)\\b"));
    static const QRegularExpression decision(QStringLiteral("\\b(agreed|decided|decision|we go with|settled)\\b"));
    if (action.match(text).hasMatch()) return "action_item";
    if (decision.match(text).hasMatch()) return "decision";
    return "key_point";
}

// What the note is drawn from: the lines (each cited by its client id), then the personal notes
// and the notebook's lines (cited by nothing), blank ones left out.
std::vector<std::pair<std::string, json>> noteSources(const json& body) {
    std::vector<std::pair<std::string, json>> out;
    for (const auto& line : body["lines"]) out.emplace_back(line["text"].get<std::string>(), json::array({line["client_id"]}));
    for (const auto& note : body.value("personal_notes", json::array()))
        if (note.is_string()) out.emplace_back(note.get<std::string>(), json::array());
    if (noteHasText(body, "notebook"))
        for (const QString& line : QString::fromStdString(body["notebook"].get<std::string>()).split(u'\n'))
            out.emplace_back(line.toStdString(), json::array());
    std::erase_if(out, [](const auto& source) { return QString::fromStdString(source.first).trimmed().isEmpty(); });
    for (auto& source : out) {
        // A notebook's list line without its marker.
        QString text = QString::fromStdString(source.first).trimmed();
        if (text.startsWith(QLatin1String("- ")) || text.startsWith(QLatin1String("* "))) text = text.mid(2).trimmed();
        source.first = text.toStdString();
    }
    return out;
}

json fakeWrittenNote(const json& state, const json& body) {
    const json& lines = body["lines"];
    std::optional<json> chosen;
    if (body.contains("template_id") && body["template_id"].is_string())
        for (const auto& t : state.value("note_templates", json::array()))
            if (t.value("id", std::string()) == body["template_id"].get<std::string>()) chosen = t;
    const json sections = chosen ? chosen->value("sections", json::array()) : json::array();
    const bool sectioned = chosen && chosen->value("slug", std::string()) != "general" && sections.is_array() && !sections.empty();
    json items = json::array();
    if (sectioned) {
        // A template of its own shapes the note: the meeting's lines in turn under its sections
        // (at most two under each), in the template's order.
        const auto sources = noteSources(body);
        const size_t perSection = 2;
        for (size_t s = 0; s < sections.size(); ++s)
            for (size_t i = s, n = 0; i < sources.size() && n < perSection; i += sections.size(), ++n)
                items.push_back({{"kind", noteKindOf(sources[i].first)}, {"text", sources[i].first},
                                 {"section", sections[s].value("title", std::string())}, {"evidence_client_ids", sources[i].second}});
    } else {
        for (size_t i = 0; i < lines.size() && i < 3; ++i) {
            const std::string text = lines[i]["text"].get<std::string>();
            const char* kind = text.find('?') != std::string::npos ? "open_question" : i == 0 ? "key_point" : "decision";
            items.push_back({{"kind", kind}, {"text", text}, {"evidence_client_ids", json::array({lines[i]["client_id"]})}});
        }
    }
    std::string overview = "A short meeting with nothing to note.";
    if (!lines.empty()) overview = "The meeting opened with: " + lines[0]["text"].get<std::string>();
    if (sectioned && !lines.empty())
        overview = chosen->value("name", std::string()) + " notes. The meeting opened with: " + lines[0]["text"].get<std::string>();
    json note = {{"overview", overview}, {"model_id", "fake-notes-1"}, {"generated_at", noteNow()}, {"items", items},
                 {"tags", noteFrequentWords(lines, 3)}, {"tags_status", lines.empty() ? "empty" : "ready"}, {"language", "en"}};
    // The meeting keeps its own title; an untitled one is not given a placeholder for a title.
    if (noteHasText(body, "title") && !QString::fromStdString(body["title"].get<std::string>()).trimmed().isEmpty())
        note["generated_title"] = body["title"];
    if (chosen) note["template"] = templateSummaryOf(*chosen);
    return note;
}

// The empty preview, then one more item at a time, then the note.
std::vector<json> noteGrowingLines(const json& note) {
    std::vector<json> out;
    json items = json::array();
    out.push_back({{"preview", {{"overview", ""}, {"items", items}}}});
    for (const auto& item : note.value("items", json::array())) {
        json shown = {{"text", item.value("text", std::string())}};
        if (item.contains("section")) shown["section"] = item["section"];
        items.push_back(shown);
        out.push_back({{"preview", {{"overview", note.value("overview", std::string())}, {"items", items}}}});
    }
    out.push_back({{"note", note}});
    return out;
}

HttpResponse noteStream(const json& state, const std::vector<json>& lines) {
    const int delay = state.value("note_switches", json::object()).value("stream_delay_ms", 0);
    std::vector<StreamChunk> chunks;
    for (const auto& line : lines) {
        const QByteArray text = line.is_string() ? QByteArray::fromStdString(line.get<std::string>()) : QByteArray::fromStdString(line.dump());
        chunks.push_back({text + "\n", delay});
    }
    return HttpResponse::ndjson(std::move(chunks));
}

bool noteSwitch(const json& state, const char* name) {
    return state.value("note_switches", json::object()).value(name, false);
}

// A stored note made by the fake's generation, in the stored form (item ids, evidence).
json storedNoteFrom(json& state, const json& written) {
    json note = written;
    for (const char* key : {"tags", "tags_status", "tags_error", "language"}) note.erase(key);
    json items = json::array();
    for (const auto& item : written.value("items", json::array())) {
        json stored = {{"id", "itm_" + std::to_string(nextNoteNumber(state))}, {"kind", item["kind"]}, {"text", item["text"]}};
        for (const char* key : {"section", "owner_name", "due_at"})
            if (item.contains(key)) stored[key] = item[key];
        json evidence = json::array();
        for (const auto& id : item.value("evidence_client_ids", json::array()))
            evidence.push_back({{"segment_id", "seg_" + id.get<std::string>()}, {"client_id", id}});
        stored["evidence"] = evidence;
        items.push_back(stored);
    }
    note["items"] = items;
    return note;
}

// The lines the service knows of a meeting: its workspace segments, else its upload's.
json noteSourceLines(const json& state, const std::string& id) {
    json lines = json::array();
    for (const auto& m : state.value("workspace_meetings", json::array()))
        if (m.value("id", std::string()) == id)
            for (const auto& s : m.value("segments", json::array()))
                lines.push_back({{"client_id", s.value("id", std::string())}, {"start_ms", s.value("start_ms", 0)},
                                 {"text", s.value("text", std::string())}, {"channel", s.value("channel", "system")}});
    const auto& uploads = state.value("meetings", json::object());
    if (lines.empty() && uploads.contains(id))
        for (const auto& s : uploads[id].value("segments", json::object()).value("segments", json::array()))
            if (s.contains("text") && s["text"].is_string())
                lines.push_back({{"client_id", s.value("client_id", s.value("id", std::string("line")))}, {"start_ms", s.value("start_ms", 0)},
                                 {"text", s["text"]}, {"channel", s.value("channel", "system")}});
    return lines;
}

void installWritingRoutes(FakeVeltoService& service) {
    auto& state = service.state;
    service.authed("POST", QStringLiteral("notes/write"), [&state](const HttpRequest& request, const QString&) {
        const json body = request.json();
        if (auto problem = noteWriteProblem(body)) return noteInvalid(*problem);
        return HttpResponse::data(fakeWrittenNote(state, body));
    });
    service.authed("POST", QStringLiteral("notes/write/stream"), [&state](const HttpRequest& request, const QString&) {
        if (noteSwitch(state, "write_stream_missing")) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
        const json body = request.json();
        if (auto problem = noteWriteProblem(body)) return noteInvalid(*problem);
        if (state.contains("note_write_stream") && state["note_write_stream"].is_array())
            return noteStream(state, state["note_write_stream"].get<std::vector<json>>());
        return noteStream(state, noteGrowingLines(fakeWrittenNote(state, body)));
    });
    service.authed("POST", QStringLiteral("notes/tags"), [](const HttpRequest& request, const QString&) {
        const json body = request.json();
        if (auto problem = noteWriteProblem(body)) return noteInvalid(*problem);
        const json& lines = body["lines"];
        return HttpResponse::data({{"tags", noteFrequentWords(lines, 3)}, {"status", lines.empty() ? "empty" : "ready"}});
    });
}

// ---- Reading, previews, generation

void installReadingRoutes(FakeVeltoService& service) {
    auto& state = service.state;
    service.authed("GET", QStringLiteral("meetings/{id}/note"), [&state](const HttpRequest& request, const QString&) {
        json* note = noteOf(state, request);
        return note ? HttpResponse::data(*note) : noNoteAnswer();
    });
    service.authed("GET", QStringLiteral("meetings/{id}/note/preview"), [&state](const HttpRequest& request, const QString&) {
        const std::string id = request.param("id").toStdString();
        const auto& previews = state.value("note_previews", json::object());
        if (!previews.is_object() || !previews.contains(id))
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No note is being written"));
        return HttpResponse::data(previews[id]);
    });
    service.authed("GET", QStringLiteral("meetings/{id}/note/preview/stream"), [&state](const HttpRequest& request, const QString&) {
        if (noteSwitch(state, "preview_stream_missing")) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
        const std::string id = request.param("id").toStdString();
        const auto& streams = state.value("note_preview_streams", json::object());
        if (streams.is_object() && streams.contains(id) && streams[id].is_array()) return noteStream(state, streams[id].get<std::vector<json>>());
        const auto& previews = state.value("note_previews", json::object());
        if (previews.is_object() && previews.contains(id)) return noteStream(state, {json{{"preview", previews[id]}}});
        return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No note is being written"));
    });
    service.authed("POST", QStringLiteral("meetings/{id}/note/generate"), [&state](const HttpRequest& request, const QString&) {
        const std::string id = request.param("id").toStdString();
        json body = request.json();
        if (!body.is_object()) return noteInvalid(QStringLiteral("The body is a JSON object"));
        body["lines"] = noteSourceLines(state, id);
        body["personal_notes"] = json::array();
        json note = storedNoteFrom(state, fakeWrittenNote(state, body));
        state["notes"][id] = note;
        return HttpResponse::data(note);
    });
    service.authed("POST", QStringLiteral("meetings/{id}/note/generate/start"), [&state](const HttpRequest& request, const QString& user) {
        const std::string id = request.param("id").toStdString();
        const json body = request.json();
        if (!body.is_object()) return noteInvalid(QStringLiteral("The body is a JSON object"));
        state["note_generations"][id].push_back(body);
        startNoteWriting(state, id, user);
        return HttpResponse::data({{"status", "started"}}, 202);
    });
}

// ---- Review and item edits

void installEditRoutes(FakeVeltoService& service) {
    auto& state = service.state;
    service.authed("POST", QStringLiteral("meetings/{id}/note/review"), [&state](const HttpRequest& request, const QString&) {
        json* note = noteOf(state, request);
        if (!note) return noNoteAnswer();
        (*note)["reviewed_at"] = noteNow();
        return HttpResponse::data(*note);
    });
    service.authed("PATCH", QStringLiteral("meetings/{id}/note"), [&state](const HttpRequest& request, const QString&) {
        json* note = noteOf(state, request);
        if (!note) return noNoteAnswer();
        const json body = request.json();
        if (!body.is_object() || !noteHasText(body, "overview")) return noteInvalid(QStringLiteral("overview is required"));
        (*note)["overview"] = body["overview"];
        (*note)["edited_at"] = noteNow();
        return HttpResponse::data(*note);
    });
    service.authed("POST", QStringLiteral("meetings/{id}/note/items"), [&state](const HttpRequest& request, const QString&) {
        json* note = noteOf(state, request);
        if (!note) return noNoteAnswer();
        const json body = request.json();
        if (!body.is_object() || !isNoteKind(body.value("kind", json())) || !noteHasText(body, "text"))
            return noteInvalid(QStringLiteral("kind and text are required"));
        json item = {{"id", "itm_" + std::to_string(nextNoteNumber(state))}, {"kind", body["kind"]}, {"text", body["text"]}, {"evidence", json::array()}};
        if (body.contains("owner_name")) {
            if (!body["owner_name"].is_string()) return noteInvalid(QStringLiteral("owner_name is text"));
            item["owner_name"] = body["owner_name"];
        }
        if (body.contains("due_at")) {
            const auto due = noteDay(body["due_at"]);
            if (!due) return noteInvalid(QStringLiteral("due_at is a day, YYYY-MM-DD"));
            item["due_at"] = *due;
        }
        if (body.contains("section")) {
            if (!body["section"].is_string()) return noteInvalid(QStringLiteral("section is text"));
            item["section"] = body["section"];
        }
        if (!(*note)["items"].is_array()) (*note)["items"] = json::array();
        (*note)["items"].push_back(item);
        (*note)["edited_at"] = noteNow();
        return HttpResponse::data(*note);
    });
    service.authed("PATCH", QStringLiteral("meetings/{id}/note/items/{item}"), [&state](const HttpRequest& request, const QString&) {
        const json body = request.json();
        if (!body.is_object() || body.empty()) return noteInvalid(QStringLiteral("Nothing to change"));
        if (body.contains("completed") && !body["completed"].is_boolean()) return noteInvalid(QStringLiteral("completed is true or false"));
        if (body.contains("text") && !body["text"].is_string()) return noteInvalid(QStringLiteral("text is text"));
        if (body.contains("owner_name") && !(body["owner_name"].is_null() || body["owner_name"].is_string()))
            return noteInvalid(QStringLiteral("owner_name is text or null"));
        std::optional<std::string> due;
        if (body.contains("due_at") && !body["due_at"].is_null() && !(due = noteDay(body["due_at"])))
            return noteInvalid(QStringLiteral("due_at is a day, YYYY-MM-DD, or null"));
        json* note = noteOf(state, request);
        if (!note) return noNoteAnswer();
        json* item = noteItem(*note, request.param("item"));
        if (!item) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such item"));
        if (body.contains("completed")) (*item)["completed_at"] = body["completed"].get<bool>() ? json("2025-03-10T09:00:00Z") : json();
        if (body.contains("text")) (*item)["text"] = body["text"];
        if (body.contains("owner_name")) {
            if (body["owner_name"].is_null()) item->erase("owner_name");
            else (*item)["owner_name"] = body["owner_name"];
        }
        if (body.contains("due_at")) {
            if (due) (*item)["due_at"] = *due;
            else item->erase("due_at");
        }
        if (body.contains("text") || body.contains("owner_name") || body.contains("due_at")) (*note)["edited_at"] = noteNow();
        return HttpResponse::data(*note);
    });
    service.authed("DELETE", QStringLiteral("meetings/{id}/note/items/{item}"), [&state](const HttpRequest& request, const QString&) {
        json* note = noteOf(state, request);
        if (!note) return noNoteAnswer();
        if (!noteItem(*note, request.param("item"))) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such item"));
        auto& items = (*note)["items"];
        const std::string id = request.param("item").toStdString();
        items.erase(std::remove_if(items.begin(), items.end(), [&](const json& e) { return e.value("id", std::string()) == id; }), items.end());
        (*note)["edited_at"] = noteNow();
        return HttpResponse::data(*note);
    });
}

void installNotebookRoutes(FakeVeltoService& service) {
    auto& state = service.state;
    service.authed("GET", QStringLiteral("meetings/{id}/notebook"), [&state](const HttpRequest& request, const QString&) {
        const std::string id = request.param("id").toStdString();
        const auto& notebooks = state["notebooks"];
        if (!notebooks.is_object() || !notebooks.contains(id))
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("This meeting has no notebook"));
        return HttpResponse::data(notebooks[id]);
    });
    service.authed("PUT", QStringLiteral("meetings/{id}/notebook"), [&state](const HttpRequest& request, const QString&) {
        const auto body = request.json();
        if (!body.is_object() || !body.contains("text") || !body["text"].is_string() || !body.contains("revision") ||
            !body["revision"].is_number_integer())
            return noteInvalid(QStringLiteral("text and revision are required"));
        const std::string id = request.param("id").toStdString();
        auto& notebooks = state["notebooks"];
        const int64_t current = notebooks.contains(id) ? notebooks[id]["revision"].get<int64_t>() : 0;
        if (body["revision"].get<int64_t>() != current)
            return HttpResponse::error(409, QStringLiteral("conflict"), QStringLiteral("The notebook changed"));
        notebooks[id] = {{"text", body["text"]}, {"revision", current + 1}};
        return HttpResponse::data(notebooks[id]);
    });
}

json noteStage(const char* status, const char* outcome = nullptr) {
    json out = {{"stage", "notes"}, {"status", status}, {"updated_at", noteNow()}};
    if (outcome) out["outcome"] = outcome;
    return out;
}

void putNoteStage(json& meeting, const json& notesStage) {
    if (!meeting.contains("stages") || !meeting["stages"].is_array()) meeting["stages"] = json::array();
    for (auto& s : meeting["stages"])
        if (s.value("stage", std::string()) == "notes") {
            s = notesStage;
            return;
        }
    meeting["stages"].push_back(notesStage);
}
}  // namespace

void advanceNoteStage(json& state, json& meeting) {
    if (!meeting.is_object()) return;
    if (meeting.contains("note_stage_steps") && meeting["note_stage_steps"].is_array() && !meeting["note_stage_steps"].empty()) {
        putNoteStage(meeting, meeting["note_stage_steps"][0]);
        meeting["note_stage_steps"].erase(0);
    }
    if (!meeting.contains("note_stage_timeline") || !meeting["note_stage_timeline"].is_object()) return;
    json& timeline = meeting["note_stage_timeline"];
    const int64_t elapsed = QDateTime::currentMSecsSinceEpoch() - timeline.value("started_ms", int64_t(0));
    for (auto& step : timeline["steps"]) {
        if (step.value("after_ms", int64_t(0)) > elapsed) continue;
        putNoteStage(meeting, step["stage"]);
        // A step's "note" (a draft being checked) is stored once, when the step is reached.
        if (step.contains("note")) {
            state["notes"][meeting.value("id", std::string())] = step["note"];
            step.erase("note");
        }
    }
    for (const auto& s : meeting["stages"])
        if (s.value("stage", std::string()) == "notes" && s.value("status", std::string()) == "ready" && timeline.contains("note")) {
            const std::string id = meeting.value("id", std::string());
            state["notes"][id] = timeline["note"];
            for (const char* key : {"note_previews", "note_preview_streams"})
                if (state.contains(key) && state[key].is_object()) state[key].erase(id);
            meeting["has_note"] = true;
            timeline.erase("note");
        }
}

json ownerActions() {
    json actions = json::object();
    for (const char* key : {"rename", "delete", "share", "send_recap", "file", "tag", "add_tag", "suggest_tags",
                            "write_notes", "edit_notes", "correct", "ask"})
        actions[key] = {{"available", true}};
    return actions;
}

std::optional<json> uploadedMeetingRecord(const json& state, const std::string& meetingId, const QString& userId) {
    const json uploads = state.value("meetings", json::object());
    if (!uploads.is_object() || !uploads.contains(meetingId)) return std::nullopt;
    const json create = uploads[meetingId].value("create", json::object());
    json record = {{"id", meetingId},
                   {"user_id", userId.toStdString()},
                   {"title", create.value("title", std::string("Untitled meeting"))},
                   {"kind", create.value("kind", std::string("meeting")) == "quick_thought" ? "quick_thought" : "meeting"},
                   {"started_at", create.value("started_at", noteNow())},
                   {"has_note", false},
                   {"segment_count", noteSourceLines(state, meetingId).size()},
                   {"access_level", "creator"},
                   {"actions", ownerActions()}};
    if (!create.contains("title") || !create["title"].is_string()) record["untitled"] = true;
    if (const json speakers = uploads[meetingId].value("speakers", json::array()); speakers.is_array() && !speakers.empty())
        record["speakers"] = speakers;
    return record;
}

void startNoteWriting(json& state, const std::string& meetingId, const QString& userId) {
    if (!state["workspace_meetings"].is_array()) state["workspace_meetings"] = json::array();
    json* meeting = nullptr;
    for (auto& m : state["workspace_meetings"])
        if (m.value("id", std::string()) == meetingId) meeting = &m;
    if (!meeting) {
        json record = uploadedMeetingRecord(state, meetingId, userId)
                          .value_or(json{{"id", meetingId}, {"user_id", userId.toStdString()}, {"title", "Untitled meeting"},
                                         {"kind", "meeting"}, {"started_at", noteNow()}, {"has_note", false},
                                         {"segment_count", 0}, {"access_level", "creator"}, {"actions", ownerActions()}});
        state["workspace_meetings"].insert(state["workspace_meetings"].begin(), record);
        meeting = &state["workspace_meetings"][0];
    }
    json body = {{"lines", noteSourceLines(state, meetingId)}, {"personal_notes", json::array()}};
    if (meeting->contains("title") && !meeting->value("untitled", false)) body["title"] = (*meeting)["title"];
    // The person's typed notes of the meeting, as its notebook holds them.
    const json notebooks = state.value("notebooks", json::object());
    if (notebooks.is_object() && notebooks.contains(meetingId) && notebooks[meetingId].is_object() && noteHasText(notebooks[meetingId], "text"))
        body["notebook"] = notebooks[meetingId]["text"];
    // A generation started with a template writes with the last one asked for.
    const json asked = state.value("note_generations", json::object()).value(meetingId, json::array());
    if (asked.is_array() && !asked.empty() && asked.back().contains("template_id")) body["template_id"] = asked.back()["template_id"];
    const json written = fakeWrittenNote(state, body);
    std::vector<json> lines = noteGrowingLines(written);
    lines.pop_back();  // the preview stream carries previews only
    state["note_preview_streams"][meetingId] = lines;
    state["note_previews"][meetingId] = lines.back()["preview"];
    const int64_t step = state.value("note_switches", json::object()).value("stage_step_ms", int64_t(3000));
    (*meeting)["note_stage_timeline"] = {{"started_ms", QDateTime::currentMSecsSinceEpoch()},
                                         {"steps", json::array({{{"after_ms", 0}, {"stage", noteStage("running")}},
                                                                {{"after_ms", step}, {"stage", noteStage("running", "draft")}},
                                                                {{"after_ms", 2 * step}, {"stage", noteStage("ready")}}})},
                                         {"note", storedNoteFrom(state, written)}};
    putNoteStage(*meeting, noteStage("running"));
}

void installNoteRoutes(FakeVeltoService& service) {
    installTemplateRoutes(service);
    installReadingRoutes(service);
    installWritingRoutes(service);
    installEditRoutes(service);
    installNotebookRoutes(service);
}

}  // namespace velto::fakes
