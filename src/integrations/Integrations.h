#pragma once
// The application's one model of the user's integrations: the catalogue with the user's
// connections, connecting an account through the browser and the application's callback link,
// pausing, disconnecting and configuring connections, and sending messages, e-mail and documents
// through them with the outcome read back.
//
// Main thread only. Failures come back as values: a failed connect, disconnect or pause lands in
// `activity`, saving a section returns its text, a send returns a failure, a fetch returns none or
// keeps what was known. Every change that succeeded reloads the whole catalogue.
//
// A connect waits for "<scheme>://integrations?…". Any program may open that link, so a
// "connected" link is believed only once the reloaded catalogue shows the new (or repaired)
// connection of the integration being connected; until then the connect keeps waiting.
#include "api/AccountRecords.h"
#include "core/Generation.h"
#include "detection/calendar/CalendarServices.h"
#include "integrations/IntegrationCatalog.h"
#include "integrations/IntegrationEndpoints.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::core {
class Preferences;
}

namespace velto::integrations {

// Opens an address in the browser; false when that fails.
using UrlOpener = std::function<bool(const QUrl&)>;

// Only web addresses are handed to the browser: http or https, with a host.
[[nodiscard]] bool isOpenableLink(const QUrl& url);
// The opener that passes openable links on and answers false for any other, unopened.
[[nodiscard]] UrlOpener guardedOpener(UrlOpener open);

// The browser could not be opened for a connect ("core.integrations.sign_in.could_not_open").
class IntegrationSignInError : public std::exception {
public:
    enum class Kind { couldNotOpen };
    explicit IntegrationSignInError(Kind kind = Kind::couldNotOpen) : kind_(kind) {}
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] QString localizedDescription() const;
    [[nodiscard]] const char* what() const noexcept override { return "the browser could not be opened"; }
    bool operator==(const IntegrationSignInError&) const = default;

private:
    Kind kind_;
};
size_t qHash(IntegrationSignInError::Kind kind, size_t seed = 0);

// A waiting connect that was cancelled or replaced by a newer one.
class ConnectCancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "the connect was cancelled"; }
};

// What connecting is doing, as the settings pages show it.
struct ConnectActivity {
    enum class Kind { idle, connecting, failed };
    Kind kind = Kind::idle;
    QString slug;     // connecting: the integration
    QString name;     // connecting: its name
    QString message;  // failed: the text shown
    bool operator==(const ConnectActivity&) const = default;

    static ConnectActivity idle() { return {}; }
    static ConnectActivity connecting(QString slug, QString name) { return {Kind::connecting, std::move(slug), std::move(name), {}}; }
    static ConnectActivity failed(QString message) { return {Kind::failed, {}, {}, std::move(message)}; }
};

// One connection with its integration; the integration's `connections` hold only this one.
struct ConnectedIntegration {
    IntegrationInfo integration;
    IntegrationInfo::Connection connection;
    bool operator==(const ConnectedIntegration&) const = default;
    [[nodiscard]] const QString& id() const { return connection.id; }
};

// A connection that can take messages; the integration keeps all its connections.
struct PostingTarget {
    IntegrationInfo integration;
    IntegrationInfo::Connection connection;
    bool operator==(const PostingTarget&) const = default;
    [[nodiscard]] const QString& id() const { return connection.id; }
    // "<integration> — <connection label>", or the integration's name alone.
    [[nodiscard]] QString label() const;
};

// A connection that can send or draft e-mail.
struct EmailTarget {
    IntegrationInfo integration;
    IntegrationInfo::Connection connection;
    bool operator==(const EmailTarget&) const = default;
    [[nodiscard]] const QString& id() const { return connection.id; }
    // The connection's label, or the integration's name.
    [[nodiscard]] QString label() const;
};

// An e-mail connection that refuses until it is reconnected, with the refusal.
struct EmailReconnect {
    IntegrationInfo integration;
    IntegrationInfo::Connection connection;
    IntegrationAvailability availability;
    bool operator==(const EmailReconnect&) const = default;
};

// The failure of a send: the text shown, unchanged.
struct IntegrationSendError {
    QString message;
    bool operator==(const IntegrationSendError&) const = default;
};

// A send's outcome: the action, or the failure.
struct SendResult {
    std::optional<IntegrationAction> action;
    std::optional<IntegrationSendError> failure;
    [[nodiscard]] bool ok() const { return action.has_value(); }
    bool operator==(const SendResult&) const = default;
};

