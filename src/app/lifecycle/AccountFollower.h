#pragma once
// Keeps the per-account models pointed at whoever is signed in. From the account store's status
// and the organisation's policy it derives four facts (the user, the organisation, whether meetings
// may be sent, whether meeting times are reported); when one changes it re-points the models in a
// fixed order (organisation, user, sending, meeting times) and starts the refresh and upload passes
// the new situation needs. Nothing is applied while the status is loading.
//
// The models are reached through FollowerModels, in the terms the follower uses; the application
// joins them to its own models. Every change signal of the sources leads to exactly one later
// re-run (signals arriving together are one). Main thread only.
#include "accounts/model/Policy.h"

#include <QObject>
#include <functional>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::app::lifecycle {

struct FollowerFacts {
    std::optional<QString> userId;
    std::optional<QString> organizationId;
    bool permitsSending = false;
    bool reportsMeetingTimes = false;
    bool operator==(const FollowerFacts&) const = default;

    // Sending needs a current policy that allows cloud meetings; meeting times are reported when a
    // known policy's features carry a notice (any text, the empty one too).
    static FollowerFacts of(std::optional<QString> userId, std::optional<QString> organizationId,
                            const accounts::model::PolicyState& policy);
};

class FollowerModels {
public:
    // The steps of the refresh passes, each awaited in turn; none fails its pass.
    enum class Step {
        cleanUpEmptyTakes,
        refreshPolicy,
        setSendingFlag,  // the library's syncEnabled from the refreshed policy
        refreshGlossary,
        resetAndReloadFolders,
        refreshIntegrations,
        refreshWorkspaceMeetings,  // allowed unless the policy blocks cloud meetings
        uploadPendingMeetings,
        resumePendingWrites,
        syncLocalMeetingEnds,
        uploadPendingAnnotations,
        uploadPendingRecordings,
        uploadPendingDiagnostics,
        reportMeetingTimes,
        scheduleParkedUploads,
    };
    virtual ~FollowerModels() = default;

    // Set when the follower goes: passes still running stop before their next step, since the
    // models they would call may be gone with it.
    void detach() { detached_ = true; }
    [[nodiscard]] bool detached() const { return detached_; }

    // The sources.
    [[nodiscard]] virtual bool loading() = 0;
    [[nodiscard]] virtual FollowerFacts facts() = 0;
    // The signed-in state's user and organisation now (none when signed out).
    [[nodiscard]] virtual std::optional<QString> currentUserId() = 0;
    [[nodiscard]] virtual std::optional<QString> currentOrganizationId() = 0;

    // The organisation's and the user's steps.
    virtual void setWorkspaceScope(const std::optional<QString>& user, const std::optional<QString>& organization) = 0;
    virtual void adoptAssistAccount(const std::optional<QString>& user, const std::optional<QString>& organization) = 0;
    virtual void setLibraryOrganization(const std::optional<QString>& organization) = 0;
    virtual void groupAnalytics(const QString& organization) = 0;  // only when analytics is configured
    virtual void resetTemplates() = 0;
    virtual void identifyAnalytics(const std::optional<QString>& user) = 0;
    virtual void setCrashReporterUser(const std::optional<QString>& user) = 0;
    virtual void registerForPush(const QString& user) = 0;
    virtual void setLibraryOwner(const std::optional<QString>& user) = 0;
    virtual void setRecordedBy() = 0;  // from the signed-in state's e-mail and name, else none
    virtual void reloadDetectionPreferences(const std::optional<QString>& user) = 0;
    virtual void setModelsAccount(const std::optional<QString>& user) = 0;
    virtual void setGlossaryOwner(const std::optional<QString>& user) = 0;
    virtual QCoro::Task<> clearUpcoming(bool reload) = 0;
    // Completes unfinished meetings (but the recording one) and hands them to the note writer.
    virtual void recoverUnfinishedMeetings() = 0;
    virtual void setSyncEnabled(bool enabled) = 0;
    virtual void setReportsMeetingTimes(bool reports) = 0;
    virtual QCoro::Task<> run(Step step) = 0;

private:
    bool detached_ = false;
};

class AccountFollower : public QObject {
    Q_OBJECT
public:
    using Step = FollowerModels::Step;
    // `sources` are the objects whose `signals` (one per source, in SIGNAL() form) announce a
    // change of the status or the policy. Follows once at once, then starts `restore` (the account
    // store's restore of the stored session), which runs on by itself.
    AccountFollower(std::shared_ptr<FollowerModels> models, std::vector<std::pair<QObject*, const char*>> sources,
                    std::function<QCoro::Task<>()> restore = {}, QObject* parent = nullptr);
    ~AccountFollower() override;

    [[nodiscard]] const std::optional<FollowerFacts>& seen() const { return seen_; }

    static const std::vector<Step>& organizationPass();
    static const std::vector<Step>& userPass();
    static const std::vector<Step>& sendingPass();

private slots:
    void changed();

private:
    void follow();
    void apply(const FollowerFacts& facts);
    void adoptOrganization(bool first, const std::optional<QString>& previous, const std::optional<QString>& organization);
    void adoptUser(const std::optional<QString>& user);
    void adoptPermitsSending(bool permits);
    void meetingTimes(bool reports);
    void startPass(const std::vector<Step>& steps);

    std::shared_ptr<FollowerModels> models_;
    std::optional<FollowerFacts> seen_;
    bool rerunQueued_ = false;
};

}  // namespace velto::app::lifecycle
