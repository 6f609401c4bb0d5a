#include "ask/views/AskPaneSample.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/ClientAccountService.h"
#include "accounts/ParkedAccounts.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "ask/AskDockStore.h"
#include "ask/pane/MeetingAskPaneModel.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "ask/views/AskEnvironment.h"
#include "ask/views/AskPreviewService.h"

#include <QPointer>
#include <QUuid>
#include <qcoro/qcorosignal.h>

namespace velto::ask::views {

namespace {
const QString kLiveId = QStringLiteral("remote-42");
}  // namespace

// A sample's own objects.
struct AskPaneSample::Kit {
    core::Preferences preferences;
    AskPreviewService service;
    api::VeltoClient client{service.rootUrl(), std::make_shared<api::InMemoryTokenStore>(service.tokens()),
                            api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en")};
    accounts::ClientAccountService accountService{client};
    accounts::AccountStore account{accountService, std::make_shared<accounts::MemoryParkedAccountStore>(), &preferences};
    accounts::AssistSettings assist{client, &preferences};
    velto::ask::AskDockStore store;
    velto::ask::pane::FixedPaneMeeting meeting;
    const QUuid meetingId = QUuid::fromString(QStringLiteral("6f1c2a40-1d1e-4c55-9a0b-3f27b9c0e001"));
    bool live = true;
    bool allowed = true;

    void grant(bool on) {
        allowed = on;
        accounts::model::AccountState state;
        state.user.id = QStringLiteral("preview-user");
        state.user.email = QStringLiteral("ada@example.com");
        state.organization = accounts::model::AccountState::Organization{QStringLiteral("preview-org"), QStringLiteral("Crew"), QStringLiteral("team")};
        state.capabilities = std::map<QString, bool>{{QStringLiteral("meetings.view"), on}, {QStringLiteral("notes.view"), on}};
        account.adopt(state);
    }
    void place(bool isLive) {
        live = isLive;
        meeting.set(meetingId, isLive ? std::optional<QString>(kLiveId) : std::nullopt);
    }
    void install() {
        auto& env = AskEnvironment::shared();
        env.setDockStore(&store);
        env.setAssist(&assist);
        env.setAccount(&account);
        env.setClient(&client);
        env.setPaneMeeting(&meeting);
    }
};

namespace {
AskPaneSample::Kit& defaults() {
    static auto* made = [] {
        auto* kit = new AskPaneSample::Kit;
        kit->grant(true);
        kit->place(true);
        return kit;
    }();
    return *made;
}
}  // namespace

void AskPaneSample::installDefault() { defaults().install(); }

// A sample's objects stay for the process: requests of its views may still be on their way.
AskPaneSample::AskPaneSample(QObject* parent) : QObject(parent), kit_(new Kit) {
    kit_->grant(true);
    kit_->place(true);
    kit_->install();
}

AskPaneSample::~AskPaneSample() {
    emit released(QStringLiteral("Stopped in the sample."));
    // A view that loaded meanwhile keeps its own sample's objects.
    if (AskEnvironment::shared().dockStore() == &kit_->store) defaults().install();
}

bool AskPaneSample::live() const { return kit_->live; }

void AskPaneSample::setLive(bool on) {
    if (kit_->live == on) return;
    kit_->place(on);
    emit changed();
}

bool AskPaneSample::allowed() const { return kit_->allowed; }

void AskPaneSample::setAllowed(bool on) {
    if (kit_->allowed == on) return;
    kit_->grant(on);
    emit changed();
}

velto::ask::AskSession* AskPaneSample::session() const { return kit_->store.existingMeetingSession(kit_->meetingId); }

void AskPaneSample::askAndHold(const QString& question) {
    Kit& s = *kit_;
    auto* session = s.store.meetingSession(s.meetingId, core::strings::text("mac.shell.ask.context.this_live_meeting"));
    emit changed();
    QPointer<AskPaneSample> self(this);
    session->send(question, s.client, kLiveId, api::AskMeetingContext{kLiveId, api::AskMeetingContext::Intent::summary},
                  [self]() -> QCoro::Task<std::optional<QString>> {
                      QString refusal = QStringLiteral("Stopped in the sample.");
                      if (self && self->refusal_) refusal = *self->refusal_;
                      else if (self) refusal = co_await qCoro(self.data(), &AskPaneSample::released);
                      co_return refusal;
                  });
}

void AskPaneSample::release(const QString& refusal) {
    refusal_ = refusal;
    emit released(refusal);
}

}  // namespace velto::ask::views
