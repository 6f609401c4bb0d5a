#pragma once
// The browser sign-in of the fake service, with PKCE (S256):
//   GET  auth/google/start, auth/apple/start   ?client&code_challenge&code_challenge_method=S256&lang
//   GET  auth/sso/start                        ?email&client&code_challenge&lang
//        each answers 302 to "<scheme>://auth?code=…" for the user signed in at the provider
//        (state["browser_user"], or the e-mail's user for single sign-on), or "?error=<state["browser_error"]>"
//   POST auth/handoff {"code", "code_verifier"}  tokens once per code, only when
//        Base64URL(SHA-256(code_verifier)) is the code's challenge; else 400 "invalid_grant"
//   GET  auth/sso/lookup?email=…               {"sso": the domain is in state["sso_domains"]}
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installServerSignInRoutes(FakeVeltoService& service, const QString& scheme);
}
