#include "ask/views/AskLiveSectionSample.h"

#include "core/Strings.h"

namespace velto::ask::views {

namespace {

api::AskChat sampleChat() {
    api::AskCitation citation;
    citation.number = 1;
    citation.kind = api::AskCitation::Kind::transcript;
    citation.meetingId = QStringLiteral("preview-meeting");
    citation.meetingTitle = QStringLiteral("Launch review");
    citation.meetingStartedAt = QDateTime::currentDateTimeUtc().addSecs(-1800);
    citation.startMs = 754000;
    citation.text = QStringLiteral("Let's keep the launch on the fourteenth and move the press call to Monday.");

    api::AskTurn turn;
    turn.id = QStringLiteral("turn-1");
    turn.question = QStringLiteral("What did we decide about the launch date?");
    turn.answer = QStringLiteral("The launch stays on the 14th; only the press call moves, to Monday [1].");
    turn.status = api::AskTurn::Status::answered;
    turn.citations = {citation};
    turn.coverage.searched = 1;
    turn.coverage.withNotes = 1;
    turn.coverage.supporting = 1;
    turn.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60);

    api::AskChat chat;
    chat.id = QStringLiteral("preview-chat");
    chat.title = turn.question;
    chat.scope = api::AskScope::all();
    chat.createdAt = turn.createdAt;
    chat.turns = {turn};
    return chat;
}

}  // namespace

AskLiveSectionSample::AskLiveSectionSample(QObject* parent)
    : QObject(parent), meeting_(std::make_unique<AskLiveMeetingSample>()),
      store_(std::make_unique<velto::ask::AskDockStore>()) {
    meeting_->setMeetingId(QUuid::createUuid());
    meeting_->setLiveCloudMeetingId(QStringLiteral("preview-meeting"));
}

AskLiveSectionSample::~AskLiveSectionSample() = default;

void AskLiveSectionSample::setConversation(bool on) {
    conversation_ = on;
    if (on && meeting_->meetingId())
        store_->meetingSessionFromChat(*meeting_->meetingId(), sampleChat(),
                                       core::strings::text("mac.shell.ask.context.this_live_meeting"));
}

void AskLiveSectionSample::omitScreen(AskLiveSectionModel* section) {
    if (section) section->setStatus(std::nullopt, true);
}

}  // namespace velto::ask::views
