#pragma once
// The integrations settings page's state: the connected cards (those needing a reconnect first),
// the available cards with the reason one cannot be connected, the waiting notice, the calendar
// activity card's presence and the integrations model's last failure; and the page's actions.
//
// Owned by the application, not the page: a connect started here outlives the page and still
// asks for notification permission, refreshes the upcoming meetings and selects the new
// connection when it ends. Main thread only.
#include "integrations/Integrations.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>
#include <vector>

namespace velto::detection::calendar {
class UpcomingMeetings;
}

namespace velto::integrations::views {

// What the page uses of the integrations model, the upcoming meetings and the meeting reminder.
struct IntegrationsPagePorts {
    std::function<std::vector<IntegrationInfo>()> catalogue;
    std::function<ConnectActivity()> activity;
    // Connections needing a reconnect first, then the others.
    std::function<std::vector<ConnectedIntegration>()> connectedIntegrations;
    std::function<bool()> hasWorkingCalendar;
    std::function<QCoro::Task<>()> refresh;
    std::function<QCoro::Task<bool>(QString slug, QString name)> connect;
    std::function<void()> cancelConnect;
    // The newest connection of the first integration with the slug.
    std::function<std::optional<ConnectedIntegration>(QString slug)> newestConnection;
    std::function<QCoro::Task<bool>()> requestPermission;
    std::function<QCoro::Task<bool>()> areRemindersBlocked;
    std::function<void(bool)> setRemindersBlocked;
    std::function<QCoro::Task<>()> refreshUpcoming;
    // The calendar activity card: whether reminders are blocked, the last problem reading the
    // calendars, the next meeting's line, and the desktop's notification settings (none when the
    // application cannot open them).
    std::function<bool()> remindersBlocked;
    std::function<QString()> calendarProblem;
    std::function<QString()> nextMeetingText;
    std::function<bool()> canOpenNotificationSettings;
    std::function<void()> openNotificationSettings;
};

class IntegrationsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application builds the page's model")
    // Each: {id, slug, name, category, subtitle, body, notice, chipText, chipStyle, greyed, busy}.
    Q_PROPERTY(QVariantList connected READ connected NOTIFY changed)
    Q_PROPERTY(QVariantList available READ available NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool hasWorkingCalendar READ hasWorkingCalendar NOTIFY changed)
    Q_PROPERTY(bool hasRefusal READ hasRefusal NOTIFY refusalChanged)
    Q_PROPERTY(QString refusalName READ refusalName NOTIFY refusalChanged)
    Q_PROPERTY(QString refusalMessage READ refusalMessage NOTIFY refusalChanged)
    Q_PROPERTY(bool remindersBlocked READ remindersBlocked NOTIFY changed)
    Q_PROPERTY(QString calendarProblem READ calendarProblem NOTIFY changed)
    Q_PROPERTY(QString nextMeeting READ nextMeeting NOTIFY changed)
    Q_PROPERTY(bool canOpenNotificationSettings READ canOpenNotificationSettings NOTIFY changed)

public:
    struct Refusal {
        QString name;
        QString message;
        bool operator==(const Refusal&) const = default;
    };

    explicit IntegrationsPageModel(IntegrationsPagePorts ports, QObject* parent = nullptr);
    // Over the application's models; follows their changes.
    static IntegrationsPageModel* forApp(Integrations& integrations, detection::calendar::UpcomingMeetings& upcoming,
                                         QObject* parent = nullptr);

    [[nodiscard]] QVariantList connected() const;
    [[nodiscard]] QVariantList available() const;
    [[nodiscard]] bool empty() const { return ports_.catalogue().empty(); }
    [[nodiscard]] bool waiting() const { return ports_.activity().kind == ConnectActivity::Kind::connecting; }
    [[nodiscard]] QString problem() const;
    [[nodiscard]] bool hasWorkingCalendar() const { return ports_.hasWorkingCalendar(); }
    [[nodiscard]] const std::optional<Refusal>& refusal() const { return refusal_; }
    [[nodiscard]] bool hasRefusal() const { return refusal_.has_value(); }
    [[nodiscard]] QString refusalName() const { return refusal_ ? refusal_->name : QString(); }
    [[nodiscard]] QString refusalMessage() const { return refusal_ ? refusal_->message : QString(); }
    [[nodiscard]] bool remindersBlocked() const { return ports_.remindersBlocked && ports_.remindersBlocked(); }
    [[nodiscard]] QString calendarProblem() const { return ports_.calendarProblem ? ports_.calendarProblem() : QString(); }
    // "Next: <title> <countdown>", or the no-meetings text.
    [[nodiscard]] QString nextMeeting() const;
    [[nodiscard]] bool canOpenNotificationSettings() const {
        return ports_.canOpenNotificationSettings && ports_.canOpenNotificationSettings();
    }
    Q_INVOKABLE void openNotificationSettings();

    // The page was shown: reloads the catalogue, then whether reminders are blocked.
    QCoro::Task<> load();
    Q_INVOKABLE void show();
    // Connects the integration, or refuses (the availability decides, then whether the user may
    // manage it). `page` is the settings page whose "integration" takes the new connection.
    Q_INVOKABLE void startConnect(const QString& slug, QObject* page);
    QCoro::Task<> connectTask(IntegrationInfo integration, QPointer<QObject> page);
    Q_INVOKABLE void cancelConnect();
    Q_INVOKABLE void clearRefusal();
    // The catalogue or the activity changed.
    void notifyChanged() { emit changed(); }

signals:
    void changed();
    void refusalChanged();

private:
    void setRefusal(std::optional<Refusal> refusal);

    IntegrationsPagePorts ports_;
    std::optional<Refusal> refusal_;
};

}  // namespace velto::integrations::views
