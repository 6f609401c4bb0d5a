#include "ui/workspace/WorkspaceMeetingViewsFixture.h"

#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "fakes/NoteRoutes.h"
#include "support/ConditionWait.h"
#include "api/VeltoClient.h"

#include <QPointer>

namespace velto::ui::workspace {

namespace meeting_views {

using nlohmann::json;

json segment(const char* id, int ms, const char* text, const char* channel, const char* speaker = nullptr) {
    json s{{"id", id}, {"start_ms", ms}, {"text", text}, {"channel", channel}, {"speaker_id", nullptr}};
    if (speaker) s["speaker_id"] = speaker;
    return s;
}

json item(const char* id, const char* kind, const char* text, const char* section = nullptr, const char* owner = nullptr,
          const char* due = nullptr, bool completed = false) {
    json i{{"id", id}, {"kind", kind}, {"text", text}, {"evidence", json::array({{{"segment_id", "s1"}}})}};
    if (section) i["section"] = section;
    if (owner) i["owner_name"] = owner;
    if (due) i["due_at"] = due;
    if (completed) i["completed_at"] = "2026-12-10T09:00:00Z";
    return i;
}

json roadmapNote() {
    return {{"overview", "Sam walked through the budget for the next two quarters and moved the mobile roadmap review to next "
                         "week. Hiring for the mobile role starts in January."},
            {"model_id", "m"},
            {"generated_at", "2026-12-14T15:50:00Z"},
            {"template", {{"id", "tpl_review"}, {"name", "Product review"}, {"icon", "\xF0\x9F\x97\xBA"}, {"color", "violet"},
                          {"slug", "product_review"}, {"deleted", false}}},
            {"items", json::array({{{"id", "a1"}, {"kind", "key_point"}, {"text", "Ask finance about the travel budget."}},
                                   item("i1", "key_point", "The budget covers the next two quarters.", "Priorities"),
                                   item("i2", "decision", "The mobile roadmap review moves to next week.", "Priorities"),
                                   item("i3", "risk", "The pricing page may slip past the launch.", "Risks"),
                                   item("i4", "action_item", "Send the budget sheet to the team.", "Next steps", "Sam Lee",
                                        "2026-12-18T00:00:00Z"),
                                   item("i5", "action_item", "Book the design review.", "Next steps", "Me", nullptr, true),
                                   item("i6", "action_item", "Share the hiring plan.", nullptr, "Priya Patel")})}};
}

json transcript() {
    return json::array({segment("s1", 65000, "Let's start with the budget for the next two quarters.", "system", "spk_sam"),
                        segment("s2", 71000, "It covers travel and the two new hires.", "system", "spk_sam"),
                        segment("s3", 80000, "Does it include the pilot with Contoso?", "microphone"),
                        segment("s4", 86000, "Not yet; that comes from the sales budget.", "system", "spk_sam"),
                        segment("s5", 95000, "Then I'll ask finance about it this week.", "microphone"),
                        segment("s6", 99000, "Good. The mobile roadmap review moves to next week.", "system", "spk_priya"),
                        segment("s7", 4530000, "Thanks, everyone.", "room")});
}

}  // namespace meeting_views

using namespace meeting_views;

WorkspaceMeetingFixture::WorkspaceMeetingFixture(QObject* parent) : QObject(parent) {}

WorkspaceMeetingFixture::~WorkspaceMeetingFixture() = default;

int WorkspaceMeetingFixture::requests(const QString& method, const QString& path) const {
    return const_cast<fakes::FakeVeltoService&>(service_).http().count(method.toUtf8(), service_.v1(path));
}

void WorkspaceMeetingFixture::setOnline(bool online) {
    if (monitor_) monitor_->update(online);
}

void WorkspaceMeetingFixture::setScenario(const QString& scenario) {
    if (!scenario_.isEmpty() || scenario.isEmpty()) return;
    scenario_ = scenario;
    const QString& s = scenario_;
    service_.listen();
    fakes::installNoteRoutes(service_);
    auto& dana = service_.addUser(QStringLiteral("dana@velto.test"), QStringLiteral("pw"));
    dana.firstName = QStringLiteral("Dana");
    dana.lastName = QStringLiteral("Demo");
    userId_ = dana.id;
    const auto tokens = service_.issueTokens(dana.id);
    auto store = std::make_shared<api::InMemoryTokenStore>();
    store->save({tokens.accessToken, tokens.refreshToken});
    client_ = std::make_shared<api::VeltoClient>(service_.rootUrl(), store, api::VeltoClient::sharedSession(),
                                                 std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-1")),
                                                 QStringLiteral("en"));

    const bool own = s == QLatin1String("transcript") || s == QLatin1String("voice-note") || s == QLatin1String("writing") ||
                     s == QLatin1String("checking") || s == QLatin1String("in-person");
    json meeting{{"id", "wm1"},
                 {"user_id", own ? dana.id.toStdString() : std::string("usr_sam")},
                 {"owner_name", own ? "Dana Demo" : "Sam Lee"},
                 {"title", "Roadmap review"},
                 {"kind", "meeting"},
                 {"started_at", "2026-12-14T15:00:00Z"},
                 {"duration_seconds", 2700},
                 {"has_note", true},
                 {"segment_count", 7},
                 {"tags", json::array({{{"id", "t1"}, {"name", "Budget"}, {"source", "generated"}},
                                       {{"id", "t2"}, {"name", "Mobile roadmap"}, {"source", "generated"}}})},
                 {"actions", {{"rename", {{"available", true}}}, {"share", {{"available", true}}}, {"file", {{"available", true}}},
                              {"delete", {{"available", true}}}, {"ask", {{"available", true}}}}},
                 {"speakers", json::array({{{"id", "spk_sam"}, {"label", "Speaker 1"}, {"person_name", "Sam Lee"}},
                                           {{"id", "spk_priya"}, {"label", "Speaker 2"}, {"person_name", "Priya Patel"}}})},
                 {"segments", transcript()}};
    auto& state = service_.state;
    if (s == QLatin1String("voice-note")) {
        meeting["kind"] = "quick_thought";
        meeting["title"] = "";
        meeting["untitled"] = true;
        meeting["duration_seconds"] = 95;
        meeting["tags"] = json::array();
        meeting["segments"] = json::array({segment("s1", 2000, "Note to self: the pricing page needs a plan for teams.", "microphone"),
                                           segment("s2", 9000, "Ask Sam whether the budget sheet covers the pilot.", "microphone")});
        state["notes"]["wm1"] = {{"overview", "A reminder for the pricing page and the budget sheet."},
                                 {"model_id", "m"},
                                 {"generated_at", "2026-12-14T15:02:00Z"},
                                 {"items", json::array({item("v1", "action_item", "Plan the teams section of the pricing page.",
                                                             nullptr, "Me", "2026-12-18T00:00:00Z")})}};
    } else if (s == QLatin1String("untitled")) {
        meeting["title"] = "";
        meeting["untitled"] = true;
        meeting["tags"] = json::array();
        state["notes"]["wm1"] = roadmapNote();
    } else if (s == QLatin1String("writing")) {
        meeting["stages"] = json::array({{{"stage", "notes"}, {"status", "running"}}});
        state["note_preview_streams"]["wm1"] = json::array(
            {{{"preview",
               {{"overview", "Sam walked through the budget for the next two quarters."},
                {"items", json::array({{{"text", "The budget covers the next two quarters."}, {"section", "Priorities"}},
                                       {{"text", "The mobile roadmap review moves to next week."}, {"section", "Priorities"}},
                                       {{"text", "Send the budget sheet to the team."}, {"section", "Next steps"}}})}}}}});
    } else if (s == QLatin1String("checking")) {
        meeting["stages"] = json::array(
            {{{"stage", "notes"}, {"status", "running"}, {"outcome", "draft"}, {"updated_at", "2026-12-14T15:49:00Z"}}});
        state["notes"]["wm1"] = roadmapNote();
    } else if (s == QLatin1String("transcript")) {
        // No note and no notebook: the page opens on the transcript.
        meeting["has_note"] = false;
    } else {
        state["notes"]["wm1"] = roadmapNote();
        if (s == QLatin1String("notes") || s == QLatin1String("in-person"))
            state["notebooks"]["wm1"] = {{"text", "Agenda:\n- budget for Q1 and Q2\n- mobile roadmap"}, {"revision", 1}};
    }
    if (s == QLatin1String("in-person")) {
        meeting["in_person"] = true;
        meeting["title"] = "Design sync: onboarding";
    }
    state["workspace_meetings"] = json::array({meeting});
    if (s == QLatin1String("loading"))
        service_.http().script("GET", service_.v1(QStringLiteral("meetings/wm1/segments")), fakes::HttpResponse::data(json::array()).after(60000));
    if (s == QLatin1String("deleted"))
        service_.http().script("GET", service_.v1(QStringLiteral("meetings/wm1/segments")),
                               fakes::HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such meeting")));

    meetings_ = std::make_unique<folders::WorkspaceMeetings>(client_);
    meetings_->remember({api::WorkspaceMeeting::fromJson(meeting)});
    monitor_ = new platform::network::FakeNetworkPathMonitor;
    connectivity_ = std::make_unique<platform::network::Connectivity>(std::unique_ptr<platform::network::NetworkPathMonitor>(monitor_));
    WorkspaceMeetingServices services;
    services.client = client_;
    services.userId = [id = userId_] { return std::optional<QString>(id); };
    services.meetings = meetings_.get();
    services.connectivity = connectivity_.get();
    page_ = std::make_unique<WorkspaceMeetingPageModel>(services, QStringLiteral("wm1"));
    // Opened from a citation of a line: the transcript at that line's passage, though it has notes.
    if (s == QLatin1String("cited")) page_->landOn(QStringLiteral("transcript"), QStringLiteral("s5"));
    emit readyChanged();
    start();
}

QCoro::Task<void> WorkspaceMeetingFixture::start() {
    QPointer<WorkspaceMeetingFixture> self(this);
    if (scenario_ == QLatin1String("offline")) setOnline(false);
    // The view shows the page, which loads as it does: "loading" holds the transcript's answer, so
    // it is ready once the page has asked; "writing" once the preview has streamed in.
    const bool loaded = co_await test::until(this, [this] {
        if (scenario_ == QLatin1String("loading")) return requests(QStringLiteral("GET"), QStringLiteral("meetings/wm1/segments")) > 0;
        if (page_->area() == QLatin1String("loading")) return false;
        return scenario_ != QLatin1String("writing") || page_->preview().has_value();
    });
    if (!self) co_return;
    if (!loaded) qWarning("The workspace meeting fixture (%s): the page did not load", qPrintable(scenario_));
    ready_ = true;
    emit readyChanged();
}

}  // namespace velto::ui::workspace
