// What the service answers to the sign-in requests: the password, code and second-step sign-ins,
// sign-up, the sent code, the password reset, the session's refresh and state, and the e-mail
// verification. A status and a body chosen by the fuzzer, in pieces or broken off, go through the
// client's whole receive path. Properties: a sign-in succeeds only on a success status and stores
// tokens; one that asks for a second step stores none; the requests whose answer is not read
// (a code sent, a reset asked, an address verified) succeed only on a success status with an empty
// or JSON answer within the sign-in size limit, never on an HTML page or a huge one.
#include "CannedClient.h"
#include "FuzzSupport.h"
#include "api/VeltoClient.h"

#include <array>
#include <functional>
#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

using namespace velto;
using namespace velto::api;

namespace {

enum class Reads { signIn, unread, other };

struct Call {
    Reads reads;
    std::function<std::exception_ptr(VeltoClient&)> run;
};

template <class T>
std::exception_ptr outcome(QCoro::Task<T>&& task) {
    auto ended = velto::test::settle(std::move(task));
    return ended.error;
}

const std::vector<Call>& calls() {
    static const std::vector<Call> all = {
        {Reads::signIn, [](VeltoClient& c) { return outcome(c.signIn("a@b.c", "pw")); }},
        {Reads::signIn, [](VeltoClient& c) { return outcome(c.verifySignInCode("a@b.c", "123456")); }},
        {Reads::signIn, [](VeltoClient& c) { return outcome(c.verifyTwoStep("pending", "123456")); }},
        {Reads::signIn, [](VeltoClient& c) { return outcome(c.signInWithApple("identity", QStringLiteral("code"), std::nullopt, std::nullopt)); }},
        {Reads::signIn, [](VeltoClient& c) { return outcome(c.signUp("Ana", "Lima", "a@b.c", "pw")); }},
        {Reads::unread, [](VeltoClient& c) { return outcome(c.sendSignInCode("a@b.c")); }},
        {Reads::unread, [](VeltoClient& c) { return outcome(c.requestPasswordReset("a@b.c")); }},
        {Reads::unread, [](VeltoClient& c) { return outcome(c.verifyEmail("123456")); }},
        {Reads::unread, [](VeltoClient& c) { return outcome(c.resendVerificationEmail()); }},
        {Reads::other, [](VeltoClient& c) { return outcome(c.refreshTokens()); }},
        {Reads::other, [](VeltoClient& c) { return outcome(c.accountState()); }},
        {Reads::other, [](VeltoClient& c) { return outcome(c.signOut()); }},
    };
    return all;
}

constexpr std::array<int, 10> kStatuses = {200, 201, 204, 400, 401, 403, 404, 422, 429, 500};

bool twoStep(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TwoStepSignInRequired&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::CannedClient& c = fuzz::cannedClient();
    const auto& all = calls();
    const Call& call = all[input.ConsumeIntegralInRange<size_t>(0, all.size() - 1)];
    const uint8_t status = input.ConsumeIntegral<uint8_t>();
    auto& answer = c.network.answer;
    answer.status = status < 170 ? 200 : kStatuses[status % kStatuses.size()];
    answer.breakOff = input.ConsumeIntegralInRange<uint8_t>(0, 15) == 0;
    answer.pieces.clear();
    for (int i = input.ConsumeIntegralInRange<int>(0, 3); i > 0; --i)
        answer.pieces.push_back(input.ConsumeIntegralInRange<qsizetype>(1, 4096));
    answer.body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    // Signed in for the requests that need a session; signed out for the sign-ins.
    if (call.reads == Reads::signIn) c.tokens->clear();
    else c.tokens->save({QStringLiteral("access"), QStringLiteral("refresh")});

    const std::exception_ptr error = call.run(c.client);
    const bool success = answer.status >= 200 && answer.status <= 299;
    if (!error) VELTO_FUZZ_CHECK(success || call.reads == Reads::other);
    switch (call.reads) {
    case Reads::signIn:
        if (!error) VELTO_FUZZ_CHECK(c.tokens->load().has_value());
        if (twoStep(error)) VELTO_FUZZ_CHECK(!c.tokens->load().has_value());
        break;
    case Reads::unread:
        if (!error) {
            const QByteArray body = answer.body.trimmed();
            VELTO_FUZZ_CHECK(body.isEmpty() || nlohmann::json::accept(body.cbegin(), body.cend()));
            VELTO_FUZZ_CHECK(qint64(answer.body.size()) <= VeltoClient::kSignInAnswerBytes);
        }
        break;
    case Reads::other:
        break;
    }
    return 0;
}