// The handle of the connect that waits for the browser: completed once, with the callback link or
// an error; a later completion does nothing.
class PendingConnect : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] bool finished() const { return finished_; }
    [[nodiscard]] const QUrl& url() const { return url_; }
    [[nodiscard]] const std::exception_ptr& error() const { return error_; }
    void complete(QUrl url, std::exception_ptr error);
signals:
    void done();

private:
    bool finished_ = false;
    QUrl url_;
    std::exception_ptr error_;
};

class Integrations : public QObject, public detection::calendar::CalendarIntegrations {
    Q_OBJECT
    // The catalogue for views: each integration's slug, name, description, category, whether it is
    // available and manageable, and its connections (id, label, status, paused).
    Q_PROPERTY(QVariantList catalog READ catalogForView NOTIFY catalogChanged)
    // {"kind": "idle"|"connecting"|"failed", "slug", "name", "message"}; the message may come from
    // the callback link (any program can open it): views show it as plain text only.
    Q_PROPERTY(QVariantMap activity READ activityForView NOTIFY activityChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY activityChanged)

public:
    using Activity = ConnectActivity;
    using PostingTarget = integrations::PostingTarget;
    using EmailTarget = integrations::EmailTarget;
    using Connection = IntegrationInfo::Connection;

    // Removed from the preferences at construction; nothing uses it any more.
    static constexpr const char* lastDocumentTargetKey = "integrations.lastDocumentTarget";
    // The longest callback "message" shown.
    static constexpr int maxCallbackMessageLength = 300;

    // `callbackScheme` is the application's own URL scheme, `returnTo` the return address sent
    // with a connect ("mac"). `open` is wrapped in guardedOpener.
    Integrations(std::shared_ptr<api::VeltoClient> client, QString callbackScheme, QString returnTo,
                 core::Preferences& preferences, UrlOpener open, QObject* parent = nullptr);
    ~Integrations() override;

    // ---- The catalogue
    [[nodiscard]] const std::vector<IntegrationInfo>& catalogue() const { return catalog_; }
    [[nodiscard]] const Activity& activity() const { return activity_; }
    [[nodiscard]] bool isConnecting() const { return activity_.kind == Activity::Kind::connecting; }
    [[nodiscard]] const QString& callbackScheme() const { return callbackScheme_; }
    // Connections needing a reconnect first, then the others, each in catalogue order.
    [[nodiscard]] std::vector<ConnectedIntegration> connectedIntegrations() const;
    [[nodiscard]] std::optional<ConnectedIntegration> connectedIntegration(const QString& connectionId) const;
    // The newest connection (connected, else created; ties keep the earlier) of the first
    // integration with the slug.
    [[nodiscard]] std::optional<ConnectedIntegration> latestConnection(const QString& slug) const;
    [[nodiscard]] std::vector<Connection> allConnections() const;

    // ---- Operations
    // Reloads the catalogue (signed out: resets); never fails.
    QCoro::Task<> refresh() override;
    // Cancels a waiting connect and forgets the catalogue and the document lists.
    void reset() override;
    Q_INVOKABLE void cancelConnect();
    // Opens the service's sign-in address and waits for the callback; true when connected.
    QCoro::Task<bool> connect(QString slug, QString name, std::optional<QString> reconnecting = std::nullopt);
    QCoro::Task<bool> connectOrReconnect(IntegrationInfo integration, std::optional<Connection> connection);
    QCoro::Task<bool> connectForAction(IntegrationAvailability::Action action);
    // Claims "<scheme>://integrations…" links; false for any other.
    bool handleOpenURL(const QUrl& url);
    // The browser finished without coming back: looks for the connection itself.
    QCoro::Task<> checkPendingConnect() override;
    QCoro::Task<> disconnect(Connection connection);
    QCoro::Task<> setPaused(Connection connection, bool paused, std::optional<QString> feature = std::nullopt);
    // None on success, else the failure's text.
    QCoro::Task<std::optional<QString>> saveSection(Connection connection, QString sectionKey, IntegrationSettingValues values);
    QCoro::Task<std::optional<IntegrationOptionsPage>> fieldOptions(Connection connection, QString sectionKey, QString fieldKey,
                                                                    QString query, std::optional<QString> cursor,
                                                                    std::map<QString, QString> context);
    // The failure text of a refused callback, by its "detail" code.
    [[nodiscard]] static QString connectFailureMessage(const std::optional<QString>& detail, const QString& name);

