#pragma once
// AssistSettings: the signed-in account's preferences that shape meetings and the assistant (the
// default meeting mode, notes after each meeting, sending the screen with a question) and what is
// known of the organisation's policy, cached per account and organisation. The policy is fetched
// one request pair at a time (every concurrent refresh joins the fetch in flight); after a failure
// it is retried 30, 60, 120, 240, 300, 300 … seconds apart on the boot-time clock, so time asleep
// counts. An answer that lands after the account or organisation changed is dropped.
//
// Main thread only. Observers are notified only when a value changes; setters persist even an
// unchanged value.
#include "accounts/AccountPreferences.h"
#include "accounts/model/Policy.h"
#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}

namespace velto::accounts {

// How a meeting is kept: on this computer only, or with the service.
enum class MeetingMode { local, cloud };
QString rawValue(MeetingMode mode);
std::optional<MeetingMode> meetingModeFromRaw(const QString& raw);

// One policy fetch in progress; every refresh that arrives meanwhile waits for its end.
class PolicyFetch : public QObject {
    Q_OBJECT
public:
    bool finished = false;
signals:
    void done();
};

class AssistSettings : public QObject {
    Q_OBJECT
    // The modes by their raw values, "local" or "cloud".
    Q_PROPERTY(QString preferredMode READ preferredModeName WRITE setPreferredModeName NOTIFY preferredModeChanged)
    Q_PROPERTY(QString effectiveMode READ effectiveModeName NOTIFY effectiveModeChanged)
    Q_PROPERTY(bool writesNotesAfterMeeting READ writesNotesAfterMeeting WRITE setWritesNotesAfterMeeting NOTIFY
                   writesNotesAfterMeetingChanged)
    Q_PROPERTY(bool includesScreenWithQuestion READ includesScreenWithQuestion WRITE setIncludesScreenWithQuestion
                   NOTIFY includesScreenWithQuestionChanged)
    Q_PROPERTY(bool couldNotCheckPolicy READ couldNotCheckPolicy NOTIFY couldNotCheckPolicyChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    using Feature = model::OrganizationPolicy::Feature;
    static constexpr double kFreshPolicySeconds = 300;

    // Preferences and clock default to the process's own.
    explicit AssistSettings(api::VeltoClient& client, core::Preferences* defaults = nullptr, core::Clock* clock = nullptr,
                            QObject* parent = nullptr);
    ~AssistSettings() override;

    // Switches to the account and organisation (none: signed out / no workspace). The same pair
    // again changes nothing. Reads the three preferences and the cached policy; starts no fetch.
    void adoptAccount(const std::optional<QString>& accountId, const std::optional<QString>& organizationId);
    // The account adopted last.
    [[nodiscard]] std::optional<QString> account() const;

    // Fetches the policy, or waits for the fetch in flight. Never throws.
    QCoro::Task<void> refreshPolicy();
    // Whether a current policy allows the feature, refreshing first unless the policy is current
    // and at most 300 s old.
    QCoro::Task<bool> refreshPolicyIfStale(Feature feature);
    // The known policy's message for an unavailable feature (stale policies count); else none.
    [[nodiscard]] std::optional<QString> blockedMessage(Feature feature) const;
    // The mode a new meeting runs in: local when the known policy blocks cloud meetings, and also
    // while no policy is known at all; otherwise the preferred mode.
    [[nodiscard]] MeetingMode effectiveMode() const;

    void setPreferredMode(MeetingMode mode);
    void setWritesNotesAfterMeeting(bool on);
    void setIncludesScreenWithQuestion(bool on);

    [[nodiscard]] MeetingMode preferredMode() const { return preferredMode_; }
    [[nodiscard]] QString preferredModeName() const { return rawValue(preferredMode_); }
    [[nodiscard]] QString effectiveModeName() const { return rawValue(effectiveMode()); }
    // "local" gives local; any other text gives cloud.
    void setPreferredModeName(const QString& raw);
    [[nodiscard]] bool writesNotesAfterMeeting() const { return writesNotesAfterMeeting_; }
    [[nodiscard]] bool includesScreenWithQuestion() const { return includesScreenWithQuestion_; }
    [[nodiscard]] const model::PolicyState& policy() const { return policy_; }
    [[nodiscard]] bool couldNotCheckPolicy() const { return couldNotCheckPolicy_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] const std::optional<AccountPreferences>& preferences() const { return preferences_; }
    [[nodiscard]] const std::optional<QString>& organizationId() const { return organizationId_; }
    [[nodiscard]] bool isRetrying() const { return retry_ != nullptr; }
    [[nodiscard]] bool isFetching() const { return inFlight_ != nullptr; }

    // "policy.lastKnown." + organisation, or "none".
    static std::string policyCacheKey(const std::optional<QString>& organizationId);

signals:
    void preferencesChanged();
    void preferredModeChanged();
    void effectiveModeChanged();
    void writesNotesAfterMeetingChanged();
    void includesScreenWithQuestionChanged();
    void policyChanged();
    void couldNotCheckPolicyChanged();
    void loadingChanged();

private:
    struct RetryLoop {
        bool cancelled = false;
    };
    enum class Outcome { success, failure };

    QCoro::Task<void> runFetch();
    void applyOutcome(const std::optional<QString>& account, const std::optional<QString>& organization,
                      std::optional<model::OrganizationPolicy> policy);
    void scheduleRetry();
    void cancelRetry();
    static QCoro::Task<void> retryLoop(QPointer<AssistSettings> self, std::shared_ptr<RetryLoop> loop, core::Clock* clock);

    void setPolicy(model::PolicyState state);
    void setCouldNotCheckPolicy(bool value);
    void setLoading(bool value);
    void assignPreferredMode(MeetingMode mode);
    void assignWritesNotes(bool on);
    void assignIncludesScreen(bool on);
    void persist(const nlohmann::json& value, const std::string& key);

    api::VeltoClient& client_;
    core::Preferences& defaults_;
    core::Clock& clock_;
    std::optional<AccountPreferences> preferences_;
    std::optional<QString> organizationId_;
    bool loading_ = false;
    std::shared_ptr<RetryLoop> retry_;
    MeetingMode preferredMode_ = MeetingMode::cloud;
    bool writesNotesAfterMeeting_ = true;
    bool includesScreenWithQuestion_ = true;
    model::PolicyState policy_;
    bool couldNotCheckPolicy_ = false;
    std::shared_ptr<PolicyFetch> inFlight_;
};

}  // namespace velto::accounts
