#include "integrations/Integrations.h"
#include "api/ServiceConnection.h"

#include "api/APIError.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "integrations/IntegrationsLogging.h"

#include <QTimeZone>
#include <QUrlQuery>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace velto::integrations {

namespace {

const QString needsReconnectStatus = QStringLiteral("needs_reconnect");

// The text a failure shows.
QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& e) {
        return e.localizedDescription();
    } catch (const api::SingleSignOnRequired& e) {
        return e.localizedDescription();
    } catch (const IntegrationSignInError& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return api::describeError(e);
    } catch (...) {
        return core::strings::coreText("core.api.error.server");
    }
}

bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ConnectCancelled&) {
        return true;
    } catch (const api::RequestCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The first query item of the name that has a value.
std::optional<QString> queryValue(const QUrlQuery& query, const QString& name) {
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        if (key == name) return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    return std::nullopt;
}

QDateTime ageOf(const IntegrationInfo::Connection& connection) {
    if (connection.connectedAt) return *connection.connectedAt;
    if (connection.createdAt) return *connection.createdAt;
    return {};
}

// A narrowed copy: the integration with only this connection.
ConnectedIntegration narrowed(const IntegrationInfo& integration, const IntegrationInfo::Connection& connection) {
    ConnectedIntegration out{integration, connection};
    out.integration.connections = {connection};
    return out;
}

QVariantMap connectionForView(const IntegrationInfo::Connection& connection) {
    return {{QStringLiteral("id"), connection.id},
            {QStringLiteral("label"), connection.label.value_or(QString())},
            {QStringLiteral("status"), connection.status},
            {QStringLiteral("paused"), connection.paused}};
}

const char* kindName(ConnectActivity::Kind kind) {
    switch (kind) {
        case ConnectActivity::Kind::idle: return "idle";
        case ConnectActivity::Kind::connecting: return "connecting";
        case ConnectActivity::Kind::failed: return "failed";
    }
    return "idle";
}

}  // namespace

// Whether a coroutine of the model may go on after an await: the model still exists and is not
// being destroyed.
struct Integrations::Alive {
    explicit Alive(Integrations* model) : self(model), life(model->life_) {}
    QPointer<Integrations> self;
    std::weak_ptr<int> life;
    explicit operator bool() const { return self && !life.expired(); }
};

// ---- Opening links

bool isOpenableLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

UrlOpener guardedOpener(UrlOpener open) {
    return [open = std::move(open)](const QUrl& url) {
        if (!isOpenableLink(url)) {
            qCWarning(lcIntegrations, "Not opening an address that is not a web address (scheme \"%s\")",
                      qUtf8Printable(url.scheme()));
            return false;
        }
        return open ? open(url) : false;
    };
}

size_t qHash(IntegrationSignInError::Kind kind, size_t seed) { return ::qHash(int(kind), seed); }

QString IntegrationSignInError::localizedDescription() const {
    return core::strings::coreText("core.integrations.sign_in.could_not_open");
}

void PendingConnect::complete(QUrl url, std::exception_ptr error) {
    if (finished_) return;
    finished_ = true;
    url_ = std::move(url);
    error_ = std::move(error);
    emit done();
}

// ---- Targets

QString PostingTarget::label() const {
    if (!connection.label) return integration.name;
    return integration.name + QStringLiteral(" — ") + *connection.label;
}

QString EmailTarget::label() const { return connection.label.value_or(integration.name); }

// ---- The model

Integrations::Integrations(std::shared_ptr<api::VeltoClient> client, QString callbackScheme, QString returnTo,
                           core::Preferences& preferences, UrlOpener open, QObject* parent)
    : QObject(parent),
      client_(std::move(client)),
      callbackScheme_(std::move(callbackScheme)),
      returnTo_(std::move(returnTo)),
      open_(guardedOpener(std::move(open))) {
    preferences.remove(lastDocumentTargetKey);
}

Integrations::~Integrations() {
    // A connect waiting for the browser wakes, finds the model going and returns false.
    life_.reset();
    if (auto pending = std::move(pendingReturn_)) pending->complete({}, std::make_exception_ptr(ConnectCancelled()));
}

void Integrations::setCatalog(std::vector<IntegrationInfo> catalog) {
    if (catalog == catalog_) return;
    catalog_ = std::move(catalog);
    emit catalogChanged();
}

