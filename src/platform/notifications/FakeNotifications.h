#pragma once
// In-memory notifications for tests: records what was posted and closed, and lets a test play
// the user's answer.

#include "platform/notifications/Notifications.h"

#include <map>
#include <optional>
#include <vector>

namespace velto::platform::notifications {

class FakeNotifications final : public DesktopNotifications {
    Q_OBJECT
public:
    using DesktopNotifications::DesktopNotifications;

    NotificationSettings current{AuthorizationStatus::authorized, AlertSetting::enabled};
    // What requestAuthorization grants, and the status it leaves.
    bool grants = true;
    // When set, post() throws this.
    std::optional<QString> postFailure;

    std::map<uint32_t, Notification> shown;  // posted and not closed
    std::vector<Notification> postedLog;
    int authorizationRequests = 0;
    int settingsReads = 0;
    // While set, settings() waits for releaseSettings().
    bool holdSettings = false;
    void releaseSettings() { emit settingsReleased(); }

    QCoro::Task<NotificationSettings> settings() override;
    QCoro::Task<bool> requestAuthorization() override;
    QCoro::Task<uint32_t> post(Notification notification) override;
    void close(uint32_t id) override;

    // The user chose an action (or clicked, with defaultAction) / dismissed the notification.
    void invoke(uint32_t id, const QString& actionKey);
    void dismiss(uint32_t id);

signals:
    void settingsReleased();

private:
    uint32_t nextId_ = 1;
};

}  // namespace velto::platform::notifications
