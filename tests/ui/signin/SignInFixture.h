#pragma once
// An account store over the fake service as the sign-in screens use it: the browser sign-in
// routes, the passkey routes, a browser that follows the start page's redirect back into the
// bridge (or keeps waiting), the fake authenticator, and a record of the analytics calls.
#include "accounts/AccountPlatform.h"
#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/PasskeyRoutes.h"
#include "fakes/ServerSignInRoutes.h"
#include "platform/passkeys/FakeAuthenticator.h"
#include "support/TaskWait.h"
#include "ui/signin/SignInSupport.h"
#include "api/VeltoClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace velto::test {

class SignInFixture : public ::testing::Test {
protected:
    using Method = diagnostics::analytics::SignInMethod;
    using Reason = diagnostics::analytics::SignInFailureReason;
    static inline const QString kScheme = QStringLiteral("velto.test");

    SignInFixture()
        : flow(kScheme, [this](const QUrl& url) { return visit(url); }),
          platform(flow, &authenticator, QStringLiteral("velto.test")) {
        EXPECT_TRUE(service.listen());
        fakes::installServerSignInRoutes(service, kScheme);
        fakes::installPasskeyRoutes(service);
        tokens = std::make_shared<api::InMemoryTokenStore>();
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                                                    std::make_shared<api::InMemoryDeviceKeyStore>(), QStringLiteral("en"));
        accountService = std::make_unique<accounts::ClientAccountService>(*client);
        store = std::make_unique<accounts::AccountStore>(*accountService, parked, &defaults, &platform);
        ada = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        service.userById(ada)->firstName = QStringLiteral("Ada");
        service.userById(ada)->lastName = QStringLiteral("Lovelace");
        analytics.started = [this](Method method) { events.push_back({method, std::nullopt}); };
        analytics.failed = [this](Method method, Reason reason) { events.push_back({method, reason}); };
    }

    // The browser: without `browserAnswers` the page stays open (a sign-in that waits).
    bool visit(const QUrl& url) {
        opened << url;
        if (!browserAnswers) return true;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = browser.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            flow.handleCallback(QUrl::fromEncoded(reply->rawHeader("Location")));
        });
        return true;
    }
    int count(const char* method, const QString& relative) { return service.http().count(method, service.v1(relative)); }
    std::string body(const QString& relative) {
        const auto all = service.http().requests("POST", service.v1(relative));
        return all.isEmpty() ? std::string() : all.last().body.toStdString();
    }
    // The route's own answer, a moment late: long enough to trigger a second time meanwhile.
    void slow(const char* method, const QString& relative) {
        auto& http = service.http();
        http.script(method, service.v1(relative), [&http](const fakes::HttpRequest& request) {
            return http.routeAnswer(request).after(150);
        });
    }
    void refuse(const char* method, const QString& relative, int status, const char* code, const char* message) {
        service.http().script(method, service.v1(relative),
                              fakes::HttpResponse::error(status, QString::fromLatin1(code), QString::fromLatin1(message)));
    }
    void signInAda() { waitOrThrow(store->signIn(QStringLiteral("ada@example.com"), QStringLiteral("pw"))); }

    struct Event {
        Method method;
        std::optional<Reason> reason;  // none: started
        bool operator==(const Event&) const = default;
    };

    fakes::FakeVeltoService service;
    QNetworkAccessManager browser;
    bool browserAnswers = true;
    QList<QUrl> opened;
    accounts::ServerSignInFlow flow;
    platform::passkeys::FakeAuthenticator authenticator;
    accounts::LinuxAccountPlatform platform;
    std::shared_ptr<api::InMemoryTokenStore> tokens;
    std::unique_ptr<api::VeltoClient> client;
    std::unique_ptr<accounts::ClientAccountService> accountService;
    std::shared_ptr<accounts::MemoryParkedAccountStore> parked = std::make_shared<accounts::MemoryParkedAccountStore>();
    core::Preferences defaults;
    std::unique_ptr<accounts::AccountStore> store;
    QString ada;
    ui::signin::SignInAnalytics analytics;
    std::vector<Event> events;
};

}  // namespace velto::test
