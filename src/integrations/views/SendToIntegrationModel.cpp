#include "integrations/views/SendToIntegrationModel.h"

#include "core/AppStrings.h"
#include "core/Strings.h"

#include <QVariantMap>
#include <chrono>

namespace velto::integrations::views {

using velto::integrations::IntegrationMessageBody;
using velto::integrations::IntegrationRemoteOption;
using velto::integrations::IntegrationSettingValue;
using namespace std::chrono_literals;

namespace {
QString t(const char* key) { return core::strings::text(key); }
bool isFinal(const IntegrationAction& action) {
    return action.status() != IntegrationAction::Status::pending;
}
// The picker's search, with its own copies: the picker may go while a page is on its way.
QCoro::Task<std::optional<velto::integrations::IntegrationOptionsPage>> searchChannels(QPointer<MessagePorts> ports,
                                                                                      PostingTarget target, QString query,
                                                                                      std::optional<QString> cursor) {
    if (!ports) co_return std::nullopt;
    auto fetching = ports->sourceOptions(std::move(target), std::move(query), std::move(cursor));
    co_return co_await fetching;
}
}  // namespace

IntegrationsMessagePorts::IntegrationsMessagePorts(Integrations& integrations, QObject* parent)
    : MessagePorts(parent), integrations_(&integrations) {
    connect(&integrations, &Integrations::catalogChanged, this, &MessagePorts::targetsChanged);
}

std::vector<PostingTarget> IntegrationsMessagePorts::postingTargets() const {
    return integrations_ ? integrations_->postingTargets() : std::vector<PostingTarget>{};
}

QCoro::Task<velto::integrations::SendResult> IntegrationsMessagePorts::postMessage(PostingTarget target,
                                                                                  IntegrationMessageBody body) {
    QPointer<Integrations> integrations = integrations_;
    if (!integrations) co_return velto::integrations::SendResult{};
    auto posting = integrations->postMessage(std::move(target), std::move(body));
    co_return co_await posting;
}

QCoro::Task<std::optional<velto::integrations::IntegrationOptionsPage>> IntegrationsMessagePorts::sourceOptions(
    PostingTarget target, QString query, std::optional<QString> cursor) {
    QPointer<Integrations> integrations = integrations_;
    if (!integrations) co_return std::nullopt;
    auto fetching = integrations->sourceOptions(std::move(target), std::move(query), std::move(cursor));
    co_return co_await fetching;
}

QCoro::Task<std::optional<IntegrationAction>> IntegrationsMessagePorts::actionStatus(QString actionId) {
    QPointer<Integrations> integrations = integrations_;
    if (!integrations) co_return std::nullopt;
    auto reading = integrations->actionStatus(std::move(actionId));
    co_return co_await reading;
}

SendToIntegrationModel::SendToIntegrationModel(Integrations& integrations, Content content, core::Clock& clock, Hooks hooks,
                                               QObject* parent)
    : SendToIntegrationModel(*new IntegrationsMessagePorts(integrations), std::move(content), clock, std::move(hooks), parent) {
    integrations_->setParent(this);
}

SendToIntegrationModel::SendToIntegrationModel(MessagePorts& ports, Content content, core::Clock& clock, Hooks hooks,
                                               QObject* parent)
    : QObject(parent), integrations_(&ports), content_(std::move(content)), clock_(clock), hooks_(std::move(hooks)) {
    connect(&ports, &MessagePorts::targetsChanged, this, &SendToIntegrationModel::catalogueChanged);
    const auto first = target();
    select(first ? first->id() : QString());
}

SendToIntegrationModel::~SendToIntegrationModel() { following_.advance(); }

std::optional<PostingTarget> SendToIntegrationModel::target() const {
    if (!integrations_) return std::nullopt;
    auto targets = integrations_->postingTargets();
    if (targets.empty()) return std::nullopt;
    if (targetId_) {
        for (auto& candidate : targets) {
            if (candidate.id() == *targetId_) return std::move(candidate);
        }
    }
    return std::move(targets.front());
}

std::optional<IntegrationRemoteOption> SendToIntegrationModel::channel() const {
    auto options = destination_.remoteOptions();
    if (options.empty()) return std::nullopt;
    return std::move(options.front());
}

QString SendToIntegrationModel::title() const {
    return t(content_.kind == Content::Kind::recap ? "mac.integrations.send.title.recap" : "mac.integrations.send.title.text");
}

QString SendToIntegrationModel::description() const {
    return t(content_.kind == Content::Kind::recap ? "mac.integrations.send.description.recap"
                                                   : "mac.integrations.send.description.text");
}

bool SendToIntegrationModel::showsConnectionPicker() const {
    return integrations_ && integrations_->postingTargets().size() >= 2;
}

QVariantList SendToIntegrationModel::targetRows() const {
    QVariantList rows;
    if (!integrations_) return rows;
    for (const auto& candidate : integrations_->postingTargets()) {
        rows.append(QVariantMap{{QStringLiteral("id"), candidate.id()}, {QStringLiteral("label"), candidate.label()}});
    }
    return rows;
}

QString SendToIntegrationModel::resolvedTargetId() const {
    const auto resolved = target();
    return resolved ? resolved->id() : QString();
}

int SendToIntegrationModel::targetIndex() const {
    if (!integrations_) return -1;
    const QString id = resolvedTargetId();
    const auto targets = integrations_->postingTargets();
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].id() == id) return int(i);
    }
    return -1;
}

