#include "fakes/IntegrationRoutes.h"

#include <QDateTime>
#include <QUuid>
#include <algorithm>

namespace velto::fakes {

namespace {
using json = nlohmann::json;

std::string stdText(const QString& s) { return s.toStdString(); }
std::string textAt(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
json listAt(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : json::array();
}
bool isText(const json& object, const char* key) { return object.contains(key) && object[key].is_string(); }
bool isTextList(const json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); });
}
bool isOption(const json& value) { return value.is_object() && isText(value, "id") && isText(value, "label"); }
// The shapes a setting value may take.
bool isSettingValue(const json& value) {
    if (value.is_null() || value.is_boolean() || value.is_string() || isOption(value)) return true;
    if (isTextList(value)) return true;
    return value.is_array() && std::all_of(value.begin(), value.end(), isOption);
}

HttpResponse missing(const QString& what) { return HttpResponse::error(404, QStringLiteral("not_found"), what); }
HttpResponse refusal(const QString& message) { return HttpResponse::error(400, QStringLiteral("bad_request"), message); }

json* findByKey(json& list, const char* key, const std::string& value) {
    if (!list.is_array()) return nullptr;
    for (auto& entry : list)
        if (textAt(entry, key) == value) return &entry;
    return nullptr;
}
}  // namespace

IntegrationRoutes::IntegrationRoutes(FakeVeltoService& service, QString scheme)
    : service_(service), scheme_(std::move(scheme)) {
    install();
}

json& IntegrationRoutes::state() {
    json& section = service_.state["integrations"];
    if (!section.is_object()) section = json::object();
    if (!section["catalog"].is_array()) section["catalog"] = json::array();
    return section;
}

void IntegrationRoutes::seed(const json& section) {
    service_.state["integrations"] = section.is_object() ? section : json::object();
    state();
}

void IntegrationRoutes::fail(const QString& operation, const QString& answer, int times) {
    state()["fail"][stdText(operation)] = {{"answer", stdText(answer)}, {"times", times}};
}

std::optional<HttpResponse> IntegrationRoutes::scriptedFailure(const char* operation) {
    json& fails = state()["fail"];
    if (!fails.is_object() || !fails.contains(operation)) return std::nullopt;
    json& entry = fails[operation];
    std::string answer;
    if (entry.is_string()) {
        answer = entry.get<std::string>();
    } else if (entry.is_object()) {
        answer = textAt(entry, "answer");
        const int times = entry.value("times", 1);
        if (times <= 1) fails.erase(operation);
        else entry["times"] = times - 1;
    }
    if (answer == "sso_required")
        return HttpResponse::error(403, QStringLiteral("sso_required"), QStringLiteral("Your organisation signs in with SSO"));
    if (answer == "sign_in_expired")
        return HttpResponse::error(401, QStringLiteral("sign_in_expired"), QStringLiteral("Sign in again"));
    if (answer == "not_found") return missing(QStringLiteral("Not found"));
    if (answer == "dropped") return HttpResponse::dropped();
    if (answer == "undecodable") return HttpResponse::json(200, {{"data", "unreadable"}});
    return std::nullopt;
}

json* IntegrationRoutes::integration(const QString& slug) { return findByKey(state()["catalog"], "slug", stdText(slug)); }

json* IntegrationRoutes::connection(const QString& id, json** integrationOut) {
    for (auto& entry : state()["catalog"]) {
        if (!entry.is_object()) continue;
        if (json* found = findByKey(entry["connections"], "id", stdText(id))) {
            if (integrationOut) *integrationOut = &entry;
            return found;
        }
    }
    return nullptr;
}

QString IntegrationRoutes::newId(const char* prefix) {
    json& section = state();
    const int next = section.value("next_id", 0) + 1;
    section["next_id"] = next;
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(next);
}

