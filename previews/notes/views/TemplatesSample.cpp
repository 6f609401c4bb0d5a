#include "notes/views/TemplatesSample.h"

#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/NoteRoutes.h"
#include "notes/templates/TemplateStore.h"
#include "notes/views/NotesEnvironment.h"

#include <QFile>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace velto::notes::views {

namespace {

using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

// A held request: answered long after any preview or test is over.
constexpr int kHeldMs = 24 * 60 * 60 * 1000;

json developmentSeed() {
    QFile file(QStringLiteral(VELTO_DEV_SEED));
    if (!file.open(QIODevice::ReadOnly)) return json::object();
    json seed = json::parse(file.readAll().toStdString(), nullptr, false);
    return seed.is_object() ? seed : json::object();
}

}  // namespace

TemplatesSample::TemplatesSample(QObject* parent) : QObject(parent), service_(std::make_unique<fakes::FakeVeltoService>()) {
    fakes::installNoteRoutes(*service_);
    service_->listen();
    // The demo user and the demo templates, as the development service starts with them.
    const json seed = developmentSeed();
    json only = {{"note_templates", seed.value("note_templates", json::array())}};
    if (seed.contains("accounts")) only["accounts"] = seed["accounts"];
    service_->applySeed(only);
    const fakes::FakeTokens tokens = service_->issueTokens(QStringLiteral("usr_demo"));

    // The list as the setup asks, and changes that fail (or wait).
    auto& http = service_->http();
    http.script("GET", service_->v1(QStringLiteral("note-templates")), [this](const HttpRequest& request) {
        if (setup_ == QLatin1String("loading")) return HttpResponse::data(json::array()).after(kHeldMs);
        if (setup_ == QLatin1String("empty")) return HttpResponse::data(json::array());
        if (setup_ != QLatin1String("seed"))
            return HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("The service is not available right now"));
        return service_->http().routeAnswer(request);
    }, -1);
    const auto change = [this](const HttpRequest&) {
        HttpResponse failure =
            HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("The service is not available right now"));
        return holdsChanges_ ? failure.after(kHeldMs) : failure;
    };
    for (const auto& [method, path] : {std::pair<QByteArray, QString>{"POST", QStringLiteral("note-templates")},
                                       {"PATCH", QStringLiteral("note-templates/{id}")},
                                       {"PUT", QStringLiteral("note-templates/{id}")},
                                       {"DELETE", QStringLiteral("note-templates/{id}")},
                                       {"POST", QStringLiteral("note-templates/{id}/duplicate")}})
        http.script(method, service_->v1(path), change, -1);

    client_ = std::make_shared<api::VeltoClient>(
        service_->rootUrl(), std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{tokens.accessToken, tokens.refreshToken}),
        api::VeltoClient::sharedSession(), std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("sample-key")),
        QStringLiteral("en"));
    store_ = std::make_unique<templates::TemplateStore>(client_);
}

TemplatesSample::~TemplatesSample() {
    if (NotesEnvironment::shared().templates() == store_.get()) NotesEnvironment::shared().setTemplates(nullptr);
    store_.reset();
}

QObject* TemplatesSample::storeObject() const { return store_.get(); }

void TemplatesSample::setSetup(const QString& setup) {
    if (setup_ == setup) return;
    setup_ = setup;
    emit setupChanged();
}

void TemplatesSample::setHoldsChanges(bool holds) {
    if (holdsChanges_ == holds) return;
    holdsChanges_ = holds;
    emit setupChanged();
}

void TemplatesSample::install() { NotesEnvironment::shared().setTemplates(store_.get()); }

void TemplatesSample::loadNow() { QCoro::waitFor(store_->load()); }

}  // namespace velto::notes::views
