#pragma once
// One connection's page of the connections settings: what it shows (derived anew from the
// catalogue at every change) and its actions.
//
// The pure rules: whether the integration can be used and connected, which tabs exist and which
// is chosen, the features shown, the reconnect button's title, the account lines (name, details,
// avatar, read-failed note) and the feature cards' scope and switches ("gates").
//
// IntegrationDetailModel, one per page: finds the connection at every catalogue change, refreshes
// the catalogue when the page shows, and leaves (back) once per change when a non-empty catalogue
// no longer holds the connection. Reconnect, pause, feature switches and disconnect run on to their
// end when the page goes away, and then write nothing into it.
#include "core/Clock.h"
#include "integrations/Integrations.h"
#include "integrations/views/ConnectionSettingsModel.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>
#include <set>
#include <vector>

namespace velto::detection::calendar {
class UpcomingMeetings;
}

namespace velto::integrations::views {

using Connection = IntegrationInfo::Connection;

namespace detail {

struct Tab {
    QString key;
    QString label;
    bool operator==(const Tab&) const = default;
};

// The availability record first, else the integration's own flag.
[[nodiscard]] bool unavailable(const IntegrationInfo& integration);
[[nodiscard]] bool canConnect(const IntegrationInfo& integration);
[[nodiscard]] bool editable(const IntegrationInfo& integration, const Connection& connection);
[[nodiscard]] bool isConnecting(const IntegrationInfo& integration, const ConnectActivity& activity);
// "general", one per settings section, then "how-used" when there are how-used lines.
[[nodiscard]] std::vector<Tab> tabs(const IntegrationInfo& integration);
// `view` when a tab has that key, else "general".
[[nodiscard]] QString selectedTab(const std::vector<Tab>& tabs, const QString& view);
// The integration's features, or the one "main" feature made of its name, description and scope.
[[nodiscard]] std::vector<IntegrationInfo::Feature> shownFeatures(const IntegrationInfo& integration);
// The notice action's label when its kind is "reconnect", else the plain title.
[[nodiscard]] QString reconnectTitle(const Connection& connection);

// The account line.
[[nodiscard]] QString accountName(const IntegrationInfo& integration, const Connection& connection);
// "Connected on <date>" and "Connected by <name>", joined by " · "; empty without either.
[[nodiscard]] QString detailsLine(const Connection& connection, const QLocale& locale = QLocale());
// The date in the locale's abbreviated date style, without the time.
[[nodiscard]] QString abbreviatedDate(const QDateTime& at, const QLocale& locale = QLocale());
struct Avatar {
    QString fill;    // a theme token name
    QString ink;     // a theme token name
    QString symbol;  // a kit icon name
    bool operator==(const Avatar&) const = default;
};
[[nodiscard]] Avatar avatar(const IntegrationInfo& integration, const Connection& connection);
[[nodiscard]] bool showsReadFailed(const Connection& connection, const std::set<QString>& failedConnectionIds);

// The feature card.
[[nodiscard]] bool isWorkspaceScope(const IntegrationInfo& integration, const IntegrationInfo::Feature& feature);
struct Gate {
    Connection connection;
    Connection::FeatureSwitch state;
    IntegrationAvailability gate;
};
// One gate per connection whose first entry for the feature has a switching value, in order.
[[nodiscard]] std::vector<Gate> gates(const IntegrationInfo& integration, const IntegrationInfo::Feature& feature);
// The one gate when the integration has one connection and that gives one gate.
[[nodiscard]] std::optional<Gate> singleGate(const IntegrationInfo& integration, const std::vector<Gate>& gates);

}  // namespace detail

// What the page uses of the integrations model and the upcoming meetings.
struct IntegrationDetailPorts {
    std::function<std::vector<IntegrationInfo>()> catalogue;
    std::function<ConnectActivity()> activity;
    std::function<QCoro::Task<>()> refresh;
    std::function<QCoro::Task<bool>(QString slug, QString name, QString connectionId)> reconnect;
    std::function<QCoro::Task<>(Connection connection, bool paused, std::optional<QString> feature)> setPaused;
    std::function<QCoro::Task<>(Connection connection)> disconnect;
    std::function<void()> cancelConnect;
    std::function<QCoro::Task<bool>()> requestPermission;
    std::function<QCoro::Task<>()> refreshUpcoming;
    std::function<std::set<QString>()> failedConnectionIds;
    // What the settings form of a connection saves and searches through.
    std::function<velto::integrations::views::ConnectionSettingsModel::Service(Connection connection)> formService;
    core::Clock* clock = nullptr;
};

class IntegrationDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString connectionId READ connectionId WRITE setConnectionId NOTIFY changed)
    // The tab the person chose last; kept while a refresh removes it.
    Q_PROPERTY(QString view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(bool unavailable READ isUnavailable NOTIFY changed)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY changed)
    Q_PROPERTY(bool editable READ isEditable NOTIFY changed)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY changed)
    Q_PROPERTY(bool needsReconnect READ needsReconnect NOTIFY changed)
    Q_PROPERTY(QString stoppedText READ stoppedText NOTIFY changed)
    Q_PROPERTY(QString reconnectTitle READ reconnectTitle NOTIFY changed)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
    // Each {key, label}.
    Q_PROPERTY(QVariantList tabs READ tabList NOTIFY changed)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY changed)
    Q_PROPERTY(QStringList howUsed READ howUsed NOTIFY changed)
    Q_PROPERTY(QString accountsHeading READ accountsHeading NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(QVariantList features READ features NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The settings form of the chosen section tab; null on the other tabs.
    Q_PROPERTY(velto::integrations::views::ConnectionSettingsModel* form READ form NOTIFY formChanged)

public:
    // Over the application's models as the integrations environment holds them.
    explicit IntegrationDetailModel(QObject* parent = nullptr);
    IntegrationDetailModel(IntegrationDetailPorts ports, QObject* parent = nullptr);
    // Ports over the application's models, and following their changes.
    static IntegrationDetailPorts portsFor(Integrations& integrations, detection::calendar::UpcomingMeetings& upcoming, core::Clock& clock);

    [[nodiscard]] const QString& connectionId() const { return connectionId_; }
    void setConnectionId(const QString& id);
    [[nodiscard]] const QString& view() const { return view_; }
    void setView(const QString& view);

    [[nodiscard]] bool found() const { return entry_.has_value(); }
    [[nodiscard]] QVariantMap header() const;
    [[nodiscard]] bool isUnavailable() const { return entry_ && detail::unavailable(entry_->first); }
    [[nodiscard]] bool canConnect() const { return entry_ && detail::canConnect(entry_->first); }
    [[nodiscard]] bool isEditable() const { return entry_ && detail::editable(entry_->first, entry_->second); }
    [[nodiscard]] bool isConnecting() const;
    [[nodiscard]] bool needsReconnect() const { return entry_ && entry_->second.needsReconnect(); }
    [[nodiscard]] QString stoppedText() const;
    [[nodiscard]] QString reconnectTitle() const;
    [[nodiscard]] QString unavailableText() const;
    [[nodiscard]] std::vector<detail::Tab> tabs() const;
    [[nodiscard]] QVariantList tabList() const;
    [[nodiscard]] QString selectedTab() const { return detail::selectedTab(tabs(), view_); }
    [[nodiscard]] QStringList howUsed() const;
    [[nodiscard]] QString accountsHeading() const;
    [[nodiscard]] QVariantList accounts() const;
    [[nodiscard]] QVariantList features() const;
    [[nodiscard]] QString problem() const;
    [[nodiscard]] velto::integrations::views::ConnectionSettingsModel* form() const { return form_; }

    // The page came on screen: one refresh of the catalogue.
    Q_INVOKABLE void show();
    // The catalogue changed: find the connection again, and leave when a non-empty catalogue lost it.
    void catalogueChanged();
    // The activity or the upcoming meetings changed.
    void notifyChanged() { emit changed(); }

    // The reconnect of the page's connection (the banner), or of one account line's.
    Q_INVOKABLE void reconnect(const QString& connectionId = {});
    // An account's pause switch: on means not paused.
    Q_INVOKABLE void setAccountOn(const QString& connectionId, bool on);
    // A feature card's switch of one account.
    Q_INVOKABLE void setFeatureOn(const QString& featureKey, const QString& connectionId, bool on);
    Q_INVOKABLE void disconnect(const QString& connectionId);
    // The waiting notice's Cancel.
    Q_INVOKABLE void cancelConnect();

    // The tasks, for tests: each runs to its end whether or not the page still lives.
    QCoro::Task<> reconnectTask(IntegrationInfo integration, Connection connection);
    QCoro::Task<> disconnectTask(Connection connection);

signals:
    void changed();
    void formChanged();
    // The page leaves (the connection is gone).
    void back();

private:
    void lookUp();
    void syncForm();
    [[nodiscard]] std::optional<Connection> connectionById(const QString& id) const;

    IntegrationDetailPorts ports_;
    QString connectionId_;
    QString view_ = QStringLiteral("general");
    // The integration (with all its connections) and the page's connection.
    std::optional<std::pair<IntegrationInfo, Connection>> entry_;
    QPointer<velto::integrations::views::ConnectionSettingsModel> form_;
    QString formSection_;
    std::optional<IntegrationSettingsDefinition> formDefinition_;
};

}  // namespace velto::integrations::views
