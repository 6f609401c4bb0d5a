#pragma once
// Ada signed in on the fake service, in the team workspace "Analytical" with two others, the
// rights the tests give her, and members with and without a membership; a fake recorder and
// fake time.
#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"
#include "core/Preferences.h"
#include "fakes/FakeVeltoService.h"
#include "support/FakeClock.h"
#include "core/Strings.h"
#include "support/TaskWait.h"
#include "ui/shell/SidebarStandIns.h"
#include "api/VeltoClient.h"

#include <QTest>
#include <gtest/gtest.h>

namespace velto::test {

class SignedInWorkspace : public ::testing::Test {
protected:
    using Recorder = ui::shell::CaptureRecorder::State;

    SignedInWorkspace() {
        EXPECT_TRUE(service.listen());
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(), keys,
                                                    QStringLiteral("en"));
        accountService = std::make_unique<accounts::ClientAccountService>(*client);
        store = std::make_unique<accounts::AccountStore>(*accountService, parked, &defaults);
        const auto ada = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw"));
        adaId = ada.id;
        adaOrg = ada.organizationId;
        service.state["organizations"] = nlohmann::json::array(
            {{{"id", adaOrg.toStdString()}, {"name", "Analytical"}, {"kind", "team"}},
             {{"id", "org_engines"}, {"name", "Engines"}, {"kind", "team"}},
             {{"id", "org_personal"}, {"name", "Personal"}, {"kind", "personal"}}});
        grant({{"members.view", true}, {"members.invite", true}, {"organization.update", true},
               {"organization.transfer", true}, {"organization.delete", true}});
        service.state["members"] = nlohmann::json::array(
            {member("mem_ada", adaId.toStdString(), "ada@example.com", "Ada", "Lovelace"),
             member("mem_grace", "usr_grace", "grace@example.com", "Grace", "Hopper"),
             member("", "usr_pending", "pending@example.com", "Pat", "Pending"),
             member("mem_nameless", "usr_nameless", "nameless@example.com", "", "")});
        service.state["roles"] = nlohmann::json::array(
            {{{"id", "rol_admin"}, {"name", "Admin"}, {"slug", "admin"}, {"grantable", true}},
             {{"id", "rol_member"}, {"name", "Member"}, {"slug", "member"}, {"grantable", true}},
             {{"id", "rol_owner"}, {"name", "Owner"}, {"slug", "owner"}, {"grantable", false}},
             {{"id", "rol_guest"}, {"name", "Guest"}, {"slug", "guest"}}});
        waitOrThrow(store->signIn(QStringLiteral("ada@example.com"), QStringLiteral("pw")));
    }
    static nlohmann::json member(const std::string& id, const std::string& user, const std::string& email,
                                 const std::string& first, const std::string& last) {
        nlohmann::json m{{"status", "active"},
                         {"user", {{"id", user}, {"email", email}, {"first_name", first}, {"last_name", last}}}};
        if (!id.empty()) m["id"] = id;
        return m;
    }
    void grant(nlohmann::json capabilities) { service.state["capabilities"][adaId.toStdString()] = std::move(capabilities); }
    void regrant(nlohmann::json capabilities) {
        grant(std::move(capabilities));
        waitOrThrow(store->reload());
    }
    int count(const char* method, const char* path) {
        return service.http().count(method, service.v1(QString::fromLatin1(path)));
    }
    void switchTo(const QString& id) { waitOrThrow(store->switchWorkspace(id)); }

    fakes::FakeVeltoService service;
    std::shared_ptr<api::InMemoryTokenStore> tokens = std::make_shared<api::InMemoryTokenStore>();
    std::shared_ptr<api::InMemoryDeviceKeyStore> keys = std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-1"));
    std::unique_ptr<api::VeltoClient> client;
    std::unique_ptr<accounts::ClientAccountService> accountService;
    std::shared_ptr<accounts::MemoryParkedAccountStore> parked = std::make_shared<accounts::MemoryParkedAccountStore>();
    core::Preferences defaults;
    std::unique_ptr<accounts::AccountStore> store;
    ui::shell::MemoryCaptureRecorder recorder;
    FakeClock clock;
    QString adaId, adaOrg;
};

}  // namespace velto::test
