#pragma once
// Integrations on the fake service: the catalogue with its connections, the settings of each
// connection, remote options, messages, e-mails and documents sent through a connection and their
// action records, pausing, disconnecting, and connecting through a browser page of the fake.
// Everything lives in the service's state under "integrations" (seeded as it stands, and saved with
// the state file), shared by every signed-in user:
//   {"catalog": [integration records exactly as GET integrations answers them, connections inside],
//    "options": {"<option source key>" or "<section key>/<field key>": [{"id", "label", "url"?}]},
//    "page_size": options per page (default 20),
//    "action_polls": reads of a new action that still answer "pending" (default 1),
//    "action_outcome": members a finished action takes (default {"status": "sent"} and a "url"),
//    "connect_detail": a failure code the browser page returns instead of connecting,
//    "fail": {"<operation>": "<answer>" or {"answer", "times"}}}
// The operations are "catalog", "connect", "save_section", "field_options", "source_options",
// "message", "email", "document_targets", "document", "action", "paused" and "disconnect"; the
// answers are "sso_required" (403), "sign_in_expired" (401), "not_found" (404), "dropped" (the
// connection closes without an answer) and "undecodable" (200 whose "data" reads as nothing).
//
// A remote field's options are those of its "options_from" source, else those kept under
// "<section>/<field>"; a query keeps the options whose label contains it (any case), and the cursor
// is the index of the page's first option. Connecting answers the address of the fake's page
// GET integrations/{slug}/authorize?pending=…, which adds (or, for a reconnect, repairs, with a new
// "connected_at") the connection and sends the browser to "<scheme>://integrations?status=connected",
// or with "connect_detail" set to "<scheme>://integrations?status=failed&detail=…".
#include "fakes/FakeVeltoService.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace velto::fakes {

class IntegrationRoutes {
public:
    // Installs the routes; the object must outlive the service's use of them.
    explicit IntegrationRoutes(FakeVeltoService& service, QString scheme = QStringLiteral("velto.mac"));
    IntegrationRoutes(const IntegrationRoutes&) = delete;
    IntegrationRoutes& operator=(const IntegrationRoutes&) = delete;

    // Replaces the section (the seed's "integrations").
    void seed(const nlohmann::json& section);
    // The section as it stands.
    nlohmann::json& state();
    // The next `times` requests of the operation get the answer (see above).
    void fail(const QString& operation, const QString& answer, int times = 1);

private:
    void install();
    nlohmann::json* integration(const QString& slug);
    // The connection and its integration; null when there is none.
    nlohmann::json* connection(const QString& id, nlohmann::json** integrationOut = nullptr);
    std::optional<HttpResponse> scriptedFailure(const char* operation);
    HttpResponse optionsPage(const HttpRequest& request, const nlohmann::json& options);
    HttpResponse newAction(const nlohmann::json& connection, nlohmann::json record);
    QString newId(const char* prefix);

    FakeVeltoService& service_;
    QString scheme_;
};

}  // namespace velto::fakes
