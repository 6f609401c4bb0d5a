#include "ui/live/AskSurfaceModel.h"

#include "accounts/AssistSettings.h"
#include "core/Strings.h"
#include "recorder/MeetingRecorder.h"
#include "ui/live/CapsuleModel.h"
#include "ui/live/LiveTranscriptPreviewModel.h"
#include "ui/live/MeetingWorkspaceModel.h"

namespace velto::ui::live {

using Feature = accounts::model::OrganizationPolicy::Feature;

AskSurface askSurface(const AskInputs& in) {
    AskSurface s;
    if (!in.hasLiveMeeting) {
        s.text = core::strings::text("mac.panel.ask.no_meeting");
        return s;
    }
    if (in.cloud) {
        s.content = AskContent::message;
        if (in.askBlocked) {
            s.text = *in.askBlocked;
        } else if (!in.canRecordAudio) {
            // Known to the service but not allowed to record: waiting would never end.
            s.text = in.assistProblem ? *in.assistProblem
                     : in.hasServiceId ? core::strings::text("mac.panel.ask.not_allowed")
                                       : core::strings::text("mac.panel.ask.connecting");
        } else {
            s.content = AskContent::askSection;
        }
        return s;
    }
    s.content = AskContent::local;
    s.text = in.liveAssistBlocked ? *in.liveAssistBlocked : core::strings::text("mac.panel.ask.local_meeting");
    s.showsAssistButton = !in.liveAssistBlocked;
    s.problem = in.assistProblem;
    return s;
}

AssistButtonState assistButton(bool cloud, const accounts::model::PolicyState& policy,
                               const std::optional<QString>& liveAssistBlocked) {
    if (cloud) return {AssistForm::on, core::strings::text("mac.panel.assist.on"), QString()};
    if (policy.blocks(Feature::liveAssist))
        return {AssistForm::offInWorkspace, core::strings::text("mac.panel.assist.off_in_workspace"),
                liveAssistBlocked.value_or(core::strings::text("mac.panel.assist.off_in_workspace_help"))};
    return {AssistForm::turnOn, core::strings::text("mac.panel.assist.turn_on"), core::strings::text("mac.panel.assist.turn_on_help")};
}

AskSurfaceModel::AskSurfaceModel(QObject* parent) : QObject(parent) { refresh(); }

AskSurfaceModel::~AskSurfaceModel() = default;

void AskSurfaceModel::setWorkspace(MeetingWorkspaceModel* workspace) {
    if (workspace_ == workspace) return;
    if (workspace_) disconnect(workspace_->recorderObject(), nullptr, this, nullptr);
    workspace_ = workspace;
    if (workspace_) {
        using R = recorder::MeetingRecorder;
        for (auto input : {&R::stateChanged, &R::kindChanged, &R::modeChanged, &R::remoteIdChanged, &R::assistProblemChanged})
            connect(workspace_->recorderObject(), input, this, &AskSurfaceModel::refresh);
        connect(workspace_->recorderObject(), &R::inPersonChanged, this, &AskSurfaceModel::inPersonChangeChanged);
    }
    refresh();
    emit workspaceChanged();
    emit inPersonChangeChanged();
}

void AskSurfaceModel::setAssist(accounts::AssistSettings* assist) {
    if (assist_ == assist) return;
    if (assist_) disconnect(assist_, nullptr, this, nullptr);
    assist_ = assist;
    if (assist_) connect(assist_, &accounts::AssistSettings::policyChanged, this, &AskSurfaceModel::refresh);
    refresh();
    emit assistChanged();
}

QObject* AskSurfaceModel::assistObject() const { return assist_.data(); }

void AskSurfaceModel::setAssistObject(QObject* assist) { setAssist(qobject_cast<accounts::AssistSettings*>(assist)); }

AskInputs AskSurfaceModel::inputs() const {
    AskInputs in;
    if (!workspace_) return in;
    const auto& r = workspace_->recorder();
    in.hasLiveMeeting = hasLiveMeeting(r.state().kind, r.isVoiceNote());
    in.cloud = r.isCloud();
    if (assist_) {
        in.askBlocked = assist_->blockedMessage(Feature::ask);
        in.liveAssistBlocked = assist_->blockedMessage(Feature::liveAssist);
    }
    in.canRecordAudio = r.canRecordAudio();
    in.hasServiceId = r.remoteId().has_value();
    in.assistProblem = r.assistProblem();
    return in;
}

void AskSurfaceModel::refresh() {
    const auto in = inputs();
    auto surface = askSurface(in);
    auto button = assistButton(in.cloud, assist_ ? assist_->policy() : accounts::model::PolicyState::unknown(),
                               in.liveAssistBlocked);
    if (surface == surface_ && button == button_ && !button_.title.isEmpty()) return;
    surface_ = std::move(surface);
    button_ = std::move(button);
    emit surfaceChanged();
}

QVariantMap AskSurfaceModel::inPersonChange() const {
    return workspace_ ? inPersonChangeValue(workspace_->recorder()) : QVariantMap();
}

void AskSurfaceModel::setConfirming(bool on) {
    if (confirming_ == on) return;
    confirming_ = on;
    emit confirmingChanged();
}

void AskSurfaceModel::setTurningOn(bool on) {
    if (turningOn_ == on) return;
    turningOn_ = on;
    emit turningOnChanged();
}

void AskSurfaceModel::requestTurnOn() {
    if (turningOn_ || button_.form != AssistForm::turnOn) return;
    setConfirming(true);
}

void AskSurfaceModel::cancelTurnOn() { setConfirming(false); }

void AskSurfaceModel::confirmTurnOn() {
    setConfirming(false);
    if (turningOn_ || !workspace_) return;
    setTurningOn(true);
    runTurnOn(QPointer<AskSurfaceModel>(this));
}

QCoro::Task<void> AskSurfaceModel::runTurnOn(QPointer<AskSurfaceModel> self) {
    QPointer<MeetingWorkspaceModel> workspace = self->workspace_;
    if (workspace) {
        auto move = workspace->recorder().turnOnLiveAssist();
        co_await move;
    }
    if (!self) co_return;
    self->setTurningOn(false);
    self->refresh();
}

}  // namespace velto::ui::live
