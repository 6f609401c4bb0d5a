#include "app/lifecycle/AccountFollower.h"

#include <QMetaObject>
#include <QPointer>

namespace velto::app::lifecycle {

namespace {

QCoro::Task<> runSteps(std::shared_ptr<FollowerModels> models, std::vector<FollowerModels::Step> steps) {
    for (const auto step : steps) {
        if (models->detached()) co_return;
        try {
            auto running = models->run(step);
            co_await running;
        } catch (const std::exception&) {
            // A step handles its own failure; the pass goes on.
        }
    }
}

QCoro::Task<> clearUpcomingOf(std::shared_ptr<FollowerModels> models, bool reload) {
    if (models->detached()) co_return;
    auto clearing = models->clearUpcoming(reload);
    co_await clearing;
}

}  // namespace

FollowerFacts FollowerFacts::of(std::optional<QString> userId, std::optional<QString> organizationId,
                                const accounts::model::PolicyState& policy) {
    FollowerFacts facts;
    facts.userId = std::move(userId);
    facts.organizationId = std::move(organizationId);
    facts.permitsSending = policy.allowsCloudMeetings();
    facts.reportsMeetingTimes = policy.isKnown() && policy.policy() && policy.policy()->features &&
                                policy.policy()->features->meetingTimesNotice.has_value();
    return facts;
}

AccountFollower::AccountFollower(std::shared_ptr<FollowerModels> models,
                                 std::vector<std::pair<QObject*, const char*>> sources,
                                 std::function<QCoro::Task<>()> restore, QObject* parent)
    : QObject(parent), models_(std::move(models)) {
    for (const auto& [source, signal] : sources)
        if (source) connect(source, signal, this, SLOT(changed()));
    follow();
    if (restore) {
        auto restoring = restore();  // runs on; its status changes come back through the sources
    }
}

AccountFollower::~AccountFollower() { models_->detach(); }

const std::vector<AccountFollower::Step>& AccountFollower::organizationPass() {
    static const std::vector<Step> steps{Step::refreshPolicy,         Step::setSendingFlag,
                                         Step::refreshGlossary,       Step::resetAndReloadFolders,
                                         Step::refreshIntegrations,   Step::refreshWorkspaceMeetings,
                                         Step::uploadPendingMeetings, Step::resumePendingWrites,
                                         Step::uploadPendingAnnotations, Step::uploadPendingRecordings,
                                         Step::uploadPendingDiagnostics};
    return steps;
}

const std::vector<AccountFollower::Step>& AccountFollower::userPass() {
    static const std::vector<Step> steps{Step::cleanUpEmptyTakes,        Step::refreshPolicy,
                                         Step::refreshGlossary,          Step::setSendingFlag,
                                         Step::refreshWorkspaceMeetings, Step::uploadPendingMeetings,
                                         Step::resumePendingWrites,      Step::syncLocalMeetingEnds,
                                         Step::uploadPendingAnnotations, Step::uploadPendingRecordings,
                                         Step::uploadPendingDiagnostics, Step::reportMeetingTimes,
                                         Step::scheduleParkedUploads};
    return steps;
}

const std::vector<AccountFollower::Step>& AccountFollower::sendingPass() {
    static const std::vector<Step> steps{Step::uploadPendingMeetings, Step::resumePendingWrites,
                                         Step::uploadPendingAnnotations, Step::uploadPendingRecordings,
                                         Step::uploadPendingDiagnostics};
    return steps;
}

void AccountFollower::changed() {
    // Signals that arrive together lead to one fresh look after them.
    if (rerunQueued_) return;
    rerunQueued_ = true;
    QPointer<AccountFollower> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            self->rerunQueued_ = false;
            self->follow();
        },
        Qt::QueuedConnection);
}

void AccountFollower::follow() {
    if (models_->loading()) return;
    apply(models_->facts());
}

void AccountFollower::apply(const FollowerFacts& facts) {
    if (seen_ && *seen_ == facts) return;
    const std::optional<FollowerFacts> old = std::exchange(seen_, facts);
    if (!old) {
        adoptOrganization(true, std::nullopt, facts.organizationId);
        adoptUser(facts.userId);
        meetingTimes(facts.reportsMeetingTimes);
        return;
    }
    if (old->organizationId != facts.organizationId) adoptOrganization(false, old->organizationId, facts.organizationId);
    if (old->userId != facts.userId) adoptUser(facts.userId);
    if (old->permitsSending != facts.permitsSending) adoptPermitsSending(facts.permitsSending);
    if (old->reportsMeetingTimes != facts.reportsMeetingTimes) meetingTimes(facts.reportsMeetingTimes);
}

void AccountFollower::adoptOrganization(bool first, const std::optional<QString>& previous,
                                        const std::optional<QString>& organization) {
    const std::optional<QString> user = models_->currentUserId();
    models_->setWorkspaceScope(user, organization);
    models_->adoptAssistAccount(user, organization);
    models_->setLibraryOrganization(organization);
    if (organization) models_->groupAnalytics(*organization);
    models_->resetTemplates();
    if (!first && previous != organization && user) startPass(organizationPass());
}

void AccountFollower::adoptUser(const std::optional<QString>& user) {
    models_->identifyAnalytics(user);
    const std::optional<QString> organization = models_->currentOrganizationId();
    if (organization) models_->groupAnalytics(*organization);
    models_->setCrashReporterUser(user);
    if (user) models_->registerForPush(*user);
    models_->setLibraryOrganization(organization);
    models_->setLibraryOwner(user);
    models_->setRecordedBy();
    models_->setWorkspaceScope(user, organization);
    models_->adoptAssistAccount(user, organization);
    models_->reloadDetectionPreferences(user);
    models_->setModelsAccount(user);
    auto reloadingFolders = runSteps(models_, {Step::resetAndReloadFolders});
    models_->setGlossaryOwner(user);
    auto clearing = clearUpcomingOf(models_, user.has_value());
    models_->recoverUnfinishedMeetings();
    startPass(userPass());
}

void AccountFollower::adoptPermitsSending(bool permits) {
    models_->setSyncEnabled(permits);
    if (permits) startPass(sendingPass());
}

void AccountFollower::meetingTimes(bool reports) {
    models_->setReportsMeetingTimes(reports);
    if (reports) {
        auto reporting = runSteps(models_, {Step::reportMeetingTimes});  // runs on
    }
}

void AccountFollower::startPass(const std::vector<Step>& steps) {
    auto pass = runSteps(models_, steps);  // runs on; holds the models until it ends
}

}  // namespace velto::app::lifecycle
