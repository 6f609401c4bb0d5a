#pragma once
// The organisation policy endpoints of the fake service, for the signed-in user:
//   GET "policy"           the first of: state["policy_by_user"][user id], state["policy_by_organization"]
//                          [the user's current organisation id], state["policy"]; as {"data": …}.
//                          403 "forbidden" when none of them is there (or it is null)
//   GET "policy/features"  the "features" of the user's organisation's policy when
//                          state["policy_by_organization"] has one, else state["policy_features"];
//                          404 while that is absent or null
// Every JSON value is stored exactly as the service sends it.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installPolicyRoutes(FakeVeltoService& service);
}