HttpResponse IntegrationRoutes::optionsPage(const HttpRequest& request, const json& options) {
    const QString query = request.query(QStringLiteral("query")).value_or(QString());
    json kept = json::array();
    for (const auto& option : options)
        if (query.isEmpty() || QString::fromStdString(textAt(option, "label")).contains(query, Qt::CaseInsensitive))
            kept.push_back(option);
    size_t start = 0;
    if (const auto cursor = request.query(QStringLiteral("cursor")); cursor && !cursor->isEmpty()) {
        bool ok = false;
        start = size_t(cursor->toUInt(&ok));
        if (!ok || start > kept.size()) return refusal(QStringLiteral("Unknown cursor"));
    }
    if (const auto context = request.query(QStringLiteral("context"))) {
        const json parsed = json::parse(context->toStdString(), nullptr, false);
        if (!parsed.is_object()) return refusal(QStringLiteral("The context is not an object"));
    }
    const size_t size = std::max(1, state().value("page_size", 20));
    json page = json::array();
    for (size_t i = start; i < kept.size() && i < start + size; ++i) page.push_back(kept[i]);
    json data{{"options", page}};
    if (start + size < kept.size()) data["next_cursor"] = std::to_string(start + size);
    return HttpResponse::data(data);
}

HttpResponse IntegrationRoutes::newAction(const json& conn, json record) {
    const QString id = newId("act");
    record["id"] = stdText(id);
    record["integration_slug"] = textAt(conn, "integration_slug");
    record["status"] = "pending";
    json& section = state();
    if (textAt(conn, "status") == "needs_reconnect") {
        record["status"] = "failed";
        record["failure"] = "needs_reconnect";
    } else {
        section["action_polls_left"][stdText(id)] = section.value("action_polls", 1);
    }
    section["actions"][stdText(id)] = record;
    return HttpResponse::data(record, 201);
}

