#include "ask/cards/DocumentSave.h"

#include "core/Strings.h"
#include "diagnostics/Analytics.h"

#include <chrono>

namespace velto::ask::cards {

namespace {
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
}  // namespace

DocumentSave::DocumentSave(core::Clock& clock, CardHooks hooks, QObject* parent)
    : QObject(parent), clock_(clock), hooks_(std::move(hooks)) {}

DocumentSave::~DocumentSave() { saves_.advance(); }

void DocumentSave::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    emit busyChanged();
    emit statusChanged();
}

void DocumentSave::setAction(std::optional<IntegrationAction> action) {
    if (action_ == action) return;
    action_ = std::move(action);
    emit statusChanged();
}

void DocumentSave::setProblem(std::optional<QString> problem) {
    if (problem_ == problem) return;
    problem_ = std::move(problem);
    emit problemChanged();
    emit statusChanged();
}

void DocumentSave::setName(QString name) {
    if (name_ == name) return;
    name_ = std::move(name);
    emit nameChanged();
    emit statusChanged();
}

QString DocumentSave::statusKind() const {
    if (problem_) return QStringLiteral("problem");
    if (action_) {
        switch (action_->status()) {
        case IntegrationAction::Status::sent: return QStringLiteral("sent");
        case IntegrationAction::Status::failed: return QStringLiteral("failed");
        case IntegrationAction::Status::pending: return QStringLiteral("saving");
        }
    }
    return busy_ ? QStringLiteral("saving") : QStringLiteral("none");
}

QString DocumentSave::statusText() const {
    const QString kind = statusKind();
    if (kind == QLatin1String("problem")) return *problem_;
    if (kind == QLatin1String("sent")) return core::strings::format("mac.assist.draft.saved_to", {name_});
    if (kind == QLatin1String("failed"))
        return action_->failureMessage ? *action_->failureMessage : core::strings::format("mac.assist.draft.save_failed", {name_});
    if (kind == QLatin1String("saving")) return core::strings::format("mac.assist.draft.saving_to", {name_});
    return {};
}

bool DocumentSave::statusIsWarning() const {
    const QString kind = statusKind();
    return kind == QLatin1String("problem") || kind == QLatin1String("failed");
}

// The service's address is opened only when it is a web address; any other scheme is not offered.
bool DocumentSave::canOpenDocument() const {
    return statusKind() == QLatin1String("sent") && action_->url && isWebAddress(*action_->url);
}

QString DocumentSave::openDocumentTitle() const { return core::strings::text("mac.assist.draft.open_doc"); }

void DocumentSave::openDocument() {
    if (!canOpenDocument() || !hooks_.openUrl) return;
    hooks_.openUrl(*action_->url);
}

void DocumentSave::start(IntegrationDocumentBody body, api::Choice choice, ActionCardPorts* ports) {
    setBusy(true);
    setProblem(std::nullopt);
    setAction(std::nullopt);
    setName(choice.title);
    const auto token = saves_.advance();
    auto running = run(this, ports, &clock_, token, std::move(body), std::move(choice));
    Q_UNUSED(running);
}

QCoro::Task<> DocumentSave::run(QPointer<DocumentSave> self, QPointer<ActionCardPorts> ports, core::Clock* clock,
                                core::Generation::Token token, IntegrationDocumentBody body, api::Choice choice) {
    const auto current = [&] { return self && self->saves_.isCurrent(token); };
    SendResult result;
    if (ports) {
        auto saving = ports->saveDocument(choice, body);
        result = co_await saving;
    }
    if (!current()) co_return;
    if (!result.action) {
        self->setProblem(result.failure ? result.failure->message
                                        : core::strings::format("core.integrations.failure.no_answer", {choice.title}));
        self->setBusy(false);
        co_return;
    }
    self->setAction(*result.action);
    auto following = followPendingAction(
        ports, clock, *result.action, current, [self](IntegrationAction action) { self->setAction(std::move(action)); });
    if (!co_await following) co_return;
    if (body.meetingId && self->action_->status() != IntegrationAction::Status::failed) {
        if (const auto destination = diagnostics::analytics::notesExportDestination(choice.integrationSlug))
            diagnostics::analytics::trackNotesExported(*destination);
    }
    self->setBusy(false);
}

void DocumentSave::runAvailabilityAction(const api::IntegrationAvailability::Action& action) {
    if (action.kind == QLatin1String("open_integrations")) {
        if (hooks_.openSettings) hooks_.openSettings(QStringLiteral("connections"), QStringLiteral("tools"));
        return;
    }
    if (action.startsConnection() && hooks_.connect) hooks_.connect(action);
}

}  // namespace velto::ask::cards
