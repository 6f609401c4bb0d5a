// The workspace's meeting list as the service answers it: a status, a body in pieces (or broken
// off) through the client's whole receive path and its size limit, into the page decoder and the
// list the views show. A page that decodes lists what it holds; one that does not is a failure the
// list says, and keeps what it listed.
#include "CannedClient.h"
#include "FuzzSupport.h"
#include "folders/WorkspaceMeetings.h"
#include "api/VeltoClient.h"

#include <QDateTime>
#include <array>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::api;

namespace {

constexpr std::array<int, 8> kStatuses = {200, 204, 400, 401, 403, 404, 500, 503};

void answerWith(fuzz::CannedAnswer& answer, FuzzedDataProvider& input) {
    const uint8_t status = input.ConsumeIntegral<uint8_t>();
    answer.status = status < 200 ? 200 : kStatuses[status % kStatuses.size()];
    answer.breakOff = input.ConsumeIntegralInRange<uint8_t>(0, 15) == 0;
    answer.pieces.clear();
    for (int i = input.ConsumeIntegralInRange<int>(0, 3); i > 0; --i)
        answer.pieces.push_back(input.ConsumeIntegralInRange<qsizetype>(1, 4096));
    answer.body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::CannedClient& c = fuzz::cannedClient();
    const bool older = input.ConsumeBool();
    answerWith(c.network.answer, input);
    c.tokens->save({QStringLiteral("access"), QStringLiteral("refresh")});

    // The client's own reading: a page, or a failure.
    std::optional<QDateTime> before;
    if (older) before = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const auto page = fuzz::finish(c.client.workspaceMeetingPage(50, before));
    if (page) {
        VELTO_FUZZ_CHECK(c.network.answer.status == 200 || c.network.answer.status == 204);
        VELTO_FUZZ_CHECK(qint64(c.network.answer.body.size()) <= VeltoClient::answerLimit(QStringLiteral("meetings")));
    }

    // The list the views show, over the same answer: what it lists is that page, or it says it
    // failed (a refused list, 403, may be empty without a failure).
    auto shared = std::shared_ptr<VeltoClient>(&c.client, [](VeltoClient*) {});
    folders::WorkspaceMeetings list(shared, nullptr);
    list.setScope(QStringLiteral("u1"), QStringLiteral("o1"));
    (void)fuzz::finish(list.refresh(true));
    VELTO_FUZZ_CHECK(!list.loading());
    if (older) return 0;  // the list asked for its first page, not the older one decoded above
    if (page) {
        VELTO_FUZZ_CHECK(list.loadFailure().isEmpty());
        VELTO_FUZZ_CHECK(list.count() == int(page->size()));
    } else {
        VELTO_FUZZ_CHECK(list.isEmpty());
        if (c.network.answer.status != 403) VELTO_FUZZ_CHECK(!list.loadFailure().isEmpty());
    }
    return 0;
}
