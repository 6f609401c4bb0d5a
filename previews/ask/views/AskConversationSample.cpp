#include "ask/views/AskConversationSample.h"

#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "ask/views/AskPreviewService.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

namespace velto::ask::views {

using velto::ask::AskSession;

namespace {

QDateTime at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

api::AskCitation citation(int64_t number, api::AskCitation::Kind kind, const char* title, std::optional<int64_t> startMs,
                          const char* text) {
    api::AskCitation c;
    c.number = number;
    c.kind = kind;
    c.meetingId = QStringLiteral("meeting-%1").arg(number);
    c.meetingTitle = QString::fromUtf8(title);
    c.meetingStartedAt = at("2026-12-14T09:30:00Z");
    c.segmentId = kind == api::AskCitation::Kind::transcript ? std::optional<QString>(QStringLiteral("segment-%1").arg(number))
                                                             : std::nullopt;
    c.startMs = startMs;
    c.text = QString::fromUtf8(text);
    return c;
}

std::vector<api::AskTurn> sampleTurns() {
    api::AskTurn first;
    first.id = QStringLiteral("turn-1");
    first.question = QStringLiteral("What did we decide about the launch date?");
    first.answer = AskConversationSample::firstAnswer();
    first.status = api::AskTurn::Status::answered;
    first.citations = {citation(1, api::AskCitation::Kind::transcript, "Launch planning", 754000,
                                "Let's move the launch to the second week of January, once the payment review is done."),
                       citation(2, api::AskCitation::Kind::noteItem, "Weekly product sync", std::nullopt,
                                "Decision: the beta stays open until the launch.")};
    first.coverage = {12, 9, 1, 2, false};
    first.model.modelLabel = QStringLiteral("Claude Sonnet");
    api::AssistAction email(api::AssistAction::Kind::email, {QStringLiteral("team@127.0.0.1")}, QStringLiteral("Launch date"),
                            QStringLiteral("The launch moves to January 12."));
    first.actions = {email};
    first.createdAt = at("2026-12-16T10:00:00Z");

    api::AskTurn second;
    second.id = QStringLiteral("turn-2");
    second.question = QStringLiteral("And in the design reviews?");
    second.answer = QStringLiteral("The design reviews only mention the launch once [3]: the *icons* must be final by then.");
    second.status = api::AskTurn::Status::answered;
    second.citations = {citation(3, api::AskCitation::Kind::noteOverview, "", std::nullopt,
                                 "Icons and the onboarding screens are due before the launch.")};
    second.citations[0].meetingUntitled = true;
    second.coverage = {3, 3, 0, 1, true};
    second.scopeSnapshot = api::AskScope::folder(QStringLiteral("design"));
    second.model.modelLabel = QStringLiteral("GPT-4o");
    second.model.fallbackMessage = QStringLiteral("Claude Sonnet was busy, so GPT-4o answered.");
    second.createdAt = at("2026-12-16T10:02:00Z");
    return {first, second};
}

}  // namespace

AskConversationSample::AskConversationSample(QObject* parent) : QObject(parent) { rebuild(sampleTurns()); }

AskConversationSample::~AskConversationSample() {
    if (session_) session_->stop();
    session_.reset();
    client_.reset();
    if (service_ && QCoreApplication::instance()) {
        AskPreviewService* service = service_.release();
        service->setParent(QCoreApplication::instance());
        QTimer::singleShot(1000, service, &QObject::deleteLater);
    }
}

QString AskConversationSample::firstAnswer() {
    return QStringLiteral("The launch moves to **January 12** [1], after the payment review. The beta stays open "
                          "until then [1, 2].\n\n- Marketing keeps the *old* date for the newsletter [2]\n"
                          "- `launch-checklist` is updated [7]");
}

QString AskConversationSample::clipboardText() { return QGuiApplication::clipboard()->text(); }

api::VeltoClient& AskConversationSample::client() {
    if (!client_) {
        service_ = std::make_unique<AskPreviewService>();
        client_ = service_->makeClient();
    }
    return *client_;
}

void AskConversationSample::setPhase(const QString& phase) {
    if (phase == phase_) return;
    phase_ = phase;
    rebuild(sampleTurns());
}

void AskConversationSample::showAnswer(const QString& answer) {
    auto turns = sampleTurns();
    turns.resize(1);
    turns[0].answer = answer;
    rebuild(std::move(turns));
}

void AskConversationSample::rebuild(std::vector<api::AskTurn> turns) {
    if (session_) session_->stop();
    api::AskChat chat;
    chat.id = QStringLiteral("preview-chat");
    chat.title = QStringLiteral("Launch");
    chat.createdAt = at("2026-12-16T10:00:00Z");
    chat.turns = std::move(turns);
    session_ = std::make_unique<AskSession>(chat, QStringLiteral("All meetings"));
    AskSession* session = session_.get();
    const QString question = QStringLiteral("When are the design files due?");
    if (phase_ == QLatin1String("streaming") || phase_ == QLatin1String("stopped")) {
        const bool stops = phase_ == QLatin1String("stopped");
        QPointer<AskSession> guard(session);
        client();
        service_->streamed = {QStringLiteral("The design files are "), QStringLiteral("due on **January 5** [4], "),
                              QStringLiteral("two weeks before the launch")};
        session->send(question, client());
        if (stops) {
            connect(session, &AskSession::partialChanged, session, [guard] {
                if (guard && guard->partial().contains(QLatin1String("launch"))) guard->stop();
            });
        }
    } else if (phase_ == QLatin1String("thinking")) {
        client();
        service_->streamed.clear();
        session->send(question, client());
    } else if (phase_ == QLatin1String("failed")) {
        session->setDraft(question);
        session->send(question, client(), std::nullopt, std::nullopt, []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("The service could not be reached. Check the connection and try again.");
        });
    }
    emit sessionChanged();
}

}  // namespace velto::ask::views
