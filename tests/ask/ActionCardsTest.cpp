// The action cards' models over scripted integrations: document saves followed on the fake clock,
// the status line, the usage event, the availability steps, the document card's rules and copy,
// and the draft card's recipients, e-mail requests and status line.
#include "ask/cards/CardText.h"
#include "ask/cards/DocumentCardModel.h"
#include "ask/cards/DocumentSave.h"
#include "ask/cards/DraftCardModel.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/RecordingAnalyticsClient.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <deque>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ask;
using namespace velto::ask::cards;
using namespace std::chrono_literals;
using integrations::IntegrationInfo;

namespace {

IntegrationAction record(QString status, std::optional<QString> action = std::nullopt) {
    IntegrationAction out;
    out.id = QStringLiteral("act_1");
    out.integrationSlug = QStringLiteral("docs");
    out.kind = QStringLiteral("document");
    out.target = QStringLiteral("t");
    out.rawStatus = std::move(status);
    out.action = std::move(action);
    return out;
}

EmailTarget emailTarget(QString name, std::optional<QString> label, std::vector<QString> capabilities) {
    EmailTarget target;
    target.integration.slug = name.toLower();
    target.integration.name = name;
    target.connection.id = QStringLiteral("conn_") + name.toLower();
    target.connection.integrationSlug = target.integration.slug;
    target.connection.status = QStringLiteral("connected");
    target.connection.label = std::move(label);
    target.connection.rawCapabilities = std::move(capabilities);
    return target;
}

// Answers at once, from scripts; each status request is recorded with the fake time it was made.
class ScriptedPorts final : public ActionCardPorts {
public:
    explicit ScriptedPorts(test::FakeClock& clock) : clock_(clock) {}
    std::vector<EmailTarget> emails;
    bool posting = false;
    std::optional<EmailReconnect> blocked;
    std::optional<api::ChoiceList> list;
    SendResult saveAnswer;
    SendResult emailAnswer;
    bool emailWaits = false;  // the e-mail request answers only when released
    std::deque<std::optional<IntegrationAction>> statusAnswers;
    std::optional<IntegrationAction> lastStatus;  // answered when the script ran out
    std::vector<std::chrono::nanoseconds> statusTimes;
    std::vector<IntegrationDocumentBody> savedBodies;
    std::vector<std::pair<EmailTarget, IntegrationEmailBody>> emailsSent;
    std::vector<QString> connected;
    std::vector<std::optional<QString>> fetched;

