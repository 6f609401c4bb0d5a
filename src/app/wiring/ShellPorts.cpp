#include "app/wiring/ShellPorts.h"

#include "app/wiring/AskDockPort.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "api/VeltoClient.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "core/Preferences.h"
#include "diagnostics/Analytics.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "recorder/MeetingRecorder.h"
#include "store/MeetingLibrary.h"
#include "ui/live/MeetingWorkspaceModel.h"
#include "ui/shell/SidebarStoreAccounts.h"

#include <QPointer>

namespace velto::app::wiring {

using store::model::StoredMeeting;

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

// The shell's view of the one workspace model every live view reads: the sidebar's capture area
// and switcher present, dismiss and open on the transcript through it.
class LiveWorkspace : public ui::shell::MeetingWorkspaceModel {
public:
    LiveWorkspace(ui::live::MeetingWorkspaceModel& workspace, ui::shell::CaptureRecorder& capture)
        : workspace_(workspace), capture_(capture) {}
    ui::shell::CaptureRecorder& recorder() const override { return capture_; }
    bool opensOnTranscript() const override { return workspace_.opensOnTranscript(); }
    void setOpensOnTranscript(bool value) override { workspace_.setOpensOnTranscript(value); }
    void dismiss() override { workspace_.dismiss(); }
    void present() override { workspace_.present(); }
    void presentIfCapturing() override { workspace_.presentIfCapturing(); }
    QDateTime startedAt() const override { return workspace_.startedAt(); }

private:
    ui::live::MeetingWorkspaceModel& workspace_;
    ui::shell::CaptureRecorder& capture_;
};

// The folder store as the shell reads it: folder names, the follow question and the undo offer.
class StoreFolders : public ui::shell::FolderStore {
public:
    explicit StoreFolders(folders::FolderStore& store) : store_(store) {
        connect(&store_, &folders::FolderStore::foldersChanged, this, &FolderStore::foldersChanged);
        connect(&store_, &folders::FolderStore::followQuestionChanged, this, &FolderStore::followQuestionChanged);
        connect(&store_.followUndo(), &folders::FollowUndo::currentChanged, this, &FolderStore::followUndoChanged);
    }
    std::optional<QString> folderName(const QString& id) const override {
        if (const auto folder = store_.folder(id)) return folder->name;
        return std::nullopt;
    }
    std::optional<ui::shell::FollowQuestion> followQuestion() const override {
        if (const auto& q = store_.followQuestion()) return ui::shell::FollowQuestion{q->folderId, q->folderName, q->meetingTitle, q->seriesUid};
        return std::nullopt;
    }
    void setFollowQuestion(std::optional<ui::shell::FollowQuestion> question) override {
        store_.setFollowQuestion(storeQuestion(question));
    }
    QCoro::Task<void> follow(ui::shell::FollowQuestion question) override {
        auto following = store_.follow(*storeQuestion(question));
        co_await following;
    }
    std::optional<QString> followUndoFolder() const override {
        if (const auto& followed = store_.followUndo().current()) return followed->folderName;
        return std::nullopt;
    }

private:
    static std::optional<folders::FolderStore::FollowQuestion> storeQuestion(const std::optional<ui::shell::FollowQuestion>& q) {
        if (!q) return std::nullopt;
        return folders::FolderStore::FollowQuestion{q->folderId, q->folderName, q->meetingTitle, q->seriesUid};
    }
    folders::FolderStore& store_;
};

// The workspace's meetings as the shell's routes read them.
class ListedWorkspaceMeetings : public ui::shell::WorkspaceMeetings {
public:
    explicit ListedWorkspaceMeetings(folders::WorkspaceMeetings& meetings) : meetings_(meetings) {
        connect(&meetings_, &folders::WorkspaceMeetings::meetingsChanged, this, &WorkspaceMeetings::meetingsChanged);
    }
    bool hasMeeting(const QString& id) const override { return meetings_.meeting(id).has_value(); }
    QString meetingTitle(const QString& id) const override {
        if (const auto meeting = meetings_.meeting(id)) return meeting->title;
        return {};
    }
    QCoro::Task<bool> refreshMeeting(QString id) override {
        auto refreshing = meetings_.refreshMeeting(std::move(id));
        const auto found = co_await refreshing;
        co_return found.has_value();
    }

private:
    folders::WorkspaceMeetings& meetings_;
};

ui::shell::search::LocalSearchHit shellHit(const store::MeetingLibrary::SearchHit& hit) {
    using Kind = store::MeetingLibrary::SearchHit::Kind;
    using ShellKind = ui::shell::search::LocalSearchHit::Kind;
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
                                     store::MeetingLibrary& library, detection::prompts::CaptureCoordinator& capture,
                                     api::VeltoClient* client, accounts::AssistSettings* assist,
                                     folders::WorkspaceMeetings* workspaceMeetings) {
    ui::shell::SearchModels m;
    m.account = account;
    m.library = shellLibrary;
    // Read on the database's queue: a keystroke never waits for the full-text index.
    m.localHitsAsync = [&library](QString query, int limit) -> QCoro::Task<std::vector<ui::shell::search::LocalSearchHit>> {
        auto reading = library.searchHitsAsync(std::move(query), limit);
        const auto found = co_await reading;
        std::vector<ui::shell::search::LocalSearchHit> hits;
        hits.reserve(found.size());
        for (const auto& hit : found) hits.push_back(shellHit(hit));
        co_return hits;
    };
    if (client)
        m.searchWorkspace = [client](QString query) { return client->searchMeetings(std::move(query)); };
    if (assist) m.cloudMeetingsBlocked = [assist] { return assist->policy().blocksCloudMeetings(); };
    m.rememberWorkspaceMeetings = [workspaceMeetings](const std::vector<api::WorkspaceMeeting>& meetings) {
        workspaceMeetings->remember(meetings);
    };
    m.openSettings = [&capture](const QString& category, const QString& anchor) {
        capture.open(detection::prompts::SettingsDestination{category, anchor});
    };
    m.trackMeetingOpened = [] { diagnostics::analytics::trackMeetingOpened(diagnostics::analytics::MeetingOpenSource::search); };
    return m;
}

}  // namespace

