// Share links, diagnostics uploads and the push subscription of the fake service.
// State: service.state["share_links"][meeting] (list), ["diagnostics"][uuid] (last body),
// ["push"][id] (subscription body). A link of this service (on the loopback address with a port,
// at "/s/{id}": those it made and the seed's) is answered on the running service's address,
// "<root>/s/{id}", whatever port it was stored with; a new one is dated the day it is made; GET
// "<root>/s/{id}" answers a small page naming the meeting and what of it the link shares (410
// once the link is turned off or has expired).
#include "fakes/FakeVeltoService.h"

#include <QDateTime>

namespace velto::fakes {

namespace {
// A share link as the service answers it: one it made at some start (on the loopback address
// with a port, at "/s/{id}") is on this start's address; any other "url", or none, as kept.
nlohmann::json addressedLink(const nlohmann::json& link, const QUrl& root) {
    nlohmann::json out = link;
    if (!link.contains("url") || !link["url"].is_string()) return out;
    const QUrl kept(QString::fromStdString(link["url"].get<std::string>()));
    if (kept.host() == QLatin1String("127.0.0.1") && kept.port() != -1 &&
        kept.path() == QStringLiteral("/s/") + QString::fromStdString(link.value("id", std::string())))
        out["url"] = root.toString().toStdString() + kept.path().toStdString();
    return out;
}
nlohmann::json addressedLinks(const nlohmann::json& links, const QUrl& root) {
    nlohmann::json out = nlohmann::json::array();
    if (links.is_array())
        for (const auto& link : links) out.push_back(addressedLink(link, root));
    return out;
}
// The title a meeting is known by here: the workspace's record, else its upload's.
QString sharedMeetingTitle(const nlohmann::json& state, const std::string& meetingId) {
    for (const auto& m : state.value("workspace_meetings", nlohmann::json::array()))
        if (m.is_object() && m.value("id", std::string()) == meetingId) {
            const std::string title = m.value("title", std::string());
            if (!title.empty() && !m.value("untitled", false)) return QString::fromStdString(title);
            return QString::fromLatin1(m.value("kind", std::string()) == "quick_thought" ? "A voice note" : "An untitled meeting");
        }
    const auto uploads = state.value("meetings", nlohmann::json::object());
    if (uploads.is_object() && uploads.contains(meetingId)) {
        const auto create = uploads[meetingId].value("create", nlohmann::json::object());
        if (create.contains("title") && create["title"].is_string() && !create["title"].get<std::string>().empty())
            return QString::fromStdString(create["title"].get<std::string>());
    }
    return QStringLiteral("An untitled meeting");
}
}  // namespace

void FakeVeltoService::installShareRoutes() {
    authed("GET", QStringLiteral("meetings/{id}/share-links"), [this](const HttpRequest& request, const QString&) {
        const auto& links = state["share_links"];
        const std::string id = request.param("id").toStdString();
        return HttpResponse::data(links.is_object() && links.contains(id) ? addressedLinks(links[id], rootUrl()) : nlohmann::json::array());
    });
    authed("POST", QStringLiteral("meetings/{id}/share-links"), [this](const HttpRequest& request, const QString&) {
        const std::string scope = request.json().value("scope", "");
        if (scope != "note" && scope != "transcript" && scope != "note_and_transcript")
            return HttpResponse::error(422, QStringLiteral("invalid_scope"), QStringLiteral("Unknown scope"));
        // Counted in the state: a service started again from its state file makes no id twice.
        const int64_t n = state.value("share_counter", int64_t(0)) + 1;
        state["share_counter"] = n;
        const std::string id = "lnk_" + std::to_string(n);
        nlohmann::json link{{"id", id}, {"scope", scope}, {"status", "active"}, {"expires_at", nullptr},
                            {"url", rootUrl().toString().toStdString() + "/s/" + id},
                            {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}};
        state["share_links"][request.param("id").toStdString()].push_back(link);
        return HttpResponse::data(addressedLink(link, rootUrl()), 201);
    });
    authed("DELETE", QStringLiteral("share-links/{id}"), [this](const HttpRequest& request, const QString&) {
        for (auto& [meeting, links] : state["share_links"].items())
            for (auto& link : links)
                if (link["id"] == request.param("id").toStdString()) {
                    link["status"] = "revoked";
                    return HttpResponse::data(addressedLink(link, rootUrl()));
                }
        return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such link"));
    });
    // The link itself, opened in a browser: a page naming the meeting and what of it is shared.
    http_.route("GET", prefix_ + QStringLiteral("/s/{id}"), [this](const HttpRequest& request) {
        const std::string id = request.param("id").toStdString();
        const auto& all = state["share_links"];
        if (all.is_object())
            for (const auto& [meeting, links] : all.items())
                for (const auto& link : links) {
                    if (!link.is_object() || link.value("id", std::string()) != id) continue;
                    const QString title = sharedMeetingTitle(state, meeting);
                    const std::string expires = link.contains("expires_at") && link["expires_at"].is_string() ? link["expires_at"].get<std::string>() : "";
                    const bool expired = !expires.empty() && QDateTime::fromString(QString::fromStdString(expires), Qt::ISODate) <
                                                                 QDateTime::currentDateTimeUtc();
                    if (link.value("status", std::string()) != "active" || expired)
                        return linkPage(410, title, {QStringLiteral("This link no longer works.")});
                    const std::string scope = link.value("scope", std::string());
                    const QString shared = scope == "note"         ? QStringLiteral("The meeting's notes are shared with you.")
                                           : scope == "transcript" ? QStringLiteral("The meeting's transcript is shared with you.")
                                                                   : QStringLiteral("The meeting's notes and transcript are shared with you.");
                    return linkPage(200, title, {shared});
                }
        return linkPage(404, QStringLiteral("Link not found"), {QStringLiteral("No meeting is shared by this link.")});
    });
    authed("PUT", QStringLiteral("diagnostics/meetings/{id}"), [this](const HttpRequest& request, const QString&) {
        state["diagnostics"][request.param("id").toStdString()] = request.json();
        return HttpResponse::empty(204);
    });
    authed("PUT", QStringLiteral("push/mac-subscription"), [this](const HttpRequest& request, const QString&) {
        const std::string id = "sub_" + std::to_string(++shareCounter_);
        state["push"][id] = request.json();
        return HttpResponse::data({{"id", id}});
    });
    authed("DELETE", QStringLiteral("push/mac-subscription/{id}"), [this](const HttpRequest& request, const QString&) {
        state["push"].erase(request.param("id").toStdString());
        return HttpResponse::empty(204);
    });
}

}  // namespace velto::fakes
