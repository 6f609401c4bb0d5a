#include "ask/views/ActionCardHost.h"

#include "core/Clock.h"
#include "core/Strings.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "integrations/views/IntegrationsEnvironment.h"
#include "ui/kit/TextClipboard.h"

#include <QDesktopServices>
#include <QQmlEngine>

namespace velto::ask::views {

using velto::integrations::views::IntegrationsEnvironment;

namespace {
std::optional<QString> optionalText(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QString::fromLatin1(key));
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}
detection::calendar::IntegrationAction calendarAction(const api::IntegrationAvailability::Action& action) {
    detection::calendar::IntegrationAction out;
    out.kind = action.knownKind() == api::IntegrationAvailability::Action::Kind::reconnect
                   ? detection::calendar::IntegrationAction::Kind::reconnect
                   : detection::calendar::IntegrationAction::Kind::connect;
    out.label = action.label;
    out.integrationSlug = action.integrationSlug;
    out.connectionId = action.connectionId;
    return out;
}
}  // namespace

ActionCardHost::ActionCardHost(QObject* parent)
    : QObject(parent), targets_(new velto::integrations::views::ChoiceMenuModel(this)) {
    // The cards offer the integrations only where the application has its upcoming meetings too
    // (they connect an integration through them).
    auto* integrations = IntegrationsEnvironment::shared().integrations();
    if (integrations && IntegrationsEnvironment::shared().upcoming())
        environmentPorts_ = new velto::ask::cards::IntegrationsCardPorts(*integrations, this);
}

ActionCardHost::~ActionCardHost() = default;

api::AssistAction ActionCardHost::actionFromMap(const QVariantMap& map) {
    api::AssistAction action;
    action.rawKind = map.value(QStringLiteral("kind")).toString();
    for (const QVariant& name : map.value(QStringLiteral("to")).toList()) action.to.push_back(name.toString());
    action.subject = optionalText(map, "subject");
    action.body = optionalText(map, "body");
    action.text = optionalText(map, "text");
    action.meetingId = optionalText(map, "meeting_id");
    action.destination = optionalText(map, "destination");
    return action;
}

void ActionCardHost::setAction(const QVariantMap& action) {
    if (action == actionMap_) return;
    actionMap_ = action;
    rebuild();
}

void ActionCardHost::setPorts(velto::ask::cards::ActionCardPorts* ports) {
    if (ports == givenPorts_) return;
    givenPorts_ = ports;
    rebuild();
}

velto::ask::cards::ActionCardPorts* ActionCardHost::activePorts() const {
    if (givenPorts_) return givenPorts_;
    return environmentPorts_;
}

QString ActionCardHost::kind() const {
    const auto known = actionFromMap(actionMap_).kind();
    return known ? rawValue(*known) : QString();
}

velto::ask::cards::DocumentSave* ActionCardHost::saving() const {
    if (document_) return document_->saving();
    if (notes_) return notes_->saving();
    return nullptr;
}

velto::ask::cards::CardHooks ActionCardHost::hooks() const {
    velto::ask::cards::CardHooks hooks;
    hooks.copyText = [](const QString& text) { return ui::kit::copyPlainText(ui::kit::SystemClipboard::shared(), text); };
    hooks.openUrl = [](const QUrl& url) {
        if (url.scheme() == QLatin1String("mailto")) return QDesktopServices::openUrl(url);
        auto* integrations = IntegrationsEnvironment::shared().integrations();
        return integrations && integrations->openLink(url);
    };
    hooks.openSettings = [](const QString& category, const QString& anchor) {
        if (const auto& open = IntegrationsEnvironment::shared().openSettings()) open(category, anchor);
    };
    hooks.connect = [](const api::IntegrationAvailability::Action& action) {
        auto* upcoming = IntegrationsEnvironment::shared().upcoming();
        if (!upcoming) return;
        auto connecting = upcoming->connectCalendar(calendarAction(action));
        Q_UNUSED(connecting);
    };
    return hooks;
}