bool SendToIntegrationModel::isBusy() const { return sending_ || (action_ && !isFinal(*action_)); }

bool SendToIntegrationModel::isSent() const { return action_ && action_->status() == IntegrationAction::Status::sent; }

// A pending action that is no longer followed leaves the pickers usable: the user may choose
// another connection or channel, which is the way out of that state.
bool SendToIntegrationModel::connectionPickerEnabled() const { return isBusy() ? !sending_ && gaveUp_ : true; }

bool SendToIntegrationModel::channelPickerEnabled() const { return connectionPickerEnabled() && !isSent(); }

QString SendToIntegrationModel::help() const {
    const auto resolved = target();
    if (!resolved) return {};
    return resolved->integration.settings.messageTargetHelp().value_or(QString());
}

QString SendToIntegrationModel::actionLabel() const {
    if (action_ && action_->targetLabel) return *action_->targetLabel;
    return t("mac.integrations.send.the_channel");
}

QString SendToIntegrationModel::statusKind() const {
    if (problem_) return QStringLiteral("problem");
    if (!action_) return QStringLiteral("none");
    switch (action_->status()) {
    case IntegrationAction::Status::sent: return QStringLiteral("sent");
    case IntegrationAction::Status::failed: return QStringLiteral("failed");
    case IntegrationAction::Status::pending: break;
    }
    return QStringLiteral("pending");
}

QString SendToIntegrationModel::statusText() const {
    if (problem_) return *problem_;
    if (!action_) return {};
    switch (action_->status()) {
    case IntegrationAction::Status::sent: return core::AppStrings::integrationsSendSentTo(actionLabel());
    case IntegrationAction::Status::failed: {
        const auto resolved = target();
        return action_->failureText(resolved ? resolved->integration.name : QString());
    }
    case IntegrationAction::Status::pending: break;
    }
    return core::AppStrings::integrationsSendSendingTo(actionLabel());
}

QString SendToIntegrationModel::openInTitle() const {
    if (problem_ || !isSent() || !action_->url) return {};
    const auto resolved = target();
    return core::AppStrings::integrationsSendOpenIn(resolved ? resolved->integration.name : QString());
}

QString SendToIntegrationModel::closeTitle() const { return t(isSent() ? "common.done" : "common.cancel"); }

QString SendToIntegrationModel::sendTitle() const {
    if (isBusy()) return t("mac.integrations.send.sending");
    if (action_ && action_->status() == IntegrationAction::Status::failed) return t("common.try_again");
    return t("mac.integrations.send.send");
}

bool SendToIntegrationModel::sendEnabled() const { return !isBusy() && hasTarget() && channel().has_value(); }

QString SendToIntegrationModel::nothingConnectedText() { return t("mac.integrations.send.nothing_connected"); }
QString SendToIntegrationModel::openSettingsTitle() { return t("common.open_settings"); }
QString SendToIntegrationModel::throughTitle() { return t("mac.integrations.send.through"); }
QString SendToIntegrationModel::toTitle() { return t("mac.integrations.send.to"); }

void SendToIntegrationModel::select(const QString& targetId) {
    selections_.advance();
    targetId_ = targetId.isEmpty() ? std::nullopt : std::optional<QString>(targetId);
    problem_.reset();
    const auto resolved = target();
    std::optional<IntegrationRemoteOption> saved;
    if (resolved) saved = resolved->integration.savedMessageTarget(resolved->connection);
    destination_ = saved ? IntegrationSettingValue::option(*saved) : IntegrationSettingValue::none();
    destinationFor_ = resolved ? std::optional<QString>(resolved->id()) : std::nullopt;
    setAction(std::nullopt);
    rebuildPicker();
    emit changed();
}

void SendToIntegrationModel::setDestination(IntegrationSettingValue value) {
    selections_.advance();
    destination_ = std::move(value);
    const auto resolved = target();
    destinationFor_ = resolved ? std::optional<QString>(resolved->id()) : std::nullopt;
    problem_.reset();
    setAction(std::nullopt);
    if (picker_) picker_->setValue(destination_);
    emit changed();
}

