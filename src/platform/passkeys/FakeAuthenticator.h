#pragma once
// An authenticator for tests: records every request and answers with the given credential, the
// user's cancel, or a failure.
#include "platform/passkeys/Authenticator.h"

#include <stdexcept>
#include <vector>

namespace velto::platform::passkeys {

class FakeAuthenticator final : public Authenticator {
public:
    enum class Answer { credential, cancel, fail };
    Answer answer = Answer::credential;
    Credential credential = AssertionCredential{};
    std::vector<CredentialRequest> requests;

    QCoro::Task<Credential> perform(CredentialRequest request) override {
        requests.push_back(request);
        if (answer == Answer::cancel) throw AuthenticatorCancelled();
        if (answer == Answer::fail) throw std::runtime_error("the authenticator failed");
        Credential copy = credential;
        co_return copy;
    }
    [[nodiscard]] bool isAvailable() const override { return true; }
};

}  // namespace velto::platform::passkeys