    // ---- Sending
    [[nodiscard]] std::vector<PostingTarget> postingTargets() const;
    [[nodiscard]] std::vector<EmailTarget> emailTargets() const;
    [[nodiscard]] std::optional<EmailReconnect> emailNeedingReconnect() const;
    // The kept list of a destination ("" or none: no destination).
    [[nodiscard]] std::optional<api::ChoiceList> documentTargetList(const std::optional<QString>& destination) const;
    QCoro::Task<> documentTargets(std::optional<QString> destination);
    // Fetches every kept list again, one at a time.
    QCoro::Task<> refreshDocumentTargets();
    QCoro::Task<SendResult> saveDocument(api::Choice target, IntegrationDocumentBody body);
    QCoro::Task<SendResult> sendEmail(EmailTarget target, IntegrationEmailBody body);
    QCoro::Task<SendResult> postMessage(PostingTarget target, IntegrationMessageBody body);
    QCoro::Task<std::optional<IntegrationOptionsPage>> sourceOptions(PostingTarget target, QString query,
                                                                     std::optional<QString> cursor);
    QCoro::Task<std::optional<IntegrationAction>> actionStatus(QString actionId);
    [[nodiscard]] const std::set<QString>& pendingDocumentSaves() const { return pendingDocumentSaves_; }
    // A meeting's notes as a document, with this computer's time zone (IANA).
    [[nodiscard]] static IntegrationDocumentBody meetingDocument(QString meetingId);

    // ---- Calendars
    [[nodiscard]] std::vector<detection::calendar::IntegrationSummary> catalog() const override;
    QCoro::Task<bool> connectFromAction(detection::calendar::IntegrationAction action) override;

    // ---- For views
    // Opens a link of these views through the one guarded opener.
    Q_INVOKABLE bool openLink(const QUrl& url) const;
    Q_INVOKABLE void startConnect(const QString& slug, const QString& connectionId = {});
    Q_INVOKABLE void disconnectConnection(const QString& connectionId);
    Q_INVOKABLE void pauseConnection(const QString& connectionId, bool paused, const QString& feature = {});
    [[nodiscard]] QVariantList catalogForView() const;
    [[nodiscard]] QVariantMap activityForView() const;

    // How many connects were started or cancelled while waiting.
    [[nodiscard]] core::Generation::Token attempt() const { return attempt_.current(); }

signals:
    void catalogChanged();
    void activityChanged();
    // A document target list was stored (a fresh fetch or a replacement).
    void documentTargetsChanged();

private:
    struct Alive;
    void setCatalog(std::vector<IntegrationInfo> catalog);
    void setActivity(Activity activity);
    [[nodiscard]] bool signedIn() const;
    // Completes and clears the waiting connect, if any.
    void finishPending(QUrl url, std::exception_ptr error);
    // Whether the catalogue shows the connection the waiting connect is making.
    [[nodiscard]] bool connectionMade() const;
    static QCoro::Task<> confirmConnected(QPointer<Integrations> self, std::shared_ptr<PendingConnect> pending, QUrl url);
    // A disconnect or pause under way: a reload when it succeeds, else its failure in `activity`.
    QCoro::Task<> applyChange(QCoro::Task<> change);
    // The reload a link with nothing waiting asks for: links that come while one runs are joined
    // into one more reload after it, however many they are.
    static QCoro::Task<> refreshIn(QPointer<Integrations> self);
    static QCoro::Task<> refreshDocumentTargetsIn(QPointer<Integrations> self);

    std::shared_ptr<api::VeltoClient> client_;
    QString callbackScheme_;
    QString returnTo_;
    UrlOpener open_;
    std::vector<IntegrationInfo> catalog_;
    Activity activity_;
    std::shared_ptr<PendingConnect> pendingReturn_;
    bool linkReloadRuns_ = false;
    bool linkReloadDue_ = false;
    std::set<QString> idsBeforeConnect_;
    QString connectingSlug_;
    std::optional<QString> reconnectingId_;
    std::optional<QDateTime> connectedAtBeforeReconnect_;
    core::Generation attempt_;
    // Moved by every reset: what a fetch in flight brings back is then dropped.
    core::Generation resets_;
    std::map<QString, api::ChoiceList> documentTargetLists_;
    std::set<QString> pendingDocumentSaves_;
    // Gone first in the destructor, so a connect it wakes knows the model is going.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace velto::integrations
