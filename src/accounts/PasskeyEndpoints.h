#pragma once
// The passkey endpoints of the service client: the options and verification of a sign-in or
// second-step ceremony (no bearer token; a verification is completed like every sign-in), and the
// account's passkeys (bearer token, refreshed once on 401). Failures are the client's; an undecodable answer is APIError::network
// with the unexpected-response text for the path.
#include "accounts/model/Passkey.h"
#include "api/AccountRecords.h"

#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::accounts {

// POST "auth/passkeys/options"
QCoro::Task<model::Passkey::SignInOptions> passkeySignInOptions(api::VeltoClient& client);
// POST "auth/passkeys/second-step/options" {"pending_authentication_token": …}
QCoro::Task<model::Passkey::SignInOptions> passkeySecondStepOptions(api::VeltoClient& client, QString pendingToken);
// GET "account/passkeys"
QCoro::Task<std::vector<model::Passkey::Summary>> passkeys(api::VeltoClient& client);
// POST "account/passkeys/registration/options"
QCoro::Task<model::Passkey::RegistrationOptions> passkeyRegistrationOptions(api::VeltoClient& client);
// POST "auth/passkeys/verify" {"response": …}, no token; completed by the client's completeSignIn.
QCoro::Task<model::AccountState> verifyPasskeySignIn(api::VeltoClient& client, model::Passkey::Assertion assertion);
// POST "auth/passkeys/second-step/verify" {"pending_authentication_token": …, "response": …}, no token.
QCoro::Task<model::AccountState> verifyPasskeySecondStep(api::VeltoClient& client, QString pendingToken,
                                                  model::Passkey::Assertion assertion);
// POST "account/passkeys/registration/verify" {"response": …, "name": …}
QCoro::Task<model::Passkey::Summary> registerPasskey(api::VeltoClient& client, model::Passkey::Registration registration,
                                              QString name);

}  // namespace velto::accounts
