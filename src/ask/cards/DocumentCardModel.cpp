#include "ask/cards/DocumentCardModel.h"

#include "ask/cards/CardText.h"

#include <chrono>

namespace velto::ask::cards {

using namespace std::chrono_literals;

void CopiedFlag::set(bool value) {
    if (value_ == value) return;
    value_ = value;
    emit changed();
}

void CopiedFlag::press() {
    set(true);
    auto resetting = reset(this, &clock_);
    Q_UNUSED(resetting);
}

QCoro::Task<> CopiedFlag::reset(QPointer<CopiedFlag> self, core::Clock* clock) {
    auto sleeping = clock->sleep(2s);
    co_await sleeping;
    if (self) self->set(false);
}

DocumentCardModel::DocumentCardModel(api::AssistAction action, ActionCardPorts* ports, core::Clock& clock, CardHooks hooks,
                                     QObject* parent)
    : QObject(parent),
      action_(std::move(action)),
      ports_(ports),
      hooks_(hooks),
      title_(action_.subject.value_or(QString())),
      bodyText_(action_.body.value_or(QString())),
      copied_(new CopiedFlag(clock, this)),
      saving_(new DocumentSave(clock, std::move(hooks), this)) {
    lastCanSave_ = canSave();
    connect(copied_, &CopiedFlag::changed, this, &DocumentCardModel::copiedChanged);
    connect(saving_, &DocumentSave::busyChanged, this, &DocumentCardModel::updateCanSave);
    if (ports_) connect(ports_.data(), &ActionCardPorts::changed, this, &DocumentCardModel::targetsChanged);
}

void DocumentCardModel::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit titleChanged();
    updateCanSave();
}

void DocumentCardModel::setBodyText(const QString& bodyText) {
    if (bodyText_ == bodyText) return;
    bodyText_ = bodyText;
    emit bodyTextChanged();
    updateCanSave();
}

bool DocumentCardModel::canSave() const {
    if (saving_->busy()) return false;
    if (trimCardText(title_, false).isEmpty()) return false;
    return !trimCardText(bodyText_, true).isEmpty();
}

void DocumentCardModel::updateCanSave() {
    const bool now = canSave();
    if (now == lastCanSave_) return;
    lastCanSave_ = now;
    emit canSaveChanged();
}

std::optional<api::ChoiceList> DocumentCardModel::targetList() const {
    return ports_ ? ports_->documentTargetList(action_.destination) : std::nullopt;
}

bool DocumentCardModel::copyMarkdown() {
    const QString markdown = QStringLiteral("# ") + title_ + QStringLiteral("\n\n") + bodyText_;
    const bool took = hooks_.copyText && hooks_.copyText(markdown);
    copied_->press();
    return took;
}

void DocumentCardModel::loadTargets() {
    if (!ports_) return;
    auto fetching = ports_->documentTargets(action_.destination);
    Q_UNUSED(fetching);
}

void DocumentCardModel::save(const api::Choice& choice) {
    if (!ports_) return;
    saving_->start(IntegrationDocumentBody::markdownDocument(trimCardText(title_, false), bodyText_), choice, ports_);
}

MeetingNotesCardModel::MeetingNotesCardModel(api::AssistAction action, ActionCardPorts* ports, core::Clock& clock,
                                             CardHooks hooks, QObject* parent)
    : QObject(parent), action_(std::move(action)), ports_(ports), saving_(new DocumentSave(clock, std::move(hooks), this)) {
    if (ports_) connect(ports_.data(), &ActionCardPorts::changed, this, &MeetingNotesCardModel::targetsChanged);
}

std::optional<api::ChoiceList> MeetingNotesCardModel::targetList() const {
    return ports_ ? ports_->documentTargetList(action_.destination) : std::nullopt;
}

void MeetingNotesCardModel::loadTargets() {
    if (!shown()) return;
    auto fetching = ports_->documentTargets(action_.destination);
    Q_UNUSED(fetching);
}

void MeetingNotesCardModel::save(const api::Choice& choice) {
    if (!shown()) return;
    saving_->start(integrations::Integrations::meetingDocument(*action_.meetingId), choice, ports_);
}

}  // namespace velto::ask::cards
