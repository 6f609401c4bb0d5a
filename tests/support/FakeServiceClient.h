#pragma once
// The fake service listening on an ephemeral loopback port and a service client of it, with
// in-memory token and device key stores; signIn() makes the client signed in as a user of the fake.
// A test target using it links velto::api and velto::fakes.
#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "fakes/FakeVeltoService.h"

#include <memory>
#include <utility>

namespace velto::test {

class FakeServiceClient {
public:
    // `pathPrefix` puts the fake's routes below a path (a service behind a proxy).
    explicit FakeServiceClient(QString deviceKey = QStringLiteral("device-key"), QString pathPrefix = {})
        : service(std::move(pathPrefix)), listening_(service.listen()) {
        keys = std::make_shared<api::InMemoryDeviceKeyStore>(std::move(deviceKey));
        client = std::make_shared<api::VeltoClient>(service.rootUrl(), store, api::VeltoClient::sharedSession(), keys,
                                                    QStringLiteral("en"));
    }

    // Whether the fake got its port (check it in the test: the constructor cannot fail it).
    [[nodiscard]] bool listening() const { return listening_; }

    // Signs a user in on the fake (made with password "pw" unless it exists) and stores their tokens.
    fakes::FakeTokens signIn(const QString& email = QStringLiteral("ada@example.com")) {
        auto* user = service.userByEmail(email);
        const QString id = user ? user->id : service.addUser(email, QStringLiteral("pw")).id;
        const auto tokens = service.issueTokens(id);
        store->save({tokens.accessToken, tokens.refreshToken});
        return tokens;
    }

    fakes::FakeVeltoService service;
    std::shared_ptr<api::InMemoryTokenStore> store = std::make_shared<api::InMemoryTokenStore>();
    std::shared_ptr<api::InMemoryDeviceKeyStore> keys;
    std::shared_ptr<api::VeltoClient> client;

private:
    bool listening_;
};

}  // namespace velto::test
