// The live meeting's Ask pane under the view tests: a meeting the service knows as "remote-42",
// an account that may read meetings and notes, the dock store, and a client of the fake service
// with its Ask and policy routes, installed as the Ask environment's by `install`.
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/ClientAccountService.h"
#include "accounts/ParkedAccounts.h"
#include "ask/AskDockStore.h"
#include "ask/pane/MeetingAskPaneModel.h"
#include "core/Preferences.h"
#include "fakes/AskRoutes.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeServiceClient.h"
#include "ui/QmlFixtures.h"
#include "ask/views/AskEnvironment.h"

#include <QObject>
#include <QQmlEngine>
#include <QUuid>
#include <memory>

namespace velto::ui::live {

class MeetingAskPaneFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int turnCount READ turnCount)
    Q_PROPERTY(QString lastQuestion READ lastQuestion)
    Q_PROPERTY(QString lastActiveMeeting READ lastActiveMeeting)

public:
    // A fresh meeting and store each time; `deltaDelayMs` holds back each streamed chunk.
    Q_INVOKABLE void install(int deltaDelayMs) {
        if (!service_) {
            service_ = std::make_unique<test::FakeServiceClient>();
            fakes::installAskRoutes(service_->service);
            fakes::installPolicyRoutes(service_->service);
            service_->service.state["policy"] = {
                {"allowed_processing_modes", {"cloud_enhanced"}}, {"default_processing_mode", "cloud_enhanced"},
                {"sync_allowed", true},
                {"features",
                 {{"ask", {{"available", true}}}, {"notes", {{"available", true}}}, {"live_assist", {{"available", true}}},
                  {"cloud_meetings", {{"available", true}}}, {"sending", {{"available", true}}}}}};
            service_->signIn();
            accountService_ = std::make_unique<accounts::ClientAccountService>(*service_->client);
            account_ = std::make_unique<accounts::AccountStore>(*accountService_,
                                                                std::make_shared<accounts::MemoryParkedAccountStore>(), &defaults_);
            accounts::model::AccountState state;
            state.user.id = QStringLiteral("u1");
            state.user.email = QStringLiteral("ada@example.com");
            state.organization = accounts::model::AccountState::Organization{QStringLiteral("o1"), QStringLiteral("Crew"), QStringLiteral("team")};
            state.capabilities = std::map<QString, bool>{{QStringLiteral("meetings.view"), true}, {QStringLiteral("notes.view"), true}};
            account_->adopt(state);
            assist_ = std::make_unique<accounts::AssistSettings>(*service_->client, &defaults_);
            assist_->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
        }
        service_->service.state["ask"]["delta_delay_ms"] = deltaDelayMs;
        // Stores and meetings of earlier tests stay alive: their requests may still be answered.
        stores_.push_back(std::make_unique<velto::ask::AskDockStore>());
        meetings_.push_back(std::make_unique<velto::ask::pane::FixedPaneMeeting>());
        meetings_.back()->set(QUuid::createUuid(), QStringLiteral("remote-42"));
        auto& env = velto::ask::views::AskEnvironment::shared();
        env.setDockStore(stores_.back().get());
        env.setAssist(assist_.get());
        env.setAccount(account_.get());
        env.setClient(service_->client.get());
        env.setPaneMeeting(meetings_.back().get());
    }

    [[nodiscard]] int turnCount() const { return int(turns().size()); }
    [[nodiscard]] QString lastQuestion() const {
        const auto all = turns();
        return all.isEmpty() ? QString() : QString::fromStdString(all.back().value("question", ""));
    }
    [[nodiscard]] QString lastActiveMeeting() const {
        const auto all = turns();
        return all.isEmpty() ? QString() : QString::fromStdString(all.back().value("active_meeting_id", ""));
    }

private:
    [[nodiscard]] QList<nlohmann::json> turns() const {
        QList<nlohmann::json> bodies;
        if (!service_) return bodies;
        for (const auto& request : service_->service.http().requests())
            if (request.method == "POST" && request.path.endsWith(QStringLiteral("/turns/stream"))) bodies.append(request.json());
        return bodies;
    }

    core::Preferences defaults_;
    std::unique_ptr<test::FakeServiceClient> service_;
    std::unique_ptr<accounts::ClientAccountService> accountService_;
    std::unique_ptr<accounts::AccountStore> account_;
    std::unique_ptr<accounts::AssistSettings> assist_;
    std::vector<std::unique_ptr<velto::ask::AskDockStore>> stores_;
    std::vector<std::unique_ptr<velto::ask::pane::FixedPaneMeeting>> meetings_;
};

}  // namespace velto::ui::live

VELTO_QML_FIXTURES(meetingAskPaneFixtures) {
    static auto* fixture = new velto::ui::live::MeetingAskPaneFixture;
    QQmlEngine::setObjectOwnership(fixture, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance("Velto.Fixtures", 1, 0, "MeetingAskPaneFixture", fixture);
}

#include "MeetingAskPaneFixtures.moc"
