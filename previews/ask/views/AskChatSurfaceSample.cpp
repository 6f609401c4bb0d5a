#include "ask/views/AskChatSurfaceSample.h"

namespace velto::ask::views {

using velto::ask::AskDockStore;

namespace {

QDateTime sampleDate(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

api::AskChat sampleChat(const char* id, const char* title, api::AskScope scope) {
    api::AskChat chat;
    chat.id = QString::fromLatin1(id);
    chat.title = QString::fromUtf8(title);
    chat.scope = std::move(scope);
    chat.createdAt = sampleDate("2026-12-15T08:30:00Z");
    return chat;
}

api::AskChat sampleAnswered() {
    api::AskCitation cited;
    cited.number = 1;
    cited.kind = api::AskCitation::Kind::transcript;
    cited.meetingId = QStringLiteral("meeting-1");
    cited.meetingTitle = QStringLiteral("Customer call: Contoso");
    cited.meetingStartedAt = sampleDate("2026-12-11T10:30:00Z");
    cited.segmentId = QStringLiteral("segment-1");
    cited.startMs = 30000;
    cited.text = QStringLiteral("Contoso needs the budget proposal on their desk by Friday.");
    api::AskCitation noted = cited;
    noted.number = 2;
    noted.kind = api::AskCitation::Kind::noteItem;
    noted.meetingId = QStringLiteral("meeting-2");
    noted.meetingTitle = QStringLiteral("Weekly standup");
    noted.segmentId.reset();
    noted.startMs.reset();
    noted.text = QStringLiteral("Sam takes the pricing page copy; the budget sheet is due Thursday.");

    api::AskTurn turn;
    turn.id = QStringLiteral("turn-1");
    turn.question = QStringLiteral("What is due this week?");
    turn.answer = QStringLiteral("Two things are due this week:\n\n- The **budget proposal** for Contoso, by Friday [1]\n"
                                 "- The budget sheet, by Thursday; Sam writes the pricing page copy [2]");
    turn.status = api::AskTurn::Status::answered;
    turn.citations = {cited, noted};
    turn.coverage = {3, 3, 0, 2, false};
    turn.model.modelLabel = QStringLiteral("Claude Sonnet");
    turn.createdAt = sampleDate("2026-12-15T08:30:00Z");

    api::AskChat chat = sampleChat("sample-chat", "What is due this week?", api::AskScope::all());
    chat.turns = {turn};
    return chat;
}

}  // namespace

AskChatSurfaceSample::AskChatSurfaceSample(QObject* parent)
    : QObject(parent), store_(std::make_unique<AskDockStore>()) {}

AskChatSurfaceSample::~AskChatSurfaceSample() = default;

void AskChatSurfaceSample::setConversation(bool on) {
    if (conversation_ == on) return;
    conversation_ = on;
    if (on) {
        const auto presentation = store_->presentation();
        store_->openChat(sampleAnswered(), QStringLiteral("All meetings"));
        store_->setPresentation(presentation);
    }
}

QString AskChatSurfaceSample::presentation() const {
    switch (store_->presentation()) {
    case AskDockStore::Presentation::collapsed: return QStringLiteral("collapsed");
    case AskDockStore::Presentation::floating: return QStringLiteral("floating");
    case AskDockStore::Presentation::page: return QStringLiteral("page");
    }
    return QStringLiteral("collapsed");
}

void AskChatSurfaceSample::setPresentation(const QString& presentation) {
    store_->setPresentation(presentation == QLatin1String("page")       ? AskDockStore::Presentation::page
                            : presentation == QLatin1String("floating") ? AskDockStore::Presentation::floating
                                                                        : AskDockStore::Presentation::collapsed);
}

void AskChatSurfaceSample::fill(AskChatSurfaceModel* surface, bool error) {
    if (!surface) return;
    surface->setCloudHasMeetings(true);
    surface->setHistory({sampleChat("chat-1", "Follow-up e-mail for Contoso", api::AskScope::folder(QStringLiteral("contoso"))),
                         sampleChat("chat-2", "Roadmap review recap", api::AskScope::meeting(QStringLiteral("roadmap"))),
                         sampleChat("chat-3", "Which risks came up in the last month?", api::AskScope::all())});
    if (error) surface->setHistoryError(QStringLiteral("The chat could not be opened. Check the connection and try again."));
    velto::ask::AskSession* drafted = store_->session(api::AskScope::folder(QStringLiteral("design")), QStringLiteral("Design"));
    drafted->setDraft(QStringLiteral("Summarize the design reviews"));
}

}  // namespace velto::ask::views