void ActionCardHost::rebuild() {
    delete draft_;
    delete document_;
    delete notes_;
    draft_ = nullptr;
    document_ = nullptr;
    notes_ = nullptr;
    const api::AssistAction action = actionFromMap(actionMap_);
    auto* ports = activePorts();
    core::Clock& clock = core::Clock::system();
    if (const auto known = action.kind()) switch (*known) {
    case api::AssistAction::Kind::email:
    case api::AssistAction::Kind::slackMessage: draft_ = new velto::ask::cards::DraftCardModel(action, ports, clock, hooks(), this); break;
    case api::AssistAction::Kind::document:
        document_ = new velto::ask::cards::DocumentCardModel(action, ports, clock, hooks(), this);
        connect(document_, &velto::ask::cards::DocumentCardModel::targetsChanged, this, &ActionCardHost::updateTargets);
        connect(document_, &velto::ask::cards::DocumentCardModel::canSaveChanged, this, &ActionCardHost::updateTargets);
        break;
    case api::AssistAction::Kind::meetingNotes:
        notes_ = new velto::ask::cards::MeetingNotesCardModel(action, ports, clock, hooks(), this);
        connect(notes_, &velto::ask::cards::MeetingNotesCardModel::targetsChanged, this, &ActionCardHost::updateTargets);
        connect(notes_->saving(), &velto::ask::cards::DocumentSave::busyChanged, this, &ActionCardHost::updateTargets);
        break;
    }
    for (QObject* model : {static_cast<QObject*>(draft_), static_cast<QObject*>(document_), static_cast<QObject*>(notes_)})
        if (model) QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    updateTargets();
    emit cardChanged();
}

std::optional<api::ChoiceList> ActionCardHost::targetList() const {
    if (document_) return document_->targetList();
    if (notes_ && notes_->shown()) return notes_->targetList();
    return std::nullopt;
}

void ActionCardHost::updateTargets() {
    velto::integrations::views::ChoiceMenuModel::Inputs inputs;
    if (const auto list = targetList(); list && (document_ || notes_)) {
        inputs.choices = list->choices;
        inputs.single = [](const api::Choice& choice) { return core::strings::format("mac.assist.draft.save_to", {choice.title}); };
        inputs.several = core::strings::text("mac.assist.draft.save_to_choose");
        inputs.disabled = document_ ? !document_->canSave() : notes_->saving()->busy();
        QPointer<ActionCardHost> self(this);
        inputs.act = [self](const api::IntegrationAvailability::Action& action) {
            if (self && self->saving()) self->saving()->runAvailabilityAction(action);
        };
        inputs.pick = [self](const api::Choice& choice) {
            if (!self) return;
            if (self->document_) self->document_->save(choice);
            else if (self->notes_) self->notes_->save(choice);
        };
    }
    targets_->setInputs(std::move(inputs));
    emit targetsChanged();
}

bool ActionCardHost::showsEmpty() const {
    const auto list = targetList();
    return list && list->choices.empty() && list->empty.has_value();
}

QString ActionCardHost::emptyMessage() const {
    if (!showsEmpty()) return {};
    return velto::integrations::views::ChoiceMenuModel::emptyRow(targetList()->empty).value(QStringLiteral("message")).toString();
}

QString ActionCardHost::emptyActionLabel() const {
    if (!showsEmpty()) return {};
    return velto::integrations::views::ChoiceMenuModel::emptyRow(targetList()->empty).value(QStringLiteral("actionLabel")).toString();
}

bool ActionCardHost::connecting() const {
    auto* ports = activePorts();
    return ports && ports->isConnecting();
}

void ActionCardHost::loadTargets() {
    if (document_) document_->loadTargets();
    else if (notes_) notes_->loadTargets();
}

void ActionCardHost::pressEmptyAction() {
    if (!showsEmpty() || !saving()) return;
    const auto empty = targetList()->empty;
    if (empty->action && empty->action->isOfferable()) saving()->runAvailabilityAction(*empty->action);
}

}  // namespace velto::ask::views
