#include "fakes/UploadListingRoutes.h"

#include "fakes/NoteRoutes.h"

namespace velto::fakes {

void installUploadListing(FakeVeltoService& service) {
    service.http().script("POST", service.v1(QStringLiteral("meetings")), [&service](const HttpRequest& request) {
        HttpResponse answer = service.http().routeAnswer(request);
        if (answer.status != 201) return answer;
        const auto created = nlohmann::json::parse(answer.body.toStdString(), nullptr, false);
        const auto body = request.json();
        const std::optional<QString> creator = service.authenticate(request);
        if (!created.is_object() || !created.contains("data") || !body.is_object() || !creator) return answer;
        const QString userId = *creator;
        const std::string id = created["data"].value("id", "");
        auto& listed = service.state["workspace_meetings"];
        if (!listed.is_array()) listed = nlohmann::json::array();
        for (const auto& meeting : listed)
            if (meeting.value("id", "") == id) return answer;  // a repeated create
        const FakeUser* user = service.userById(userId);
        const std::string title = body.value("title", "");
        nlohmann::json meeting = {{"id", id},
                                  {"user_id", userId.toStdString()},
                                  {"title", title.empty() ? "Untitled meeting" : title},
                                  {"untitled", title.empty()},
                                  {"kind", body.value("kind", "meeting")},
                                  {"started_at", body["started_at"]},
                                  {"has_note", false},
                                  {"segment_count", 0},
                                  {"access_level", "creator"},
                                  {"actions", ownerActions()}};
        if (user) meeting["owner_name"] = (user->firstName + QLatin1Char(' ') + user->lastName).trimmed().toStdString();
        listed.insert(listed.begin(), std::move(meeting));
        return answer;
    }, -1);
}

}  // namespace velto::fakes
