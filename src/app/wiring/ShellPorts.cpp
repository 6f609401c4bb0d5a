#include "app/wiring/ShellPorts.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "api/VeltoClient.h"
#include "folders/WorkspaceMeetings.h"
#include "core/Preferences.h"
#include "diagnostics/Analytics.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "recorder/MeetingRecorder.h"
#include "store/MeetingLibrary.h"
#include "ui/shell/SidebarStoreAccounts.h"

namespace velto::app {

namespace {

class StoreAccount : public ui::shell::ShellAccount {
public:
    explicit StoreAccount(accounts::AccountStore& store) : store_(store) {
        connect(&store_, &accounts::AccountStore::statusChanged, this, &ShellAccount::changed);
    }
    std::optional<QString> userId() const override {
        if (const auto state = store_.state()) return state->user.id;
        return std::nullopt;
    }
    std::optional<QString> organizationId() const override {
        if (const auto state = store_.state(); state && state->organization) return state->organization->id;
        return std::nullopt;
    }
    bool can(const QString& capability) const override { return store_.can(capability); }
    QString label() const override {
        const auto state = store_.state();
        if (!state) return {};
        const QString email = state->user.email.value_or(state->user.displayName());
        return state->organization ? email + QStringLiteral(" · ") + state->organization->name : email;
    }

private:
    accounts::AccountStore& store_;
};

class LibraryMeetings : public ui::shell::ShellLibrary {
public:
    explicit LibraryMeetings(store::MeetingLibrary& library) : library_(library) {
        connect(&library_, &store::MeetingLibrary::ownerIdChanged, this, &ShellLibrary::ownerIdChanged);
        connect(&library_, &store::MeetingLibrary::organizationIdChanged, this, &ShellLibrary::organizationIdChanged);
        connect(&library_, &store::MeetingLibrary::meetingsChanged, this, &ShellLibrary::meetingsChanged);
    }
    std::optional<QString> ownerId() const override { return library_.ownerId(); }
    std::optional<QString> organizationId() const override { return library_.organizationId(); }
    std::vector<ui::shell::ShellStoredMeeting> meetings() const override {
        std::vector<ui::shell::ShellStoredMeeting> list;
        for (const auto& m : library_.meetings()) list.push_back(shellMeeting(m));
        return list;
    }
    std::optional<ui::shell::ShellStoredMeeting> storedMeeting(const QUuid& id) const override {
        if (auto m = library_.storedMeeting(id)) return shellMeeting(*m);
        return std::nullopt;
    }

private:
    static ui::shell::ShellStoredMeeting shellMeeting(const StoredMeeting& m) {
        return {m.id, m.remoteId, m.title.value_or(QString())};
    }
    store::MeetingLibrary& library_;
};

class RecorderWorkspace : public ui::shell::MeetingWorkspace {
public:
    explicit RecorderWorkspace(recorder::MeetingRecorder& recorder) : recorder_(recorder) {
        connect(&recorder_, &recorder::MeetingRecorder::stateChanged, this, &MeetingWorkspace::recorderStateChanged);
        connect(&recorder_, &recorder::MeetingRecorder::finishingMeetingChanged, this,
                &MeetingWorkspace::finishingMeetingChanged);
    }
    bool recorderBusy() const override {
        using Kind = recorder::RecorderState::Kind;
        const Kind kind = recorder_.state().kind;
        return kind == Kind::recording || kind == Kind::preparing || kind == Kind::finishing;
    }
    std::optional<QUuid> finishingMeetingId() const override {
        if (const auto& finishing = recorder_.finishingMeeting()) return finishing->meeting.id;
        return std::nullopt;
    }

private:
    recorder::MeetingRecorder& recorder_;
};

// The recorder as the sidebar's capture area and switcher watch it.
class RecorderCapture : public ui::shell::CaptureRecorder {
public:
    explicit RecorderCapture(recorder::MeetingRecorder& recorder) : recorder_(recorder) {
        for (auto signal : {&recorder::MeetingRecorder::stateChanged, &recorder::MeetingRecorder::kindChanged,
                            &recorder::MeetingRecorder::pausedChanged,
                            &recorder::MeetingRecorder::isPreparingTranscriptionChanged})
            connect(&recorder_, signal, this, &CaptureRecorder::changed);
        connect(&recorder_, &recorder::MeetingRecorder::microphoneLevelChanged, this,
                &CaptureRecorder::microphoneLevelChanged);
    }
    State state() const override { return recorder_.state().kind; }
    Kind kind() const override { return recorder_.kind(); }
    bool isPaused() const override { return recorder_.isPaused(); }
    bool isPreparingTranscription() const override { return recorder_.isPreparingTranscription(); }
    double microphoneLevel() const override { return recorder_.microphoneLevel(); }

private:
    recorder::MeetingRecorder& recorder_;
};

// The least of the meeting workspace until the live meeting views hold their own: whether the
// in-window presentation is wanted, whether its transcript is expanded, and the capture's start.
class RecorderLiveWorkspace : public ui::shell::MeetingWorkspaceModel {
public:
    RecorderLiveWorkspace(recorder::MeetingRecorder& recorder, ui::shell::CaptureRecorder& capture)
        : recorder_(recorder), capture_(capture) {}
    ui::shell::CaptureRecorder& recorder() const override { return capture_; }
    bool opensOnTranscript() const override { return opensOnTranscript_; }
    void setOpensOnTranscript(bool value) override { opensOnTranscript_ = value; }
    void dismiss() override {
        wantsPresented_ = false;
        transcriptExpanded_ = false;
    }
    void present() override {
        transcriptExpanded_ = false;
        wantsPresented_ = true;
    }
    void presentIfCapturing() override {
        if (capture_.isBusy()) wantsPresented_ = true;
    }
    QDateTime startedAt() const override {
        if (recorder_.state().kind == recorder::RecorderState::Kind::recording) return recorder_.startedAt();
        if (const auto& finishing = recorder_.finishingMeeting()) return finishing->meeting.startedAt;
        return QDateTime::currentDateTimeUtc();
    }

private:
    recorder::MeetingRecorder& recorder_;
    ui::shell::CaptureRecorder& capture_;
    bool opensOnTranscript_ = false, wantsPresented_ = false, transcriptExpanded_ = false;
};

ui::shell::LocalSearchHit shellHit(const store::MeetingLibrary::SearchHit& hit) {
    using Kind = store::MeetingLibrary::SearchHit::Kind;
    using ShellKind = ui::shell::LocalSearchHit::Kind;
    return {hit.id,
            hit.meetingId,
            hit.meetingTitle,
            hit.startedAt,
            hit.kind == Kind::title ? ShellKind::title : hit.kind == Kind::transcript ? ShellKind::transcript : ShellKind::note,
            hit.refId,
            hit.text,
            hit.at};
}

ui::shell::SearchModels searchModels(ui::shell::ShellAccount* account, ui::shell::ShellLibrary* shellLibrary,
                                     store::MeetingLibrary& library, prompts::CaptureCoordinator& capture,
                                     api::VeltoClient* client, accounts::AssistSettings* assist,
                                     folders::WorkspaceMeetings* workspaceMeetings,
                                     ui::shell::MemoryWorkspaceMeetings* standIn) {
    ui::shell::SearchModels m;
    m.account = account;
    m.library = shellLibrary;
    // Read on the database's queue: a keystroke never waits for the full-text index.
    m.localHitsAsync = [&library](QString query, int limit) -> QCoro::Task<std::vector<ui::shell::LocalSearchHit>> {
        auto reading = library.searchHitsAsync(std::move(query), limit);
        const auto found = co_await reading;
        std::vector<ui::shell::LocalSearchHit> hits;
        hits.reserve(found.size());
        for (const auto& hit : found) hits.push_back(shellHit(hit));
        co_return hits;
    };
    if (client)
        m.searchWorkspace = [client](QString query) { return client->searchMeetings(std::move(query)); };
    if (assist) m.cloudMeetingsBlocked = [assist] { return assist->policy().blocksCloudMeetings(); };
    m.rememberWorkspaceMeetings = [workspaceMeetings, standIn](const std::vector<api::WorkspaceMeeting>& meetings) {
        if (workspaceMeetings) workspaceMeetings->remember(meetings);
        // The shell's page of a workspace meeting still reads its stand-in list.
        for (const auto& meeting : meetings) standIn->remember(meeting.id, meeting.title);
    };
    m.openSettings = [&capture](const QString& category, const QString& anchor) {
        capture.open(prompts::SettingsDestination{category, anchor});
    };
    m.trackMeetingOpened = [] { analytics::trackMeetingOpened(analytics::MeetingOpenSource::search); };
    return m;
}

}  // namespace

ShellModels::ShellModels(accounts::AccountStore& accounts, store::MeetingLibrary& library,
                         recorder::MeetingRecorder& recorder, prompts::CaptureCoordinator& capture,
                         api::VeltoClient* client, accounts::AssistSettings* assist,
                         folders::WorkspaceMeetings* workspaceMeetings)
    : account_(std::make_unique<StoreAccount>(accounts)),
      library_(std::make_unique<LibraryMeetings>(library)),
      meetingWorkspace_(std::make_unique<RecorderWorkspace>(recorder)) {
    ui::shell::ShellController::Models models;
    models.account = account_.get();
    models.library = library_.get();
    models.asks = &asks_;
    models.folders = &folders_;
    models.workspaceMeetings = &workspaceMeetings_;
    models.meetingWorkspace = meetingWorkspace_.get();
    models.capture = &capture;
    models.preferences = &Preferences::shared();
    models.trackMeetingOpened = [] { analytics::trackMeetingOpened(analytics::MeetingOpenSource::other); };
    models.search = searchModels(account_.get(), library_.get(), library, capture, client, assist, workspaceMeetings,
                                 &workspaceMeetings_);
    controller_ = std::make_unique<ui::shell::ShellController>(std::move(models));

    sidebarAccounts_ = std::make_unique<ui::shell::SidebarStoreAccounts>(accounts);
    captureRecorder_ = std::make_unique<RecorderCapture>(recorder);
    liveWorkspace_ = std::make_unique<RecorderLiveWorkspace>(recorder, *captureRecorder_);
    sidebar_ = std::make_unique<ui::shell::SidebarModel>(
        ui::shell::SidebarModel::Models{controller_.get(), sidebarAccounts_.get(), liveWorkspace_.get(), &capture, nullptr});
    controller_->setSidebar(sidebar_.get());

    if (assist && controller_->search())
        QObject::connect(assist, &accounts::AssistSettings::policyChanged, controller_->search(),
                         &ui::shell::SearchController::availabilityMayHaveChanged);
}

ShellModels::~ShellModels() = default;

}  // namespace velto::app