void IntegrationRoutes::install() {
    FakeVeltoService& service = service_;

    service.authed("GET", QStringLiteral("integrations"), [this](const HttpRequest&, const QString&) {
        if (auto failure = scriptedFailure("catalog")) return *failure;
        return HttpResponse::data(state()["catalog"]);
    });

    service.authed("POST", QStringLiteral("integrations/{slug}/connect"), [this](const HttpRequest& request, const QString& user) {
        if (auto failure = scriptedFailure("connect")) return *failure;
        json* entry = integration(request.param(QStringLiteral("slug")));
        if (!entry) return missing(QStringLiteral("No such integration"));
        const json body = request.json();
        if (!body.is_object() || !isText(body, "return_to")) return refusal(QStringLiteral("Missing return_to"));
        json pending{{"slug", textAt(*entry, "slug")}, {"user", stdText(user)}, {"return_to", body["return_to"]}};
        if (body.contains("connection_id")) {
            if (!body["connection_id"].is_string()) return refusal(QStringLiteral("Bad connection_id"));
            if (!findByKey((*entry)["connections"], "id", body["connection_id"].get<std::string>()))
                return missing(QStringLiteral("No such connection"));
            pending["connection_id"] = body["connection_id"];
        }
        const std::string token = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        state()["pending_connects"][token] = pending;
        const QString slug = QString::fromLatin1(QUrl::toPercentEncoding(request.param(QStringLiteral("slug"))));
        QUrl url = service_.rootUrl();
        url.setPath(service_.v1(QStringLiteral("integrations/%1/authorize").arg(slug)), QUrl::TolerantMode);
        url.setQuery(QStringLiteral("pending=") + QString::fromStdString(token));
        return HttpResponse::data({{"url", stdText(url.toString(QUrl::FullyEncoded))}});
    });

    // The browser's page of the outside service: no bearer token, the pending connect names the user.
    service.open("GET", QStringLiteral("integrations/{slug}/authorize"), [this](const HttpRequest& request) {
        const std::string token = stdText(request.query(QStringLiteral("pending")).value_or(QString()));
        json& pendings = state()["pending_connects"];
        if (!pendings.is_object() || !pendings.contains(token)) return missing(QStringLiteral("No such sign-in"));
        const json pending = pendings[token];
        pendings.erase(token);
        const QString back = scheme_ + QStringLiteral("://integrations?status=");
        if (const std::string detail = textAt(state(), "connect_detail"); !detail.empty())
            return HttpResponse::redirect(302, (back + QStringLiteral("failed&detail=") + QString::fromStdString(detail)).toUtf8());
        json* entry = integration(QString::fromStdString(textAt(pending, "slug")));
        if (!entry) return missing(QStringLiteral("No such integration"));
        if (pending.contains("connection_id")) {
            if (json* existing = findByKey((*entry)["connections"], "id", textAt(pending, "connection_id"))) {
                (*existing)["status"] = "connected";
                (*existing)["connected_at"] = stdText(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
                existing->erase("actions");
            }
        } else {
            const FakeUser* user = service_.userById(QString::fromStdString(textAt(pending, "user")));
            json features = json::array();
            for (const auto& feature : listAt(*entry, "features")) features.push_back({{"key", textAt(feature, "key")}, {"on", true}});
            (*entry)["connections"].push_back({
                {"id", stdText(newId("conn"))},
                {"integration_slug", textAt(*entry, "slug")},
                {"scope", textAt(*entry, "scope")},
                {"label", user ? stdText(user->email) : std::string("account")},
                {"status", "connected"},
                {"settings", json::object()},
                {"connected_by", user ? stdText(user->firstName + QLatin1Char(' ') + user->lastName) : std::string()},
                {"capabilities", listAt(*entry, "capabilities")},
                {"connected_at", stdText(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                {"paused", false},
                {"features", features},
            });
        }
        return HttpResponse::redirect(302, (back + QStringLiteral("connected")).toUtf8());
    });

    service.authed("PATCH", QStringLiteral("integrations/connections/{id}/settings/{section}"),
                   [this](const HttpRequest& request, const QString&) {
                       if (auto failure = scriptedFailure("save_section")) return *failure;
                       json* entry = nullptr;
                       json* conn = connection(request.param(QStringLiteral("id")), &entry);
                       if (!conn) return missing(QStringLiteral("No such connection"));
                       const std::string sectionKey = stdText(request.param(QStringLiteral("section")));
                       json sections = (*entry)["settings"].value("sections", json::array());
                       if (!findByKey(sections, "key", sectionKey)) return missing(QStringLiteral("No such section"));
                       const json body = request.json();
                       if (!body.is_object() || !body.contains("values") || !body["values"].is_object())
                           return refusal(QStringLiteral("Missing values"));
                       for (const auto& [key, value] : body["values"].items())
                           if (!isSettingValue(value)) return refusal(QStringLiteral("A value has no known shape"));
                       json& saved = (*conn)["settings"][sectionKey];
                       if (!saved.is_object()) saved = json::object();
                       for (const auto& [key, value] : body["values"].items()) saved[key] = value;
                       return HttpResponse::empty();
                   });

    service.authed("GET", QStringLiteral("integrations/connections/{id}/settings/{section}/{field}/options"),
                   [this](const HttpRequest& request, const QString&) {
                       if (auto failure = scriptedFailure("field_options")) return *failure;
                       json* entry = nullptr;
                       if (!connection(request.param(QStringLiteral("id")), &entry))
                           return missing(QStringLiteral("No such connection"));
                       json sections = (*entry)["settings"].value("sections", json::array());
                       json* section = findByKey(sections, "key", stdText(request.param(QStringLiteral("section"))));
                       json* field = section ? findByKey((*section)["fields"], "key", stdText(request.param(QStringLiteral("field"))))
                                             : nullptr;
                       if (!field) return missing(QStringLiteral("No such field"));
                       if (textAt(*field, "source") != "remote") return refusal(QStringLiteral("The field has no remote options"));
                       const std::string from = textAt(*field, "options_from");
                       const std::string key = !from.empty() ? from
                                                             : stdText(request.param(QStringLiteral("section")) + QLatin1Char('/') +
                                                                    request.param(QStringLiteral("field")));
                       return optionsPage(request, listAt(state()["options"], key.c_str()));
                   });

    service.authed("GET", QStringLiteral("integrations/connections/{id}/options/{source}"),
                   [this](const HttpRequest& request, const QString&) {
                       if (auto failure = scriptedFailure("source_options")) return *failure;
                       json* entry = nullptr;
                       if (!connection(request.param(QStringLiteral("id")), &entry))
                           return missing(QStringLiteral("No such connection"));
                       json sources = (*entry)["settings"].value("option_sources", json::array());
                       const std::string key = stdText(request.param(QStringLiteral("source")));
                       if (!findByKey(sources, "key", key)) return missing(QStringLiteral("No such option source"));
                       return optionsPage(request, listAt(state()["options"], key.c_str()));
                   });

    service.authed("POST", QStringLiteral("integrations/connections/{id}/messages"), [this](const HttpRequest& request, const QString&) {
        if (auto failure = scriptedFailure("message")) return *failure;
        const json* conn = connection(request.param(QStringLiteral("id")));
        if (!conn) return missing(QStringLiteral("No such connection"));
        const json body = request.json();
        if (!body.is_object() || !isText(body, "target") || !isText(body, "kind")) return refusal(QStringLiteral("Missing target or kind"));
        const std::string kind = body["kind"];
        if (!(kind == "text" && isText(body, "text")) && !(kind == "recap" && isText(body, "meeting_id")))
            return refusal(QStringLiteral("A text message needs its text, a recap its meeting"));
        json record{{"kind", "message"}, {"target", body["target"]}};
        for (const char* key : {"target_label", "meeting_id"})
            if (isText(body, key)) record[key] = body[key];
        return newAction(*conn, record);
    });

    service.authed("POST", QStringLiteral("integrations/connections/{id}/emails"), [this](const HttpRequest& request, const QString&) {
        if (auto failure = scriptedFailure("email")) return *failure;
        const json* conn = connection(request.param(QStringLiteral("id")));
        if (!conn) return missing(QStringLiteral("No such connection"));
        const json body = request.json();
        const std::string delivery = body.is_object() ? textAt(body, "delivery") : std::string();
        if ((delivery != "draft" && delivery != "send") || !isTextList(body.value("to", json())) ||
            !isTextList(body.value("cc", json())) || !isText(body, "subject") || !isText(body, "body"))
            return refusal(QStringLiteral("An e-mail needs delivery, to, cc, subject and body"));
        const json to = body["to"];
        json record{{"kind", "email"},
                    {"action", delivery == "draft" ? "create_email_draft" : "send_email"},
                    {"target", to.empty() ? std::string() : to[0].get<std::string>()}};
        return newAction(*conn, record);
    });

    service.authed("GET", QStringLiteral("integrations/document-targets"), [this](const HttpRequest& request, const QString&) {
        if (auto failure = scriptedFailure("document_targets")) return *failure;
        const auto destination = request.query(QStringLiteral("destination"));
        json choices = json::array();
        for (const auto& entry : state()["catalog"]) {
            if (!entry.is_object() || textAt(entry, "category") != "docs") continue;
            if (destination && stdText(*destination) != textAt(entry, "slug")) continue;
            for (const auto& conn : listAt(entry, "connections")) {
                const bool usable = textAt(conn, "status") != "needs_reconnect" && !conn.value("paused", false);
                json choice{{"id", textAt(conn, "id")},
                            {"title", textAt(entry, "name")},
                            {"integration_slug", textAt(entry, "slug")},
                            {"recommended", choices.empty()},
                            {"available", usable}};
                if (isText(conn, "label")) choice["detail"] = conn["label"];
                if (!usable)
                    choice.update({{"reason", "needs_reconnect"},
                                   {"message", "Reconnect to save documents here."},
                                   {"action", {{"kind", "reconnect"}, {"label", "Reconnect"},
                                               {"integration_slug", textAt(entry, "slug")}, {"connection_id", textAt(conn, "id")}}}});
                choices.push_back(choice);
            }
        }
        json data{{"choices", choices}};
        if (choices.empty())
            data["empty"] = {{"available", false},
                             {"reason", "not_connected"},
                             {"message", "Connect a document integration to save notes."},
                             {"action", {{"kind", "open_integrations"}, {"label", "Open integrations"}}}};
        return HttpResponse::data(data);
    });

    service.authed("POST", QStringLiteral("integrations/connections/{id}/documents"), [this](const HttpRequest& request, const QString&) {
        if (auto failure = scriptedFailure("document")) return *failure;
        const json* conn = connection(request.param(QStringLiteral("id")));
        if (!conn) return missing(QStringLiteral("No such connection"));
        const json body = request.json();
        const bool meeting = body.is_object() && isText(body, "meeting_id") && isText(body, "time_zone");
        const bool markdown = body.is_object() && isText(body, "title") && isText(body, "markdown");
        if (meeting == markdown) return refusal(QStringLiteral("A document is a meeting's or a Markdown text"));
        json record{{"kind", "document"}, {"target", textAt(*conn, "id")}};
        if (meeting) record["meeting_id"] = body["meeting_id"];
        else record["target_label"] = body["title"];
        return newAction(*conn, record);
    });

    service.authed("GET", QStringLiteral("integrations/actions/{id}"), [this](const HttpRequest& request, const QString&) {
        if (auto failure = scriptedFailure("action")) return *failure;
        const std::string id = stdText(request.param(QStringLiteral("id")));
        json& section = state();
        if (!section["actions"].is_object() || !section["actions"].contains(id)) return missing(QStringLiteral("No such action"));
        json& record = section["actions"][id];
        json& polls = section["action_polls_left"];
        if (record.value("status", "") == "pending" && polls.is_object() && polls.contains(id)) {
            const int left = polls[id].get<int>();
            if (left > 0) {
                polls[id] = left - 1;
            } else {
                polls.erase(id);
                const json outcome = section.value("action_outcome", json{{"status", "sent"}, {"url", "https://chat.example.com/m/" + id}});
                record.update(outcome);
            }
        }
        return HttpResponse::data(record);
    });

    service.authed("PATCH", QStringLiteral("integrations/connections/{id}/paused"), [this](const HttpRequest& request, const QString&) {
        if (auto failure = scriptedFailure("paused")) return *failure;
        json* conn = connection(request.param(QStringLiteral("id")));
        if (!conn) return missing(QStringLiteral("No such connection"));
        const json body = request.json();
        if (!body.is_object() || !body.contains("paused") || !body["paused"].is_boolean())
            return refusal(QStringLiteral("Missing paused"));
        const bool paused = body["paused"];
        if (!body.contains("feature")) {
            (*conn)["paused"] = paused;
            return HttpResponse::empty();
        }
        if (!body["feature"].is_string()) return refusal(QStringLiteral("Bad feature"));
        json* feature = findByKey((*conn)["features"], "key", body["feature"].get<std::string>());
        if (!feature) return missing(QStringLiteral("No such feature"));
        (*feature)["on"] = !paused;
        return HttpResponse::empty();
    });

    service.authed("DELETE", QStringLiteral("integrations/connections/{id}"), [this](const HttpRequest& request, const QString&) {
        if (auto failure = scriptedFailure("disconnect")) return *failure;
        json* entry = nullptr;
        if (!connection(request.param(QStringLiteral("id")), &entry)) return missing(QStringLiteral("No such connection"));
        json kept = json::array();
        for (const auto& conn : (*entry)["connections"])
            if (textAt(conn, "id") != stdText(request.param(QStringLiteral("id")))) kept.push_back(conn);
        (*entry)["connections"] = kept;
        return HttpResponse::empty();
    });
}

}  // namespace velto::fakes
