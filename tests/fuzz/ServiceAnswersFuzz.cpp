// Every answer the service can give to the client's reads: a status and a body chosen by the fuzzer
// go through the client's whole receive path (status mapping, error bodies, envelopes, strict and
// lenient record decoders). Any outcome but a crash or a sanitizer report is fine.
#include "CannedClient.h"
#include "FuzzSupport.h"
#include "api/VeltoClient.h"

#include <QDateTime>
#include <QUuid>
#include <array>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::api;

namespace {

using Context = fuzz::CannedClient;

Context& context() { return fuzz::cannedClient(); }

template <class T>
void run(QCoro::Task<T>&& task) {
    (void)fuzz::finish(std::move(task));
}

using Call = std::function<void(VeltoClient&)>;

const std::vector<Call>& calls() {
    static const QString id = QStringLiteral("M1");
    static const std::vector<Call> all = {
        [](VeltoClient& c) { run(c.refreshTokens()); },
        [](VeltoClient& c) { run(c.signIn("a@b.c", "pw")); },
        [](VeltoClient& c) { run(c.verifySignInCode("a@b.c", "123456")); },
        [](VeltoClient& c) { run(c.verifyTwoStep("pending", "123456")); },
        [](VeltoClient& c) { run(c.accountState()); },
        [](VeltoClient& c) { run(c.requestPasswordReset("a@b.c")); },
        [](VeltoClient& c) { run(c.account()); },
        [](VeltoClient& c) { run(c.updateLanguage(QStringLiteral("de"))); },
        [](VeltoClient& c) { run(c.oneSignalToken()); },
        [](VeltoClient& c) { run(c.tags()); },
        [](VeltoClient& c) { run(c.meetingTags(id)); },
        [](VeltoClient& c) { run(c.tagStatus(id)); },
        [](VeltoClient& c) { run(c.addTag(id, "Sales")); },
        [](VeltoClient& c) { run(c.generateTags(id)); },
        [](VeltoClient& c) { run(c.workspaceMeetingPage(20, std::nullopt)); },
        [](VeltoClient& c) { run(c.workspaceMeeting(id)); },
        [](VeltoClient& c) { run(c.meetingActions(id)); },
        [](VeltoClient& c) { run(c.meetingsWithTag("T1")); },
        [](VeltoClient& c) { run(c.meetingAccess(id)); },
        [](VeltoClient& c) { run(c.workspaceTranscript(id)); },
        [](VeltoClient& c) { run(c.workspaces()); },
        [](VeltoClient& c) { run(c.selectWorkspace("O1")); },
        [](VeltoClient& c) { run(c.workspaceMembers(1, "a")); },
        [](VeltoClient& c) { run(c.workspaceRoles()); },
        [](VeltoClient& c) { run(c.deviceAccounts()); },
        [](VeltoClient& c) { run(c.signOutAllDevices("token")); },
        [](VeltoClient& c) { run(c.shareLinks(id)); },
        [](VeltoClient& c) { run(c.deleteShareLink("L1")); },
        [](VeltoClient& c) { run(c.subscribePush("push", APNsEnvironment::production)); },
        [](VeltoClient& c) { run(c.remoteMeeting(id)); },
        [](VeltoClient& c) { run(c.calendarEvents()); },
        [](VeltoClient& c) {
            run(c.calendarEventsBetween(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), QDateTime::fromSecsSinceEpoch(86400, Qt::UTC)));
        },
        [](VeltoClient& c) { run(c.nameSpeaker(id, "S1", "Ana", std::nullopt)); },
        [](VeltoClient& c) { run(c.searchPeople("an")); },
        [](VeltoClient& c) { run(c.addPerson("Ana", std::nullopt)); },
        [](VeltoClient& c) { run(c.meetingSegments(id)); },
        [](VeltoClient& c) { run(c.addSpeaker(id, "P1")); },
        [](VeltoClient& c) {
            meetingwire::CreateMeeting meeting;
            meeting.startedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
            meeting.transcriberId = QStringLiteral("whisper");
            run(c.createMeeting(meeting));
        },
        [](VeltoClient& c) { run(c.updateMeeting(id, "Title")); },
        // Ask: chats, the turn stream with its retry, files, models and meeting assist.
        [](VeltoClient& c) { run(c.prepareAsk("series-1", "Standup")); },
        [](VeltoClient& c) { run(c.askChats(30)); },
        [](VeltoClient& c) { run(c.askChat("C1")); },
        [](VeltoClient& c) { run(c.createAskChat(AskScope::all(), std::nullopt)); },
        [](VeltoClient& c) {
            run(c.streamAskTurn("C1", "Q", std::nullopt, AskMeetingContext{id, AskMeetingContext::Intent::answerLastQuestion},
                                std::nullopt, {}, [](const AskModelUsed&) {}, [](const QString&) {}));
        },
        [](VeltoClient& c) { run(c.fetchAttachmentLink("A1")); },
        [](VeltoClient& c) { run(c.uploadAskAttachment("x", "a.png", std::nullopt)); },
        [](VeltoClient& c) { run(c.askModels({QStringLiteral("A1")})); },
        [](VeltoClient& c) { run(c.selectAskModel("M1")); },
        [](VeltoClient& c) { run(c.assistAnswer(id, "Q", {})); },
        [](VeltoClient& c) { run(c.streamAssistAnswer(id, "Q", std::nullopt, {}, [](const QString&) {})); },
    };
    return all;
}

constexpr std::array<int, 14> kStatuses = {200, 201, 204, 400, 401, 403, 404, 409, 410, 422, 429, 500, 502, 503};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Context& c = context();
    const auto& all = calls();
    const size_t which = input.ConsumeIntegralInRange<size_t>(0, all.size() - 1);
    const uint8_t statusChoice = input.ConsumeIntegral<uint8_t>();
    // Mostly a success, so the decoders see most of the bodies.
    c.network.answer.status = statusChoice < 160 ? 200 : kStatuses[statusChoice % kStatuses.size()];
    c.network.answer.breakOff = false;
    c.network.answer.pieces.clear();
    const std::string body = input.ConsumeRemainingBytesAsString();
    c.network.answer.body = QByteArray::fromStdString(body);
    c.tokens->save({QStringLiteral("access"), QStringLiteral("refresh")});
    all[which](c.client);
    return 0;
}
