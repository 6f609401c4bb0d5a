// What the service answers to the client's note requests: a meeting's stored note, its preview
// and notebook, the templates, note generation, writing (its stream too), topics, the review and
// the item edits. A status and a body chosen by the fuzzer, in pieces or broken off, go through the
// client's whole receive path; an answer is taken only from a success status and never past its
// route's size limit.
#include "CannedClient.h"
#include "FuzzSupport.h"
#include "api/VeltoClient.h"

#include <QDateTime>
#include <array>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::api;

namespace {

// Runs the call; whether it succeeded.
template <class T>
bool run(QCoro::Task<T>&& task) {
    if constexpr (std::is_void_v<T>) {
        return velto::test::settle(std::move(task)).error == nullptr;
    } else {
        return fuzz::finish(std::move(task)).has_value();
    }
}

using Call = std::function<bool(VeltoClient&)>;

NoteTemplateDraft draft() {
    NoteTemplateDraft d;
    d.name = QStringLiteral("Standup");
    d.icon = QStringLiteral("list");
    d.sections.push_back({QStringLiteral("s1"), QStringLiteral("Done"), QString()});
    return d;
}

std::vector<NoteSourceLine> sourceLines() {
    NoteSourceLine line;
    line.clientId = QStringLiteral("L1");
    line.text = QStringLiteral("We ship on Friday.");
    return {line};
}

const std::vector<Call>& calls() {
    static const QString id = QStringLiteral("M1");
    static const std::vector<Call> all = {
        [](VeltoClient& c) { return run(c.meetingNote(id)); },
        [](VeltoClient& c) { return run(c.meetingNoteIfPresent(id)); },
        [](VeltoClient& c) { return run(c.completeNoteItem(id, "I1", true)); },
        [](VeltoClient& c) { return run(c.meetingNotebook(id)); },
        [](VeltoClient& c) { return run(c.saveMeetingNotebook(id, "text", 3)); },
        [](VeltoClient& c) { return run(c.syncMeetingNotebook(id, "mine", 3, "base")); },
        [](VeltoClient& c) { return run(c.noteTemplates()); },
        [](VeltoClient& c) { return run(c.createNoteTemplate(draft())); },
        [](VeltoClient& c) { return run(c.updateNoteTemplate("T1", draft())); },
        [](VeltoClient& c) { return run(c.duplicateNoteTemplate("T1")); },
        [](VeltoClient& c) { return run(c.deleteNoteTemplate("T1")); },
        [](VeltoClient& c) { return run(c.notePreview(id)); },
        [](VeltoClient& c) { return run(c.generateNote(id, std::nullopt)); },
        [](VeltoClient& c) { return run(c.startNoteGeneration(id, QStringLiteral("T1"))); },
        [](VeltoClient& c) {
            return run(c.writeNote(QStringLiteral("Standup"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), sourceLines(),
                                   {QStringLiteral("a note")}, std::nullopt, std::nullopt));
        },
        [](VeltoClient& c) {
            return run(c.writeNote(std::nullopt, std::nullopt, sourceLines(), {}, QStringLiteral("notebook"), std::nullopt,
                                   [](std::optional<NotePreview>) -> QCoro::Task<void> { co_return; }));
        },
        [](VeltoClient& c) { return run(c.suggestTopics(sourceLines())); },
        [](VeltoClient& c) { return run(c.reviewNote(id)); },
        [](VeltoClient& c) { return run(c.updateNoteOverview(id, "Overview")); },
        [](VeltoClient& c) {
            return run(c.addNoteItem(id, MeetingNote::Kind::actionItem, "Ship", QStringLiteral("Ana"),
                                     QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), std::nullopt));
        },
        [](VeltoClient& c) { return run(c.editNoteItem(id, "I1", "Ship it")); },
        [](VeltoClient& c) { return run(c.setNoteItemOwnerAndDue(id, "I1", std::optional<QString>(), std::nullopt)); },
        [](VeltoClient& c) { return run(c.deleteNoteItem(id, "I1")); },
    };
    return all;
}

constexpr std::array<int, 10> kStatuses = {200, 201, 204, 400, 401, 404, 409, 422, 500, 503};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::CannedClient& c = fuzz::cannedClient();
    const auto& all = calls();
    const size_t which = input.ConsumeIntegralInRange<size_t>(0, all.size() - 1);
    const uint8_t status = input.ConsumeIntegral<uint8_t>();
    auto& answer = c.network.answer;
    answer.status = status < 170 ? 200 : kStatuses[status % kStatuses.size()];
    answer.breakOff = input.ConsumeIntegralInRange<uint8_t>(0, 15) == 0;
    answer.pieces.clear();
    for (int i = input.ConsumeIntegralInRange<int>(0, 3); i > 0; --i)
        answer.pieces.push_back(input.ConsumeIntegralInRange<qsizetype>(1, 4096));
    answer.body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    c.tokens->save({QStringLiteral("access"), QStringLiteral("refresh")});
    const bool succeeded = all[which](c.client);
    // meetingNoteIfPresent turns a 404 into "no note"; every other success needs a success status.
    if (succeeded && !(which == 1 && answer.status == 404))
        VELTO_FUZZ_CHECK(answer.status >= 200 && answer.status <= 299);
    return 0;
}