void Integrations::setActivity(Activity activity) {
    if (activity == activity_) return;
    activity_ = std::move(activity);
    emit activityChanged();
}

bool Integrations::signedIn() const {
    const auto& tokens = api::areaOf<api::ServiceConnection>(client_.get())->tokens();
    return tokens && tokens->load().has_value();
}

std::vector<IntegrationInfo::Connection> Integrations::allConnections() const {
    std::vector<Connection> out;
    for (const auto& integration : catalog_)
        out.insert(out.end(), integration.connections.begin(), integration.connections.end());
    return out;
}

std::vector<ConnectedIntegration> Integrations::connectedIntegrations() const {
    std::vector<ConnectedIntegration> first;
    std::vector<ConnectedIntegration> rest;
    for (const auto& integration : catalog_)
        for (const auto& connection : integration.connections)
            (connection.status == needsReconnectStatus ? first : rest).push_back(narrowed(integration, connection));
    first.insert(first.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return first;
}

std::optional<ConnectedIntegration> Integrations::connectedIntegration(const QString& connectionId) const {
    for (const auto& integration : catalog_)
        for (const auto& connection : integration.connections)
            if (connection.id == connectionId) return narrowed(integration, connection);
    return std::nullopt;
}

std::optional<ConnectedIntegration> Integrations::latestConnection(const QString& slug) const {
    const auto integration = std::find_if(catalog_.begin(), catalog_.end(), [&](const auto& i) { return i.slug == slug; });
    if (integration == catalog_.end() || integration->connections.empty()) return std::nullopt;
    const Connection* newest = &integration->connections.front();
    for (const auto& connection : integration->connections) {
        const QDateTime age = ageOf(connection);
        const QDateTime best = ageOf(*newest);
        // An unknown age is the earliest time: a dated connection beats it.
        if (age.isValid() && (!best.isValid() || age > best)) newest = &connection;
    }
    return narrowed(*integration, *newest);
}

QCoro::Task<> Integrations::refresh() {
    const Alive alive(this);
    if (!signedIn()) {
        reset();
        co_return;
    }
    const auto client = client_;
    const core::Generation::Token resets = resets_.current();
    std::vector<IntegrationInfo> fetched;
    try {
        auto fetching = integrations::integrations(*client);
        fetched = co_await fetching;
    } catch (const std::exception& error) {
        qCInfo(lcIntegrations, "The integrations catalogue could not be loaded: %s", qUtf8Printable(api::describeError(error)));
        co_return;
    }
    if (!alive || !resets_.isCurrent(resets)) co_return;
    if (fetched == catalog_) co_return;
    setCatalog(std::move(fetched));
    qCInfo(lcIntegrations, "Integrations: %d in the catalogue, %d connections", int(catalog_.size()),
           int(allConnections().size()));
    auto lists = refreshDocumentTargets();
    co_await lists;
}

void Integrations::reset() {
    cancelConnect();
    resets_.advance();
    setCatalog({});
    setActivity(Activity::idle());
    const bool hadLists = !documentTargetLists_.empty();
    documentTargetLists_.clear();
    pendingDocumentSaves_.clear();
    if (hadLists) emit documentTargetsChanged();
}

void Integrations::cancelConnect() {
    if (!isConnecting()) return;
    attempt_.advance();
    finishPending({}, std::make_exception_ptr(ConnectCancelled()));
    setActivity(Activity::idle());
}

void Integrations::finishPending(QUrl url, std::exception_ptr error) {
    auto pending = std::move(pendingReturn_);
    pendingReturn_.reset();
    if (pending) pending->complete(std::move(url), std::move(error));
}

QCoro::Task<bool> Integrations::connect(QString slug, QString name, std::optional<QString> reconnecting) {
    const Alive alive(this);
    const auto client = client_;
    const core::Generation::Token mine = attempt_.advance();
    // An earlier connect still waiting finds itself overtaken and returns false.
    finishPending({}, std::make_exception_ptr(ConnectCancelled()));
    idsBeforeConnect_.clear();
    connectedAtBeforeReconnect_.reset();
    for (const auto& connection : allConnections()) {
        idsBeforeConnect_.insert(connection.id);
        if (reconnecting && connection.id == *reconnecting && !connectedAtBeforeReconnect_)
            connectedAtBeforeReconnect_ = connection.connectedAt;
    }
    connectingSlug_ = slug;
    reconnectingId_ = reconnecting;
    setActivity(Activity::connecting(slug, name));

    QUrl address;
    std::exception_ptr failure;
    try {
        auto asking = connectIntegration(*client, slug, reconnecting, returnTo_);
        address = co_await asking;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return false;
    if (failure) {
        if (attempt_.isCurrent(mine))
            setActivity(isCancellation(failure) ? Activity::idle() : Activity::failed(describe(failure)));
        co_return false;
    }
    if (!attempt_.isCurrent(mine)) co_return false;

    auto pending = std::make_shared<PendingConnect>();
    pendingReturn_ = pending;
    if (!open_(address)) {
        if (pendingReturn_ == pending) pendingReturn_.reset();
        pending->complete({}, std::make_exception_ptr(IntegrationSignInError()));
    }
    if (!pending->finished()) {
        auto returned = qCoro(pending.get(), &PendingConnect::done);
        co_await returned;
    }
    if (!alive) co_return false;
    if (pending->error()) {
        if (attempt_.isCurrent(mine))
            setActivity(isCancellation(pending->error()) ? Activity::idle() : Activity::failed(describe(pending->error())));
        co_return false;
    }
    if (!attempt_.isCurrent(mine)) co_return false;

    const QUrlQuery query(pending->url());
    if (queryValue(query, QStringLiteral("status")) == QStringLiteral("connected")) {
        // Completed only after a reload showed the connection: the catalogue is current already.
        setActivity(Activity::idle());
        co_return true;
    }
    QString message;
    if (const auto given = queryValue(query, QStringLiteral("message")))
        message = given->left(maxCallbackMessageLength);
    else
        message = connectFailureMessage(queryValue(query, QStringLiteral("detail")), name);
    setActivity(Activity::failed(message));
    co_return false;
}

QString Integrations::connectFailureMessage(const std::optional<QString>& detail, const QString& name) {
    const char* key = "core.integrations.connect.failed";
    if (detail == QStringLiteral("access_denied")) key = "core.integrations.connect.access_denied";
    else if (detail == QStringLiteral("no_refresh_token")) key = "core.integrations.connect.no_refresh_token";
    else if (detail == QStringLiteral("not_permitted")) key = "core.integrations.connect.not_permitted";
    return core::strings::coreFormat(key, {name});
}

QCoro::Task<bool> Integrations::connectOrReconnect(IntegrationInfo integration, std::optional<Connection> connection) {
    auto connecting = connect(integration.slug, integration.name,
                              connection ? std::optional<QString>(connection->id) : std::nullopt);
    co_return co_await connecting;
}

QCoro::Task<bool> Integrations::connectForAction(IntegrationAvailability::Action action) {
    if (!action.startsConnection()) co_return false;
    const QString slug = *action.integrationSlug;
    QString name = slug;
    for (const auto& integration : catalog_)
        if (integration.slug == slug) {
            name = integration.name;
            break;
        }
    const bool reconnect = action.knownKind() == IntegrationAvailability::Action::Kind::reconnect;
    auto connecting = connect(slug, name, reconnect ? action.connectionId : std::nullopt);
    co_return co_await connecting;
}

QCoro::Task<bool> Integrations::connectFromAction(detection::calendar::IntegrationAction action) {
    IntegrationAvailability::Action raw;
    switch (action.kind) {
        case detection::calendar::IntegrationAction::Kind::reconnect: raw.kind = QStringLiteral("reconnect"); break;
        case detection::calendar::IntegrationAction::Kind::connect: raw.kind = QStringLiteral("connect"); break;
        case detection::calendar::IntegrationAction::Kind::openIntegrations: raw.kind = QStringLiteral("open_integrations"); break;
        case detection::calendar::IntegrationAction::Kind::join: raw.kind = QStringLiteral("join"); break;
    }
    raw.label = action.label;
    raw.integrationSlug = action.integrationSlug;
    raw.connectionId = action.connectionId;
    auto connecting = connectForAction(std::move(raw));
    co_return co_await connecting;
}

bool Integrations::handleOpenURL(const QUrl& url) {
    if (url.scheme().isEmpty() || url.scheme() != callbackScheme_) return false;
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty() || host != QLatin1String("integrations")) return false;
    if (!pendingReturn_) {
        qCInfo(lcIntegrations, "An integrations link came in while no connect waits: the catalogue is reloaded");
        refreshIn(QPointer<Integrations>(this));
        return true;
    }
    if (queryValue(QUrlQuery(url), QStringLiteral("status")) == QStringLiteral("connected")) {
        // Believed once the catalogue shows the connection; the connect waits meanwhile.
        confirmConnected(QPointer<Integrations>(this), pendingReturn_, url);
        return true;
    }
    finishPending(url, nullptr);
    return true;
}

QCoro::Task<> Integrations::confirmConnected(QPointer<Integrations> self, std::shared_ptr<PendingConnect> pending, QUrl url) {
    if (!self) co_return;
    {
        auto refreshing = self->refresh();
        co_await refreshing;
    }
    if (!self || self->pendingReturn_ != pending) co_return;
    if (!self->connectionMade()) {
        qCInfo(lcIntegrations, "A connected link came back, but the catalogue shows no new connection: still waiting");
        co_return;
    }
    self->finishPending(std::move(url), nullptr);
}

QCoro::Task<> Integrations::refreshIn(QPointer<Integrations> self) {
    if (!self) co_return;
    if (self->linkReloadRuns_) {
        // The reload under way may have read the catalogue before this link: one more follows it.
        self->linkReloadDue_ = true;
        co_return;
    }
    self->linkReloadRuns_ = true;
    do {
        self->linkReloadDue_ = false;
        auto refreshing = self->refresh();
        co_await refreshing;
    } while (self && self->linkReloadDue_);
    if (self) self->linkReloadRuns_ = false;
}

bool Integrations::connectionMade() const {
    for (const auto& integration : catalog_) {
        if (integration.slug != connectingSlug_) continue;
        for (const auto& connection : integration.connections) {
            if (!idsBeforeConnect_.count(connection.id)) return true;
            if (!reconnectingId_ || connection.id != *reconnectingId_) continue;
            if (connectedAtBeforeReconnect_ && connection.connectedAt) {
                if (*connectedAtBeforeReconnect_ != *connection.connectedAt) return true;
            } else if (connection.status != needsReconnectStatus) {
                return true;
            }
        }
    }
    return false;
}

QCoro::Task<> Integrations::checkPendingConnect() {
    const Alive alive(this);
    if (!isConnecting() || !pendingReturn_) co_return;
    const auto pending = pendingReturn_;
    {
        auto refreshing = refresh();
        co_await refreshing;
    }
    if (!alive || pendingReturn_ != pending || !connectionMade()) co_return;
    const QUrl url(callbackScheme_ + QStringLiteral("://integrations?status=connected"));
    if (!url.isValid()) co_return;
    finishPending(url, nullptr);
}

QCoro::Task<> Integrations::disconnect(Connection connection) {
    const auto client = client_;
    auto removing = disconnectIntegration(*client, connection.id);
    auto applying = applyChange(std::move(removing));
    co_await applying;
}

QCoro::Task<> Integrations::setPaused(Connection connection, bool paused, std::optional<QString> feature) {
    const auto client = client_;
    auto pausing = setIntegrationPaused(*client, connection.id, paused, std::move(feature));
    auto applying = applyChange(std::move(pausing));
    co_await applying;
}

QCoro::Task<> Integrations::applyChange(QCoro::Task<> change) {
    const Alive alive(this);
    std::exception_ptr failure;
    try {
        co_await change;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    if (failure) {
        setActivity(Activity::failed(describe(failure)));
        co_return;
    }
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<std::optional<QString>> Integrations::saveSection(Connection connection, QString sectionKey,
                                                              IntegrationSettingValues values) {
    const Alive alive(this);
    const auto client = client_;
    std::exception_ptr failure;
    try {
        auto saving = saveIntegrationSection(*client, connection.id, std::move(sectionKey), std::move(values));
        co_await saving;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_return describe(failure);
    if (!alive) co_return std::nullopt;
    auto refreshing = refresh();
    co_await refreshing;
    co_return std::nullopt;
}

QCoro::Task<std::optional<IntegrationOptionsPage>> Integrations::fieldOptions(Connection connection, QString sectionKey,
                                                                              QString fieldKey, QString query,
                                                                              std::optional<QString> cursor,
                                                                              std::map<QString, QString> context) {
    const auto client = client_;
    try {
        auto fetching = integrationFieldOptions(*client, connection.id, std::move(sectionKey), std::move(fieldKey),
                                                std::move(query), std::move(cursor), std::move(context));
        co_return co_await fetching;
    } catch (const std::exception& error) {
        qCInfo(lcIntegrations, "The options of a setting could not be loaded: %s", qUtf8Printable(api::describeError(error)));
    }
    co_return std::nullopt;
}

// ---- Sending

std::vector<PostingTarget> Integrations::postingTargets() const {
    std::vector<PostingTarget> out;
    for (const auto& integration : catalog_) {
        if (!integration.settings.messageTarget) continue;
        for (const auto& connection : integration.connections)
            if (connection.canPostMessages()) out.push_back({integration, connection});
    }
    return out;
}

std::vector<EmailTarget> Integrations::emailTargets() const {
    std::vector<EmailTarget> out;
    for (const auto& integration : catalog_)
        for (const auto& connection : integration.connections)
            if (connection.canSendEmail() || connection.canDraftEmail()) out.push_back({integration, connection});
    return out;
}

std::optional<EmailReconnect> Integrations::emailNeedingReconnect() const {
    for (const auto& integration : catalog_) {
        for (const auto& connection : integration.connections) {
            if (!connection.actions) continue;
            for (const char* capability : {capabilitySendEmail, capabilityCreateEmailDraft}) {
                const auto entry = connection.actions->find(QString::fromLatin1(capability));
                if (entry == connection.actions->end()) continue;
                const IntegrationAvailability& availability = entry->second;
                if (!availability.available && availability.offersReconnect())
                    return EmailReconnect{integration, connection, availability};
            }
        }
    }
    return std::nullopt;
}

std::optional<api::ChoiceList> Integrations::documentTargetList(const std::optional<QString>& destination) const {
    const auto found = documentTargetLists_.find(destination.value_or(QString()));
    if (found == documentTargetLists_.end()) return std::nullopt;
    return found->second;
}

QCoro::Task<> Integrations::documentTargets(std::optional<QString> destination) {
    const Alive alive(this);
    if (!signedIn()) co_return;
    const auto client = client_;
    const core::Generation::Token resets = resets_.current();
    const QString key = destination.value_or(QString());
    api::ChoiceList list;
    try {
        auto fetching = integrations::documentTargets(*client, std::move(destination));
        list = co_await fetching;
    } catch (const std::exception& error) {
        qCInfo(lcIntegrations, "The document targets could not be loaded: %s", qUtf8Printable(api::describeError(error)));
        co_return;
    }
    if (!alive || !resets_.isCurrent(resets)) co_return;
    documentTargetLists_[key] = std::move(list);
    emit documentTargetsChanged();
}

QCoro::Task<> Integrations::refreshDocumentTargets() {
    const Alive alive(this);
    std::vector<QString> keys;
    for (const auto& [key, list] : documentTargetLists_) keys.push_back(key);
    for (const auto& key : keys) {
        auto fetching = documentTargets(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
        co_await fetching;
        if (!alive) co_return;
    }
}

QCoro::Task<> Integrations::refreshDocumentTargetsIn(QPointer<Integrations> self) {
    if (!self) co_return;
    auto refreshing = self->refreshDocumentTargets();
    co_await refreshing;
}

QCoro::Task<SendResult> Integrations::saveDocument(api::Choice target, IntegrationDocumentBody body) {
    const Alive alive(this);
    const auto client = client_;
    IntegrationAction action;
    try {
        auto saving = saveIntegrationDocument(*client, target.id, std::move(body));
        action = co_await saving;
    } catch (...) {
        co_return SendResult{std::nullopt, IntegrationSendError{describe(std::current_exception())}};
    }
    if (alive) {
        if (action.rawStatus == QLatin1String("sent"))
            refreshDocumentTargetsIn(QPointer<Integrations>(this));
        else if (action.rawStatus != QLatin1String("failed"))
            pendingDocumentSaves_.insert(action.id);
    }
    co_return SendResult{std::move(action), std::nullopt};
}

QCoro::Task<SendResult> Integrations::sendEmail(EmailTarget target, IntegrationEmailBody body) {
    const auto client = client_;
    try {
        auto sending = sendIntegrationEmail(*client, target.connection.id, std::move(body));
        IntegrationAction action = co_await sending;
        co_return SendResult{std::move(action), std::nullopt};
    } catch (...) {
        co_return SendResult{std::nullopt, IntegrationSendError{describe(std::current_exception())}};
    }
}

QCoro::Task<SendResult> Integrations::postMessage(PostingTarget target, IntegrationMessageBody body) {
    const auto client = client_;
    try {
        auto posting = postIntegrationMessage(*client, target.connection.id, std::move(body));
        IntegrationAction action = co_await posting;
        co_return SendResult{std::move(action), std::nullopt};
    } catch (...) {
        co_return SendResult{std::nullopt, IntegrationSendError{describe(std::current_exception())}};
    }
}

QCoro::Task<std::optional<IntegrationOptionsPage>> Integrations::sourceOptions(PostingTarget target, QString query,
                                                                               std::optional<QString> cursor) {
    if (!target.integration.settings.messageTarget) co_return std::nullopt;
    const auto client = client_;
    try {
        auto fetching = integrationSourceOptions(*client, target.connection.id,
                                                 target.integration.settings.messageTarget->optionSource,
                                                 std::move(query), std::move(cursor));
        co_return co_await fetching;
    } catch (const std::exception& error) {
        qCInfo(lcIntegrations, "The destinations could not be loaded: %s", qUtf8Printable(api::describeError(error)));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<IntegrationAction>> Integrations::actionStatus(QString actionId) {
    const Alive alive(this);
    const auto client = client_;
    IntegrationAction action;
    try {
        auto reading = integrationAction(*client, actionId);
        action = co_await reading;
    } catch (const std::exception& error) {
        qCInfo(lcIntegrations, "The status of a sent item could not be read: %s", qUtf8Printable(api::describeError(error)));
        co_return std::nullopt;
    }
    const bool sent = action.rawStatus == QLatin1String("sent");
    if (alive && (sent || action.rawStatus == QLatin1String("failed"))) {
        const bool wasPending = pendingDocumentSaves_.erase(actionId) > 0;
        if (wasPending && sent) refreshDocumentTargetsIn(QPointer<Integrations>(this));
    }
    co_return action;
}

IntegrationDocumentBody Integrations::meetingDocument(QString meetingId) {
    return IntegrationDocumentBody::meeting(std::move(meetingId), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
}

// ---- Calendars

std::vector<detection::calendar::IntegrationSummary> Integrations::catalog() const {
    std::vector<detection::calendar::IntegrationSummary> out;
    for (const auto& integration : catalog_) {
        detection::calendar::IntegrationSummary summary{integration.slug, integration.readsEvents(), {}};
        for (const auto& connection : integration.connections) summary.connectionStatuses.push_back(connection.status);
        out.push_back(std::move(summary));
    }
    return out;
}

// ---- For views

bool Integrations::openLink(const QUrl& url) const { return open_(url); }

void Integrations::startConnect(const QString& slug, const QString& connectionId) {
    QString name = slug;
    for (const auto& integration : catalog_)
        if (integration.slug == slug) name = integration.name;
    auto connecting = connect(slug, name, connectionId.isEmpty() ? std::nullopt : std::optional<QString>(connectionId));
}

void Integrations::disconnectConnection(const QString& connectionId) {
    if (const auto found = connectedIntegration(connectionId)) auto removing = disconnect(found->connection);
}

void Integrations::pauseConnection(const QString& connectionId, bool paused, const QString& feature) {
    if (const auto found = connectedIntegration(connectionId))
        auto pausing = setPaused(found->connection, paused, feature.isEmpty() ? std::nullopt : std::optional<QString>(feature));
}

QVariantList Integrations::catalogForView() const {
    QVariantList out;
    for (const auto& integration : catalog_) {
        QVariantList connections;
        for (const auto& connection : integration.connections) connections.push_back(connectionForView(connection));
        out.push_back(QVariantMap{{QStringLiteral("slug"), integration.slug},
                                  {QStringLiteral("name"), integration.name},
                                  {QStringLiteral("description"), integration.description},
                                  {QStringLiteral("category"), integration.category},
                                  {QStringLiteral("available"), integration.isAvailable()},
                                  {QStringLiteral("canManage"), integration.canManage},
                                  {QStringLiteral("connections"), connections}});
    }
    return out;
}

QVariantMap Integrations::activityForView() const {
    return {{QStringLiteral("kind"), QString::fromLatin1(kindName(activity_.kind))},
            {QStringLiteral("slug"), activity_.slug},
            {QStringLiteral("name"), activity_.name},
            {QStringLiteral("message"), activity_.message}};
}

}  // namespace velto::integrations
