#pragma once
// A meeting's stored note and its notebook on the fake service (installed by the tests that use
// them): GET "meetings/{id}/note" answers service.state["notes"][id], 404 without one;
// GET "meetings/{id}/notebook" answers service.state["notebooks"][id], 404 without one;
// PUT "meetings/{id}/notebook" {"text", "revision"} keeps service.state["notebooks"][id] =
// {"text", "revision"}. A save whose revision is not the stored one (0 without a notebook)
// answers 409; an accepted one stores the text at revision + 1 and answers it.
// PATCH "meetings/{id}/note/items/{item}" {"completed"} sets the item's "completed_at" (a fixed
// time, or null) and answers the note; 404 for a meeting without a note or an unknown item.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installNoteRoutes(FakeVeltoService& service);
}
