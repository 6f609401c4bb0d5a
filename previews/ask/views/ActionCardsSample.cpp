#include "ask/views/ActionCardsSample.h"

#include <QQmlEngine>
#include <QVariantList>

namespace velto::ask::views {

namespace {
velto::ask::cards::IntegrationAction sentAction(QString kind, std::optional<QUrl> url) {
    velto::ask::cards::IntegrationAction action;
    action.id = QStringLiteral("act_sample");
    action.integrationSlug = QStringLiteral("notion");
    action.kind = std::move(kind);
    action.target = QStringLiteral("sample");
    action.rawStatus = QStringLiteral("sent");
    action.url = std::move(url);
    return action;
}
api::Choice target(QString id, QString title, QString slug) {
    api::Choice choice;
    choice.id = std::move(id);
    choice.title = std::move(title);
    choice.integrationSlug = std::move(slug);
    choice.availability.available = true;
    return choice;
}
}  // namespace

std::vector<velto::ask::cards::EmailTarget> SampleCardPorts::emailTargets() const {
    velto::ask::cards::EmailTarget gmail;
    gmail.integration.slug = QStringLiteral("gmail");
    gmail.integration.name = QStringLiteral("Gmail");
    gmail.connection.id = QStringLiteral("conn_gmail");
    gmail.connection.integrationSlug = QStringLiteral("gmail");
    gmail.connection.status = QStringLiteral("connected");
    gmail.connection.label = QStringLiteral("ada@example.org");
    gmail.connection.rawCapabilities = std::vector<QString>{QStringLiteral("send_email"), QStringLiteral("create_email_draft")};
    return {gmail};
}

std::optional<api::ChoiceList> SampleCardPorts::documentTargetList(const std::optional<QString>& destination) const {
    const QString key = destination.value_or(QString());
    api::ChoiceList list;
    if (key == QLatin1String("wiki")) {
        list.choices = {target("conn_notion", "Team wiki", "notion")};
    } else if (key == QLatin1String("notes")) {
        list.choices = {target("conn_notion", "Team wiki", "notion"), target("conn_drive", "Shared drive", "google_drive")};
    } else if (key == QLatin1String("none")) {
        api::IntegrationAvailability empty;
        empty.message = QStringLiteral("Connect a documents app to save here.");
        empty.action = api::IntegrationAvailability::Action{QStringLiteral("open_integrations"), QStringLiteral("Open integrations"),
                                                            std::nullopt, std::nullopt};
        list.empty = empty;
    } else {
        return std::nullopt;
    }
    return list;
}

QCoro::Task<> SampleCardPorts::documentTargets(std::optional<QString>) {
    ++fetches;
    emit changed();
    co_return;
}

QCoro::Task<velto::ask::cards::SendResult> SampleCardPorts::saveDocument(api::Choice, velto::ask::cards::IntegrationDocumentBody) {
    ++saves;
    emit changed();
    co_return velto::ask::cards::SendResult{sentAction(QStringLiteral("document"), QUrl(QStringLiteral("https://docs.example.org/d/1"))),
                                     std::nullopt};
}

QCoro::Task<velto::ask::cards::SendResult> SampleCardPorts::sendEmail(velto::ask::cards::EmailTarget, velto::ask::cards::IntegrationEmailBody body) {
    ++emails;
    emit changed();
    auto action = sentAction(QStringLiteral("email"), std::nullopt);
    if (body.delivery == velto::ask::cards::IntegrationEmailBody::Delivery::draft) action.action = QStringLiteral("create_email_draft");
    co_return velto::ask::cards::SendResult{action, std::nullopt};
}

QCoro::Task<std::optional<velto::ask::cards::IntegrationAction>> SampleCardPorts::actionStatus(QString) { co_return std::nullopt; }

QCoro::Task<bool> SampleCardPorts::connectIntegration(velto::integrations::IntegrationInfo,
                                                      std::optional<velto::integrations::IntegrationInfo::Connection>) {
    co_return false;
}

ActionCardsSample::ActionCardsSample(QObject* parent) : QObject(parent), ports_(new SampleCardPorts(this)) {
    connect(ports_, &velto::ask::cards::ActionCardPorts::changed, this, &ActionCardsSample::counted);
    QQmlEngine::setObjectOwnership(ports_, QQmlEngine::CppOwnership);
}

QVariantMap ActionCardsSample::email() {
    return {{QStringLiteral("kind"), QStringLiteral("email")},
            {QStringLiteral("to"), QVariantList{QStringLiteral("grace@example.org"), QStringLiteral("alan@example.org")}},
            {QStringLiteral("subject"), QStringLiteral("Notes from Tuesday's planning")},
            {QStringLiteral("body"), QStringLiteral("Hi both,\n\nThanks for the time today. The launch moves to the 14th; "
                                                    "Grace owns the checklist and Alan the release notes.\n\nAda")}};
}

QVariantMap ActionCardsSample::message() {
    return {{QStringLiteral("kind"), QStringLiteral("slack_message")},
            {QStringLiteral("text"), QStringLiteral("Launch moves to the 14th. Checklist: Grace. Release notes: Alan.")}};
}

QVariantMap ActionCardsSample::document(const QString& destination) {
    return {{QStringLiteral("kind"), QStringLiteral("document")},
            {QStringLiteral("subject"), QStringLiteral("Launch plan")},
            {QStringLiteral("body"), QStringLiteral("## Dates\n- Code freeze: the 10th\n- Launch: the 14th\n\n## Owners\n"
                                                    "- Checklist: Grace\n- Release notes: Alan")},
            {QStringLiteral("destination"), destination}};
}

QVariantMap ActionCardsSample::meetingNotes(const QString& destination) {
    return {{QStringLiteral("kind"), QStringLiteral("meeting_notes")},
            {QStringLiteral("meeting_id"), QStringLiteral("mtg_sample")},
            {QStringLiteral("destination"), destination}};
}

}  // namespace velto::ask::views
