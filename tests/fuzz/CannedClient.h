#pragma once
// The service client the fuzz targets feed: its network is the canned one, its tokens and device
// key live in memory. One per fuzzing process, made on first use and kept to the end.
#include "CannedNetwork.h"
#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"

#include <memory>

namespace velto::fuzz {

struct CannedClient {
    CannedAccessManager network;
    std::shared_ptr<api::InMemoryTokenStore> tokens = std::make_shared<api::InMemoryTokenStore>();
    std::shared_ptr<api::InMemoryDeviceKeyStore> keys =
        std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-key"));
    api::VeltoClient client{QUrl(QStringLiteral("http://127.0.0.1:9")), tokens, &network, keys, QStringLiteral("en")};
};

inline CannedClient& cannedClient() {
    static CannedClient* c = new CannedClient;
    return *c;
}

}  // namespace velto::fuzz
