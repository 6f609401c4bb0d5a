#pragma once
// The glossary endpoint of the fake service: GET "knowledge/terms" answers the signed-in user's
// terms from state["glossary_terms"][<user id>] (an array of {"term", "aliases"}), an empty list
// when the user has none.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installGlossaryRoutes(FakeVeltoService& service);
}
