#pragma once
// The organisation policy endpoints of the fake service, for the signed-in user:
//   GET "policy"           {"data": state["policy"]}; 403 "forbidden" while state["policy"] is absent or null
//   GET "policy/features"  {"data": state["policy_features"]}; 404 while absent or null
// Both JSON values are stored exactly as the service sends them.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installPolicyRoutes(FakeVeltoService& service);
}
