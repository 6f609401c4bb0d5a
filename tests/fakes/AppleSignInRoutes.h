#pragma once
// Sign in with Apple on the fake service:
//   POST auth/apple {"identity_token", "authorization_code"?, "full_name"?: {"first"?, "last"?}}
//        the user of a known identity token (state["apple_identities"][token] = user id) signs in as
//        with a password (tokens, or the second step); a name, when sent, fills a user's empty names.
//        An unknown token answers 401 "invalid_identity_token"; a body without a string token, or
//        with a "full_name" that is not an object of strings, answers 400 "invalid_request".
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installAppleSignInRoutes(FakeVeltoService& service);
}