void SendToIntegrationModel::rebuildPicker() {
    const auto resolved = target();
    const QString key = resolved ? resolved->id() : QString();
    if (picker_ && key == pickerKey_) {
        picker_->setValue(destination_);
        return;
    }
    if (picker_) picker_->deleteLater();
    picker_.clear();
    pickerKey_ = key;
    if (resolved) {
        RemotePickerModel::Search search = [ports = integrations_, chosen = *resolved](QString query,
                                                                                       std::optional<QString> cursor) {
            return searchChannels(ports, chosen, std::move(query), std::move(cursor));
        };
        RemotePickerModel::Inputs inputs{toTitle(), false, false, destination_, key, !channel().has_value()};
        picker_ = new RemotePickerModel(clock_, std::move(search), std::move(inputs), this);
        connect(picker_.data(), &RemotePickerModel::valueEdited, this,
                [this](const IntegrationSettingValue& value) { setDestination(value); });
    }
    emit pickerChanged();
}

void SendToIntegrationModel::catalogueChanged() {
    const auto resolved = target();
    const std::optional<QString> resolvedId = resolved ? std::optional<QString>(resolved->id()) : std::nullopt;
    // The channel belongs to the connection it was chosen for: never send it through another.
    if (resolvedId != destinationFor_) {
        select(resolvedId.value_or(QString()));
        return;
    }
    emit changed();
}

void SendToIntegrationModel::setAction(std::optional<IntegrationAction> action) {
    const bool sameAction = action && action_ && action->id == action_->id;
    action_ = std::move(action);
    if (sameAction) return;
    const auto token = following_.advance();
    gaveUp_ = false;
    if (action_ && !isFinal(*action_)) {
        auto following = follow(this, integrations_, &clock_, token, action_->id);
        Q_UNUSED(following);
    }
}

void SendToIntegrationModel::send() {
    const auto resolved = target();
    const auto chosen = channel();
    if (!resolved || !chosen || !integrations_ || sending_) return;
    sending_ = true;
    problem_.reset();
    emit changed();
    IntegrationMessageBody body = content_.kind == Content::Kind::recap
                                      ? IntegrationMessageBody::recap(chosen->id, chosen->label, content_.payload)
                                      : IntegrationMessageBody::textMessage(chosen->id, chosen->label, content_.payload);
    auto posting = post(this, integrations_, *resolved, std::move(body), selections_.current());
    Q_UNUSED(posting);
}

QCoro::Task<> SendToIntegrationModel::post(QPointer<SendToIntegrationModel> self, QPointer<MessagePorts> integrations,
                                           PostingTarget target, IntegrationMessageBody body,
                                           core::Generation::Token selection) {
    if (!integrations) {
        if (self) {
            self->sending_ = false;
            emit self->changed();
        }
        co_return;
    }
    auto posting = integrations->postMessage(std::move(target), std::move(body));
    const velto::integrations::SendResult result = co_await posting;
    if (!self) co_return;
    self->sending_ = false;
    if (!self->selections_.isCurrent(selection)) {
        emit self->changed();
        co_return;
    }
    if (result.action) self->setAction(*result.action);
    else if (result.failure) self->problem_ = result.failure->message;
    emit self->changed();
}

QCoro::Task<> SendToIntegrationModel::follow(QPointer<SendToIntegrationModel> self, QPointer<MessagePorts> integrations,
                                             core::Clock* clock, core::Generation::Token token, QString actionId) {
    for (int attempt = 0; attempt < maxStatusReads; ++attempt) {
        auto sleeping = clock->sleep(1s);
        co_await sleeping;
        if (!self || !self->following_.isCurrent(token) || !integrations) co_return;
        auto reading = integrations->actionStatus(actionId);
        const std::optional<IntegrationAction> answer = co_await reading;
        if (!self || !self->following_.isCurrent(token)) co_return;
        if (answer && isFinal(*answer)) {
            self->action_ = *answer;
            self->following_.advance();
            emit self->changed();
            co_return;
        }
    }
    if (!self || !self->following_.isCurrent(token)) co_return;
    self->gaveUp_ = true;
    emit self->changed();
}

void SendToIntegrationModel::openSettings() {
    close();
    if (hooks_.openSettings) hooks_.openSettings(QStringLiteral("connections"), QStringLiteral("tools"));
}

void SendToIntegrationModel::openResult() {
    if (!action_ || !action_->url || !hooks_.openUrl) return;
    hooks_.openUrl(*action_->url);
}

void SendToIntegrationModel::close() {
    following_.advance();
    emit closeRequested();
}

}  // namespace velto::integrations::views
