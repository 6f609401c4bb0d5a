#include "ask/cards/DraftCardModel.h"

#include "ask/cards/CardText.h"
#include "core/Strings.h"

#include <chrono>

namespace velto::ask::cards {

namespace {
bool isPending(const IntegrationAction& action) { return action.status() == IntegrationAction::Status::pending; }
QString joined(const std::vector<QString>& names) {
    QStringList list(names.begin(), names.end());
    return list.join(QStringLiteral(", "));
}
}  // namespace

DraftCardModel::DraftCardModel(api::AssistAction action, ActionCardPorts* ports, core::Clock& clock, CardHooks hooks,
                               QObject* parent)
    : QObject(parent),
      action_(std::move(action)),
      ports_(ports),
      clock_(clock),
      hooks_(std::move(hooks)),
      to_(joined(action_.to)),
      subject_(action_.subject.value_or(QString())),
      bodyText_(action_.body ? *action_.body : action_.text.value_or(QString())),
      copied_(new CopiedFlag(clock, this)) {
    connect(copied_, &CopiedFlag::changed, this, &DraftCardModel::changed);
    if (ports_) connect(ports_.data(), &ActionCardPorts::changed, this, &DraftCardModel::changed);
}

DraftCardModel::~DraftCardModel() { requests_.advance(); }

void DraftCardModel::setTo(const QString& to) {
    if (to_ == to) return;
    to_ = to;
    emit changed();
}

void DraftCardModel::setSubject(const QString& subject) {
    if (subject_ == subject) return;
    subject_ = subject;
    emit changed();
}

void DraftCardModel::setBodyText(const QString& bodyText) {
    if (bodyText_ == bodyText) return;
    bodyText_ = bodyText;
    emit changed();
}

QStringList DraftCardModel::recipients() const { return splitRecipients(to_); }

bool DraftCardModel::hasBody() const { return !trimCardText(bodyText_, true).isEmpty(); }

bool DraftCardModel::canEmail() const {
    if (emailBusy_) return false;
    if (emailAction_ && isPending(*emailAction_)) return false;
    if (recipients().isEmpty()) return false;
    return hasBody();
}

QString DraftCardModel::statusText() const {
    if (emailProblem_) return *emailProblem_;
    if (emailAction_) {
        const bool drafts = emailAction_->action == QStringLiteral("create_email_draft");
        switch (emailAction_->status()) {
        case IntegrationAction::Status::sent:
            return core::strings::text(drafts ? "mac.assist.draft.saved_to_drafts" : "mac.assist.draft.sent");
        case IntegrationAction::Status::failed: return emailAction_->emailFailureText(emailVia_);
        case IntegrationAction::Status::pending:
            return core::strings::text(drafts ? "mac.assist.draft.saving_to_drafts" : "mac.assist.draft.sending");
        }
    }
    if (emailBusy_) return core::strings::text("mac.assist.draft.sending");
    return {};
}

bool DraftCardModel::statusIsProblem() const {
    return emailProblem_.has_value() || (emailAction_ && emailAction_->status() == IntegrationAction::Status::failed);
}

std::optional<EmailTarget> DraftCardModel::firstEmailTarget() const {
    if (!ports_) return std::nullopt;
    const auto targets = ports_->emailTargets();
    if (targets.empty()) return std::nullopt;
    return targets.front();
}

bool DraftCardModel::showsSendTo() const { return !isEmail() && ports_ && ports_->hasPostingTargets(); }

bool DraftCardModel::showsSaveToDrafts() const {
    const auto target = isEmail() ? firstEmailTarget() : std::nullopt;
    return target && target->connection.allows(QStringLiteral("create_email_draft"));
}

bool DraftCardModel::showsSend() const {
    const auto target = isEmail() ? firstEmailTarget() : std::nullopt;
    return target && target->connection.allows(QStringLiteral("send_email"));
}

bool DraftCardModel::showsReconnect() const {
    if (!isEmail() || !ports_ || !ports_->emailTargets().empty()) return false;
    const auto blocked = ports_->emailNeedingReconnect();
    return blocked && blocked->availability.action;
}

QString DraftCardModel::reconnectLabel() const {
    if (!showsReconnect()) return {};
    return ports_->emailNeedingReconnect()->availability.action->label;
}

QString DraftCardModel::reconnectHint() const {
    if (!showsReconnect()) return {};
    return ports_->emailNeedingReconnect()->availability.message.value_or(QString());
}

QString DraftCardModel::confirmTitle() const {
    const auto target = firstEmailTarget();
    if (!target) return {};
    const QString label = target->connection.label.value_or(QString());
    return core::strings::format("mac.assist.draft.send_confirm_title", {label.isEmpty() ? target->integration.name : label});
}

QString DraftCardModel::confirmMessage() const {
    return core::strings::format("mac.assist.draft.send_confirm_message", {recipients().join(QStringLiteral(", "))});
}

bool DraftCardModel::copy() {
    const bool took = hooks_.copyText && hooks_.copyText(bodyText_);
    copied_->press();
    return took;
}

void DraftCardModel::saveToDrafts() {
    if (showsSaveToDrafts() && canEmail()) request(IntegrationEmailBody::Delivery::draft);
}

void DraftCardModel::send() {
    if (showsSend() && canEmail()) request(IntegrationEmailBody::Delivery::send);
}

void DraftCardModel::request(IntegrationEmailBody::Delivery delivery) {
    const auto target = firstEmailTarget();
    if (!target) return;
    const QStringList names = recipients();
    IntegrationEmailBody body{delivery, std::vector<QString>(names.begin(), names.end()), {}, subject_, bodyText_};
    emailVia_ = target->integration.name;
    emailBusy_ = true;
    emailProblem_.reset();
    emailAction_.reset();
    emit changed();
    auto running = run(this, ports_, &clock_, requests_.advance(), *target, std::move(body));
    Q_UNUSED(running);
}

QCoro::Task<> DraftCardModel::run(QPointer<DraftCardModel> self, QPointer<ActionCardPorts> ports, core::Clock* clock,
                                  core::Generation::Token token, EmailTarget target, IntegrationEmailBody body) {
    const auto current = [&] { return self && self->requests_.isCurrent(token); };
    SendResult result;
    if (ports) {
        auto sending = ports->sendEmail(target, std::move(body));
        result = co_await sending;
    }
    if (!current()) co_return;
    if (!result.action) {
        self->emailProblem_ = result.failure ? result.failure->message
                                             : core::strings::format("core.integrations.failure.no_answer", {target.integration.name});
    } else {
        self->emailAction_ = *result.action;
        emit self->changed();
        auto following = followPendingAction(ports, clock, *result.action, current, [self](IntegrationAction action) {
            if (action == self->emailAction_) return;
            self->emailAction_ = std::move(action);
            emit self->changed();
        });
        if (!co_await following) co_return;
    }
    self->emailBusy_ = false;
    emit self->changed();
}

void DraftCardModel::reconnect() {
    if (!showsReconnect()) return;
    const auto blocked = *ports_->emailNeedingReconnect();
    auto connecting = ports_->connectIntegration(blocked.integration, blocked.connection);
    Q_UNUSED(connecting);
}

void DraftCardModel::openIn(int client) {
    const QStringList names = recipients();
    const std::vector<QString> list(names.begin(), names.end());
    std::optional<QUrl> url;
    switch (client) {
    case 0: url = api::EmailComposeLink::mailto(list, subject_, bodyText_); break;
    case 1: url = api::EmailComposeLink::gmail(list, subject_, bodyText_); break;
    case 2: url = api::EmailComposeLink::outlook(list, subject_, bodyText_); break;
    default: return;
    }
    if (url && hooks_.openUrl) hooks_.openUrl(*url);
}

}  // namespace velto::ask::cards
