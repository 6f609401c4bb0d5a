#include "ask/views/AskPreviewService.h"

#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "fakes/AskRoutes.h"
#include "fakes/FakeVeltoService.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace velto::ask::views {

namespace {

using fakes::HttpRequest;
using fakes::HttpResponse;
using fakes::StreamChunk;
using nlohmann::json;

// An answer held open far longer than any preview or test lasts.
constexpr int kHeldMs = 24 * 60 * 60 * 1000;

json model(const char* id, const char* label, const char* provider, const char* providerLabel, bool available) {
    return {{"id", id}, {"label", label}, {"provider", provider}, {"provider_label", providerLabel}, {"available", available}};
}

json previewMenu() {
    json sonnet = model("claude-sonnet", "Claude Sonnet", "anthropic", "Anthropic", true);
    sonnet["is_default"] = true;
    json gpt = model("gpt-4o", "GPT-4o", "openai", "OpenAI", true);
    gpt["message"] = "Answers more slowly today.";
    json gemini = model("gemini-pro", "Gemini Pro", "google", "Google", false);
    gemini["reason"] = "attachment_type";
    gemini["message"] = "This model cannot read one of the attached files.";
    return {{"default_model", "claude-sonnet"},
            {"selected_model", "claude-sonnet"},
            {"models", json::array({sonnet, gpt, gemini, model("fails", "House model", "other", "Velto", true)})}};
}

json chat(const char* id, const char* title, json folders, json meetings) {
    return {{"id", id},
            {"title", title},
            {"scope", {{"folder_ids", std::move(folders)}, {"meeting_ids", std::move(meetings)}}},
            {"created_at", "2026-12-15T08:30:00Z"},
            {"turns", json::array()}};
}

// The picture every signed link opens.
QByteArray previewPicture() {
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(0x7A, 0x9C, 0xD8));
    QPainter painter(&picture);
    painter.fillRect(6, 8, 28, 4, Qt::white);
    painter.fillRect(6, 18, 20, 4, Qt::white);
    painter.fillRect(6, 28, 24, 4, Qt::white);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

}  // namespace

AskPreviewService::AskPreviewService(QObject* parent) : QObject(parent), service_(std::make_unique<fakes::FakeVeltoService>()) {
    fakes::installAskRoutes(*service_);
    service_->listen();
    auto& service = *service_;
    const QString user = service.addUser(QStringLiteral("preview@example.com")).id;
    const fakes::FakeTokens tokens = service.issueTokens(user);
    accessToken_ = tokens.accessToken;
    refreshToken_ = tokens.refreshToken;
    service.state["ask"] = {{"models", previewMenu()},
                            {"chats", json::array({chat("chat-1", "Follow-up e-mail for Contoso", {"contoso"}, json::array()),
                                                   chat("chat-2", "Roadmap review recap", json::array(), {"roadmap"}),
                                                   chat("chat-3", "Which risks came up in the last month?", json::array(),
                                                        json::array())})}};
    service.state["workspace_meetings"] = json::array({{{"id", "wm-1"},
                                                        {"user_id", "preview"},
                                                        {"title", "Roadmap review"},
                                                        {"kind", "meeting"},
                                                        {"started_at", "2026-12-14T15:00:00Z"},
                                                        {"has_note", false},
                                                        {"segment_count", 0}}});

    auto& http = service.http();
    http.script("GET", service.v1(QStringLiteral("ask/models")), [this](const HttpRequest& request) {
        if (menuFails) return HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("The models could not be loaded."));
        return service_->http().routeAnswer(request);
    }, -1);
    http.script("PUT", service.v1(QStringLiteral("ask/models/selected")), [this](const HttpRequest& request) {
        if (request.json().value("model", std::string()) == "fails")
            return HttpResponse::error(403, QStringLiteral("model_unavailable"), QStringLiteral("The choice could not be saved."));
        return service_->http().routeAnswer(request);
    }, -1);
    http.script("POST", service.v1(QStringLiteral("ask/attachments")), [this](const HttpRequest& request) {
        const auto name = QRegularExpression(QStringLiteral("filename=\"([^\"]*)\"")).match(QString::fromUtf8(request.body));
        HttpResponse answer = service_->http().routeAnswer(request);
        return name.hasMatch() && name.captured(1).startsWith(QLatin1String("slow")) ? answer.after(kHeldMs) : answer;
    }, -1);
    http.route("GET", QStringLiteral("/files/preview.png"),
               [](const HttpRequest&) { return HttpResponse::text(200, previewPicture(), "image/png"); });
    http.script("GET", service.v1(QStringLiteral("ask/attachments/{id}/link")), [this](const HttpRequest& request) {
        if (request.param(QStringLiteral("id")).startsWith(QLatin1String("gone")))
            return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No such attachment"));
        const QString expires = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
        return HttpResponse::data({{"url", rootUrl().toString().toStdString() + "/files/preview.png"}, {"expires_at", expires.toStdString()}});
    }, -1);
    http.script("POST", service.v1(QStringLiteral("ask/chats")), [](const HttpRequest&) {
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        return HttpResponse::data({{"id", "preview-chat"}, {"title", "Preview"}, {"created_at", now.toStdString()}});
    }, -1);
    // The streamed text so far, then held open: the answer stays under way.
    http.script("POST", service.v1(QStringLiteral("ask/chats/{id}/turns/stream")), [this](const HttpRequest&) {
        std::vector<StreamChunk> chunks;
        for (const QString& delta : streamed)
            chunks.push_back({QByteArray::fromStdString(json{{"delta", delta.toStdString()}}.dump()) + '\n'});
        chunks.push_back({QByteArray(), kHeldMs});
        return HttpResponse::ndjson(std::move(chunks));
    }, -1);
    for (const char* path : {"ask/chats/{id}", "ask/attachments/{id}"})
        http.script("DELETE", service.v1(QString::fromLatin1(path)), [](const HttpRequest&) { return HttpResponse::data(json::object()); }, -1);
}

AskPreviewService::~AskPreviewService() = default;

QUrl AskPreviewService::rootUrl() const { return service_->rootUrl(); }

api::SessionTokens AskPreviewService::tokens() const { return api::SessionTokens{accessToken_, refreshToken_}; }

std::unique_ptr<api::VeltoClient> AskPreviewService::makeClient() const {
    return std::make_unique<api::VeltoClient>(rootUrl(), std::make_shared<api::InMemoryTokenStore>(tokens()),
                                              api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en"));
}

int AskPreviewService::menuRequests() const { return service_->http().count("GET", service_->v1(QStringLiteral("ask/models"))); }

}  // namespace velto::ask::views