ShellModels::ShellModels(Sources sources)
    : account_(std::make_unique<StoreAccount>(sources.accounts)),
      library_(std::make_unique<LibraryMeetings>(sources.library)),
      meetingWorkspace_(std::make_unique<RecorderWorkspace>(sources.recorder)),
      folders_(std::make_unique<StoreFolders>(sources.folders)),
      workspaceMeetings_(std::make_unique<ListedWorkspaceMeetings>(sources.workspaceMeetings)) {
    if (!sources.asks) {
        ownAsks_ = std::make_unique<ask::AskDockStore>();
        sources.asks = ownAsks_.get();
    }
    asks_ = std::make_unique<StoreAskDock>(*sources.asks);
    ui::shell::ShellController::Models models;
    models.account = account_.get();
    models.library = library_.get();
    models.asks = asks_.get();
    models.folders = folders_.get();
    models.workspaceMeetings = workspaceMeetings_.get();
    models.meetingWorkspace = meetingWorkspace_.get();
    models.capture = &sources.capture;
    models.preferences = &core::Preferences::shared();
    models.trackMeetingOpened = [] { diagnostics::analytics::trackMeetingOpened(diagnostics::analytics::MeetingOpenSource::other); };
    models.search = searchModels(account_.get(), library_.get(), sources.library, sources.capture, sources.client,
                                 sources.assist, &sources.workspaceMeetings);
    controller_ = std::make_unique<ui::shell::ShellController>(std::move(models));

    sidebarAccounts_ = std::make_unique<ui::shell::SidebarStoreAccounts>(sources.accounts);
    captureRecorder_ = std::make_unique<RecorderCapture>(sources.recorder);
    liveWorkspace_ = std::make_unique<LiveWorkspace>(sources.workspace, *captureRecorder_);
    sidebar_ = std::make_unique<ui::shell::SidebarModel>(ui::shell::SidebarModel::Models{
        controller_.get(), sidebarAccounts_.get(), liveWorkspace_.get(), &sources.capture, nullptr});
    controller_->setSidebar(sidebar_.get());

    if (sources.assist && controller_->search())
        QObject::connect(sources.assist, &accounts::AssistSettings::policyChanged, controller_->search(),
                         &ui::shell::SearchController::availabilityMayHaveChanged);
}

ShellModels::~ShellModels() = default;

}  // namespace velto::app::wiring
