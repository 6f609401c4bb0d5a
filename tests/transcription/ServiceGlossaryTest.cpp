#include "api/VeltoClient.h"
#include "core/Preferences.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/GlossaryRoutes.h"
#include "transcription/Glossary.h"
#include "transcription/ServiceGlossarySource.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::transcription;
using fakes::HttpResponse;

namespace {

struct ServiceGlossaryTest : ::testing::Test {
    ServiceGlossaryTest() {
        EXPECT_TRUE(service.listen());
        fakes::installGlossaryRoutes(service);
        user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        const auto issued = service.issueTokens(user);
        tokens = std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{issued.accessToken, issued.refreshToken});
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                                                    nullptr, QStringLiteral("en"));
        source = std::make_unique<ServiceGlossarySource>(*client);
        glossary = std::make_unique<Glossary>(*source, &prefs);
        glossary->setOwner(user);
    }

    void answer(HttpResponse response) {
        service.http().script("GET", service.v1(QStringLiteral("knowledge/terms")), std::move(response), 1);
    }

    fakes::FakeVeltoService service;
    QString user;
    std::shared_ptr<api::InMemoryTokenStore> tokens;
    std::unique_ptr<api::VeltoClient> client;
    std::unique_ptr<ServiceGlossarySource> source;
    Preferences prefs;
    std::unique_ptr<Glossary> glossary;
};

const std::vector<GlossaryTerm> terms{{"Kubernetes", {"k8s"}}, {QString::fromUtf8("Zoë"), {}}};

}  // namespace

TEST_F(ServiceGlossaryTest, FetchesTheUsersTermsAndCachesThem) {
    service.state["glossary_terms"][user.toStdString()] = velto::transcription::encodeGlossaryTerms(terms);
    QCoro::waitFor(glossary->refresh());
    EXPECT_EQ(glossary->terms(), terms);
    EXPECT_EQ(glossary->loadCached(user), terms);
    EXPECT_EQ(service.http().count("GET", service.v1(QStringLiteral("knowledge/terms"))), 1);
}

TEST_F(ServiceGlossaryTest, ForbiddenClearsAndOtherFailuresKeep) {
    service.state["glossary_terms"][user.toStdString()] = velto::transcription::encodeGlossaryTerms(terms);
    QCoro::waitFor(glossary->refresh());

    for (auto failure : {HttpResponse::error(503, "unavailable", "down"), HttpResponse::data(nlohmann::json::object()),
                         HttpResponse::json(200, {{"terms", nlohmann::json::array()}}), HttpResponse::dropped()}) {
        answer(failure);
        QCoro::waitFor(glossary->refresh());
        EXPECT_EQ(glossary->terms(), terms);
        EXPECT_TRUE(prefs.contains(Glossary::cacheKey(user)));
    }

    answer(HttpResponse::error(403, "forbidden", "No terms for you"));
    QCoro::waitFor(glossary->refresh());
    EXPECT_TRUE(glossary->terms().empty());
    EXPECT_FALSE(prefs.contains(Glossary::cacheKey(user)));
}
