#pragma once
// The passkey endpoints of the fake service (relying party "velto.test"):
//   POST auth/passkeys/options                     {"challenge", "rpId"}
//   POST auth/passkeys/second-step/options         the same, for a body with "pending_authentication_token"
//   POST auth/passkeys/verify                      tokens for a credential whose client data names an issued
//                                                  challenge and whose user handle names a user
//   POST auth/passkeys/second-step/verify          the same, with "pending_authentication_token"
//   GET  account/passkeys                          state["passkeys"][<user>] (a list of summaries)
//   POST account/passkeys/registration/options     {"challenge", "rp": {"id", "name"}, "user": {…}}
//   POST account/passkeys/registration/verify      checks the WebAuthn credential shape, lists the passkey
// Challenges are issued once each and remembered in state["passkey_challenges"]. A seeded passkey's
// "last_used_minutes_ago" becomes its "last_used_at" when the routes are installed.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installPasskeyRoutes(FakeVeltoService& service);
}