    std::vector<EmailTarget> emailTargets() const override { return emails; }
    bool hasPostingTargets() const override { return posting; }
    std::optional<EmailReconnect> emailNeedingReconnect() const override { return blocked; }
    std::optional<api::ChoiceList> documentTargetList(const std::optional<QString>&) const override { return list; }
    bool isConnecting() const override { return false; }
    QCoro::Task<> documentTargets(std::optional<QString> destination) override {
        fetched.push_back(destination);
        co_return;
    }
    QCoro::Task<SendResult> saveDocument(api::Choice, IntegrationDocumentBody body) override {
        savedBodies.push_back(body);
        co_return saveAnswer;
    }
    QCoro::Task<SendResult> sendEmail(EmailTarget target, IntegrationEmailBody body) override {
        emailsSent.emplace_back(target, body);
        if (emailWaits) {
            auto waiting = clock_.sleep(1h);
            co_await waiting;
        }
        co_return emailAnswer;
    }
    QCoro::Task<std::optional<IntegrationAction>> actionStatus(QString) override {
        statusTimes.push_back(clock_.monotonic());
        if (statusAnswers.empty()) co_return lastStatus;
        auto answer = statusAnswers.front();
        statusAnswers.pop_front();
        co_return answer;
    }
    QCoro::Task<bool> connectIntegration(IntegrationInfo integration, std::optional<IntegrationInfo::Connection>) override {
        connected.push_back(integration.slug);
        co_return true;
    }

private:
    test::FakeClock& clock_;
};

api::Choice choice(QString title, std::optional<QString> slug = std::nullopt) {
    api::Choice out;
    out.id = QStringLiteral("conn_doc");
    out.title = std::move(title);
    out.integrationSlug = std::move(slug);
    out.availability.available = true;
    return out;
}

struct CardsFixture : ::testing::Test {
    test::FakeClock clock;
    ScriptedPorts ports{clock};
    QStringList copies;
    QList<QUrl> opened;
    QStringList settings;
    std::vector<api::IntegrationAvailability::Action> connects;
    CardHooks hooks() {
        return {[this](const QString& text) {
                    copies << text;
                    return true;
                },
                [this](const QUrl& url) {
                    opened << url;
                    return true;
                },
                [this](const QString& category, const QString& anchor) { settings << category + "/" + anchor; },
                [this](const api::IntegrationAvailability::Action& action) { connects.push_back(action); }};
    }
    // Wakes every sleeper, one after another, until none is left.
    void drain() {
        while (clock.advanceToNextSleeper()) QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

QString format(const char* key, const QString& value) { return strings::format(key, {value}); }

}  // namespace

// ---- Document save

TEST_F(CardsFixture, SentAtOnceIsNotFollowed) {
    DocumentSave save(clock, hooks());
    ports.saveAnswer.action = record(QStringLiteral("sent"));
    save.start(IntegrationDocumentBody::markdownDocument("T", "B"), choice("Docs"), &ports);
    EXPECT_FALSE(save.busy());
    EXPECT_TRUE(ports.statusTimes.empty());
    EXPECT_EQ(save.statusText(), format("mac.assist.draft.saved_to", "Docs"));
}

TEST_F(CardsFixture, PendingThroughoutIsAskedThirtyTimesASecondApartThenLeftPending) {
    DocumentSave save(clock, hooks());
    ports.saveAnswer.action = record(QStringLiteral("pending"));
    ports.lastStatus = record(QStringLiteral("queued"));  // an unknown word counts as pending
    ports.statusAnswers = {std::nullopt};                 // an empty answer keeps the record
    const auto began = clock.monotonic();
    save.start(IntegrationDocumentBody::markdownDocument("T", "B"), choice("Docs"), &ports);
    EXPECT_TRUE(save.busy());
    drain();
    ASSERT_EQ(ports.statusTimes.size(), 30u);
    auto previous = began;
    for (const auto at : ports.statusTimes) {
        EXPECT_GE(at - previous, std::chrono::nanoseconds(1s));
        previous = at;
    }
    EXPECT_FALSE(save.busy());
    EXPECT_EQ(save.statusKind(), "saving");
    EXPECT_EQ(save.statusText(), format("mac.assist.draft.saving_to", "Docs"));
}

TEST_F(CardsFixture, FollowingStopsAtAFinalAnswerAndAStartClearsTheLastOutcome) {
    DocumentSave save(clock, hooks());
    ports.saveAnswer.action = record(QStringLiteral("pending"));
    ports.statusAnswers = {std::nullopt, record(QStringLiteral("pending")), record(QStringLiteral("failed"))};
    save.start(IntegrationDocumentBody::markdownDocument("T", "B"), choice("Docs"), &ports);
    drain();
    EXPECT_EQ(ports.statusTimes.size(), 3u);
    EXPECT_EQ(save.statusText(), format("mac.assist.draft.save_failed", "Docs"));
    EXPECT_TRUE(save.statusIsWarning());

    ports.saveAnswer = {std::nullopt, integrations::IntegrationSendError{QStringLiteral("Refused")}};
    save.start(IntegrationDocumentBody::markdownDocument("T", "B"), choice("Drive"), &ports);
    EXPECT_EQ(save.problemText(), "Refused");
    EXPECT_FALSE(save.action());

    ports.saveAnswer = {record(QStringLiteral("pending")), std::nullopt};
    ports.statusAnswers.clear();
    ports.lastStatus = record(QStringLiteral("pending"));
    save.start(IntegrationDocumentBody::markdownDocument("T", "B"), choice("Wiki"), &ports);
    EXPECT_FALSE(save.problem());
    EXPECT_EQ(save.statusText(), format("mac.assist.draft.saving_to", "Wiki"));
    drain();
}

TEST_F(CardsFixture, StatusLinePrecedenceAndTheDocumentsAddress) {
    struct Case {
        const char* name;
        std::optional<IntegrationAction> answer;
        std::optional<QString> refusal;
        QString kind;
        QString text;
        bool opens;
    };
    auto failedWith = record(QStringLiteral("failed"));
    failedWith.failureMessage = QStringLiteral("Quota reached");
    auto sentWeb = record(QStringLiteral("sent"));
    sentWeb.url = QUrl(QStringLiteral("https://docs.example/d/1"));
    auto sentScript = record(QStringLiteral("sent"));
    sentScript.url = QUrl(QStringLiteral("javascript:alert(1)"));
    const std::vector<Case> cases{
        {"refused", std::nullopt, QStringLiteral("No connection"), "problem", "No connection", false},
        {"sent with a web address", sentWeb, std::nullopt, "sent", format("mac.assist.draft.saved_to", "Docs"), true},
        {"sent with a script address", sentScript, std::nullopt, "sent", format("mac.assist.draft.saved_to", "Docs"), false},
        {"failed with the service's text", failedWith, std::nullopt, "failed", "Quota reached", false},
        {"failed without", record(QStringLiteral("failed")), std::nullopt, "failed", format("mac.assist.draft.save_failed", "Docs"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSave save(clock, hooks());
        EXPECT_EQ(save.statusKind(), "none");
        ports.saveAnswer = {c.answer, c.refusal ? std::optional(integrations::IntegrationSendError{*c.refusal}) : std::nullopt};
        save.start(IntegrationDocumentBody::markdownDocument("T", "B"), choice("Docs"), &ports);
        EXPECT_EQ(save.statusKind(), c.kind);
        EXPECT_EQ(save.statusText(), c.text);
        EXPECT_EQ(save.canOpenDocument(), c.opens);
        opened.clear();
        save.openDocument();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
    }
}

TEST_F(CardsFixture, NotesExportedOnlyForMeetingSavesThatDidNotFail) {
    auto recorder = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
    diagnostics::analytics::setEnvironment({recorder, [](const char* name) -> std::optional<QString> {
                                   if (std::string(name) == diagnostics::analytics::kAnalyticsKeySetting) return QStringLiteral("key");
                                   return std::nullopt;
                               }});
    diagnostics::analytics::configureAnalytics();
    const auto exported = [&] {
        std::vector<std::string> out;
        for (const auto& call : recorder->of(QStringLiteral("capture")))
            if (call.name == QStringLiteral("notes_exported")) out.push_back(call.properties.value("destination", ""));
        recorder->calls.clear();
        return out;
    };
    recorder->calls.clear();
    const auto notes = integrations::IntegrationDocumentBody::meeting("m1", "Europe/Paris");
    struct Case {
        std::optional<QString> slug;
        QString status;
        bool meeting;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {QStringLiteral("notion-work"), "sent", true, {"notion"}},
        {QStringLiteral("google_docs"), "pending", true, {"google_drive"}},
        {QStringLiteral("confluence"), "sent", true, {}},
        {QStringLiteral("notion"), "failed", true, {}},
        {QStringLiteral("notion"), "sent", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slug->toStdString() + " " + c.status.toStdString());
        DocumentSave save(clock, hooks());
        ports.saveAnswer = {record(c.status), std::nullopt};
        ports.statusAnswers.clear();
        ports.lastStatus = record(c.status);
        save.start(c.meeting ? notes : IntegrationDocumentBody::markdownDocument("T", "B"), choice("Docs", c.slug), &ports);
        drain();
        EXPECT_EQ(exported(), c.events);
    }
    diagnostics::analytics::setEnvironment({std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>(),
                               [](const char*) { return std::optional<QString>(); }});
}

TEST_F(CardsFixture, AvailabilityStepsOpenSettingsConnectOrDoNothing) {
    DocumentSave save(clock, hooks());
    using Action = api::IntegrationAvailability::Action;
    save.runAvailabilityAction(Action{"open_integrations", "Open settings", std::nullopt, std::nullopt});
    EXPECT_EQ(settings, QStringList{"connections/tools"});
    save.runAvailabilityAction(Action{"connect", "Connect", std::nullopt, std::nullopt});
    save.runAvailabilityAction(Action{"join", "Join", QStringLiteral("notion"), std::nullopt});
    EXPECT_TRUE(connects.empty());
    save.runAvailabilityAction(Action{"reconnect", "Reconnect", QStringLiteral("notion"), QStringLiteral("c1")});
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].connectionId, QStringLiteral("c1"));
}

// ---- Document card

TEST_F(CardsFixture, DocumentCardSavingNeedsWordsAndSendsTheTitleTrimmedAndTheBodyAsTyped) {
    api::AssistAction action(api::AssistAction::Kind::document, {}, QStringLiteral("Plan"), QStringLiteral("Body"));
    DocumentCardModel card(action, &ports, clock, hooks());
    EXPECT_TRUE(card.canSave());
    card.setTitle(QStringLiteral(" \t\u00a0"));
    EXPECT_FALSE(card.canSave());
    card.setTitle(QStringLiteral("\u2003 Plan\t"));
    card.setBodyText(QStringLiteral("\n  \r\n\u2028 "));
    EXPECT_FALSE(card.canSave());
    card.setBodyText(QStringLiteral("\n  body \n"));
    EXPECT_TRUE(card.canSave());
    card.setTitle(QStringLiteral("\nPlan"));  // a line break is no space: the title has words
    EXPECT_TRUE(card.canSave());
    card.setTitle(QStringLiteral("\u2003 Plan\t"));

    ports.saveAnswer = {record(QStringLiteral("pending")), std::nullopt};
    ports.lastStatus = record(QStringLiteral("pending"));
    card.save(choice("Docs"));
    EXPECT_FALSE(card.canSave());  // busy
    ASSERT_EQ(ports.savedBodies.size(), 1u);
    EXPECT_EQ(ports.savedBodies[0].title, QStringLiteral("Plan"));
    EXPECT_EQ(ports.savedBodies[0].markdown, QStringLiteral("\n  body \n"));
    EXPECT_FALSE(ports.savedBodies[0].meetingId);
    drain();
    EXPECT_TRUE(card.canSave());  // stalled: saving is possible again
}

TEST_F(CardsFixture, DocumentCardCopiesMarkdownAndEachPressRevertsOnItsOwn) {
    DocumentCardModel card(api::AssistAction(api::AssistAction::Kind::document), nullptr, clock, hooks());
    EXPECT_FALSE(card.canSave());
    card.setBodyText(QStringLiteral(" text "));
    EXPECT_TRUE(card.copyMarkdown());
    EXPECT_EQ(copies, QStringList{"# \n\n text "});
    EXPECT_TRUE(card.copied());
    clock.advance(1500ms);
    card.copyMarkdown();
    clock.advance(499ms);
    EXPECT_TRUE(card.copied());
    clock.advance(1ms);
    EXPECT_FALSE(card.copied());  // 2 s after the first press
    clock.advance(1500ms);
    EXPECT_FALSE(card.copied());
    EXPECT_FALSE(card.targetList());
    card.save(choice("Docs"));
    EXPECT_TRUE(ports.savedBodies.empty());
}

TEST_F(CardsFixture, MeetingNotesCardSendsTheMeetingOnly) {
    api::AssistAction action(api::AssistAction::Kind::meetingNotes, {}, {}, {}, {}, QStringLiteral("m42"), QStringLiteral("notes"));
    MeetingNotesCardModel card(action, &ports, clock, hooks());
    EXPECT_TRUE(card.shown());
    card.loadTargets();
    ASSERT_EQ(ports.fetched.size(), 1u);
    EXPECT_EQ(ports.fetched[0], QStringLiteral("notes"));
    ports.saveAnswer = {record(QStringLiteral("sent")), std::nullopt};
    card.save(choice("Docs"));
    ASSERT_EQ(ports.savedBodies.size(), 1u);
    EXPECT_EQ(ports.savedBodies[0].meetingId, QStringLiteral("m42"));
    EXPECT_TRUE(ports.savedBodies[0].timeZone);
    EXPECT_FALSE(ports.savedBodies[0].title);
    EXPECT_FALSE(MeetingNotesCardModel(api::AssistAction(api::AssistAction::Kind::meetingNotes), &ports, clock, hooks()).shown());
    EXPECT_FALSE(MeetingNotesCardModel(action, nullptr, clock, hooks()).shown());
}

// ---- Draft card

TEST(CardText, RecipientsAndTrimming) {
    EXPECT_EQ(splitRecipients(QStringLiteral("a, , b ,,  ,")), (QStringList{"a", "b"}));
    EXPECT_EQ(splitRecipients(QStringLiteral("\tann@x.org ,\u00a0bo@y.org")), (QStringList{"ann@x.org", "bo@y.org"}));
    EXPECT_TRUE(splitRecipients(QStringLiteral("   ")).isEmpty());
    EXPECT_EQ(trimCardText(QStringLiteral("\u0085 a \u2029"), true), "a");
    EXPECT_EQ(trimCardText(QStringLiteral("\n a \n"), false), "\n a \n");
}

TEST_F(CardsFixture, DraftCardPrefillsAndCopiesOnlyTheBody) {
    api::AssistAction email(api::AssistAction::Kind::email, {"a@x.org", "b@y.org"}, QStringLiteral("Hi"), std::nullopt,
                            QStringLiteral("From text"));
    DraftCardModel card(email, &ports, clock, hooks());
    EXPECT_EQ(card.to(), "a@x.org, b@y.org");
    EXPECT_EQ(card.bodyText(), "From text");
    card.copy();
    EXPECT_EQ(copies, QStringList{"From text"});
    EXPECT_TRUE(card.copied());
    clock.advance(2s);
    EXPECT_FALSE(card.copied());

    api::AssistAction message(api::AssistAction::Kind::slackMessage, {}, {}, QStringLiteral("Body"), QStringLiteral("Text"));
    DraftCardModel chat(message, &ports, clock, hooks());
    EXPECT_EQ(chat.bodyText(), "Body");
    EXPECT_FALSE(chat.isEmail());
    EXPECT_FALSE(chat.showsSendTo());
    ports.posting = true;
    ports.emails = {emailTarget("Gmail", std::nullopt, {"send_email", "create_email_draft"})};
    EXPECT_TRUE(chat.showsSendTo());
    EXPECT_FALSE(chat.showsSend());
    chat.setBodyText(QStringLiteral(" \n "));
    EXPECT_FALSE(chat.hasBody());
}

TEST_F(CardsFixture, DraftCardUsesOnlyTheFirstEmailTargetByWhatItAllows) {
    api::AssistAction email(api::AssistAction::Kind::email, {"a@x.org"}, QStringLiteral("Hi"), QStringLiteral("Body"));
    DraftCardModel card(email, &ports, clock, hooks());
    EXPECT_FALSE(card.showsSaveToDrafts());
    ports.emails = {emailTarget("Outlook", std::nullopt, {"create_email_draft"}), emailTarget("Gmail", "Work", {"send_email"})};
    EXPECT_TRUE(card.showsSaveToDrafts());
    EXPECT_FALSE(card.showsSend());
    EXPECT_EQ(card.confirmTitle(), format("mac.assist.draft.send_confirm_title", "Outlook"));
    ports.emails = {emailTarget("Gmail", "Work", {"send_email"}), emailTarget("Outlook", std::nullopt, {"create_email_draft"})};
    EXPECT_FALSE(card.showsSaveToDrafts());
    EXPECT_TRUE(card.showsSend());
    EXPECT_EQ(card.confirmTitle(), format("mac.assist.draft.send_confirm_title", "Work"));
    card.setTo(QStringLiteral("a@x.org, ,b@y.org"));
    EXPECT_EQ(card.confirmMessage(), format("mac.assist.draft.send_confirm_message", "a@x.org, b@y.org"));

    card.setTo(QStringLiteral("   "));
    EXPECT_FALSE(card.canEmail());
    card.send();
    EXPECT_TRUE(ports.emailsSent.empty());
    card.setTo(QStringLiteral("a@x.org"));
    card.saveToDrafts();  // not offered by this target
    EXPECT_TRUE(ports.emailsSent.empty());
    ports.emailAnswer = {record(QStringLiteral("sent")), std::nullopt};
    card.send();
    ASSERT_EQ(ports.emailsSent.size(), 1u);
    EXPECT_EQ(ports.emailsSent[0].first.connection.id, "conn_gmail");
    EXPECT_EQ(ports.emailsSent[0].second.delivery, IntegrationEmailBody::Delivery::send);
    EXPECT_EQ(card.emailVia(), "Gmail");
    EXPECT_EQ(card.statusText(), strings::text("mac.assist.draft.sent"));
}

TEST_F(CardsFixture, DraftCardStatusFollowsTheRecordsAction) {
    api::AssistAction email(api::AssistAction::Kind::email, {"a@x.org"}, QStringLiteral("Hi"), QStringLiteral("Body"));
    DraftCardModel card(email, &ports, clock, hooks());
    EXPECT_FALSE(card.hasStatus());
    ports.emails = {emailTarget("Outlook", std::nullopt, {"create_email_draft"})};
    ports.emailWaits = true;
    ports.emailAnswer = {record(QStringLiteral("pending"), QStringLiteral("create_email_draft")), std::nullopt};
    ports.statusAnswers = {std::nullopt, record(QStringLiteral("sent"), QStringLiteral("create_email_draft"))};
    card.saveToDrafts();
    EXPECT_EQ(card.statusText(), strings::text("mac.assist.draft.sending"));
    EXPECT_FALSE(card.canEmail());
    clock.advance(1h);
    QCoreApplication::processEvents();
    EXPECT_EQ(card.statusText(), strings::text("mac.assist.draft.saving_to_drafts"));
    drain();
    EXPECT_EQ(ports.statusTimes.size(), 2u);
    EXPECT_EQ(card.statusText(), strings::text("mac.assist.draft.saved_to_drafts"));
    EXPECT_FALSE(card.statusIsProblem());
    EXPECT_TRUE(card.canEmail());

    ports.emailWaits = false;
    auto failed = record(QStringLiteral("failed"));
    failed.failure = QStringLiteral("needs_reconnect");
    ports.emailAnswer = {failed, std::nullopt};
    card.saveToDrafts();
    EXPECT_EQ(card.statusText(), failed.emailFailureText("Outlook"));
    EXPECT_TRUE(card.statusIsProblem());

    ports.emailAnswer = {std::nullopt, integrations::IntegrationSendError{QStringLiteral("Mailbox refused")}};
    card.saveToDrafts();
    EXPECT_EQ(card.statusText(), "Mailbox refused");
    EXPECT_TRUE(card.canEmail());
}

TEST_F(CardsFixture, DraftCardStalledRequestKeepsItsButtonsDisabled) {
    api::AssistAction email(api::AssistAction::Kind::email, {"a@x.org"}, QStringLiteral("Hi"), QStringLiteral("Body"));
    DraftCardModel card(email, &ports, clock, hooks());
    ports.emails = {emailTarget("Gmail", std::nullopt, {"send_email"})};
    ports.emailAnswer = {record(QStringLiteral("pending")), std::nullopt};
    ports.lastStatus = record(QStringLiteral("pending"));
    card.send();
    drain();
    EXPECT_EQ(ports.statusTimes.size(), 30u);
    EXPECT_FALSE(card.emailBusy());
    EXPECT_FALSE(card.canEmail());
    EXPECT_EQ(card.statusText(), strings::text("mac.assist.draft.sending"));
}

TEST_F(CardsFixture, DraftCardReconnectsTheBlockedConnectionAndOpensComposeLinks) {
    api::AssistAction email(api::AssistAction::Kind::email, {"a@x.org"}, QStringLiteral("Hi"), QStringLiteral("Body"));
    DraftCardModel card(email, &ports, clock, hooks());
    EXPECT_FALSE(card.showsReconnect());
    EmailReconnect blocked;
    blocked.integration.slug = QStringLiteral("gmail");
    blocked.availability.message = QStringLiteral("Sign in again");
    blocked.availability.action = api::IntegrationAvailability::Action{"reconnect", "Reconnect Gmail", QStringLiteral("gmail"), {}};
    ports.blocked = blocked;
    EXPECT_TRUE(card.showsReconnect());
    EXPECT_EQ(card.reconnectLabel(), "Reconnect Gmail");
    EXPECT_EQ(card.reconnectHint(), "Sign in again");
    card.reconnect();
    EXPECT_EQ(ports.connected, std::vector<QString>{"gmail"});

    card.openIn(0);
    card.openIn(1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(opened[1].scheme(), "https");
}
