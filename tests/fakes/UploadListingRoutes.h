#pragma once
// The development service lists what the application uploads: each meeting a user creates
// (POST "meetings") is added, newest first, to state["workspace_meetings"] as the workspace's
// meetings route, search and meeting routes answer it: the creator's own with every action of
// its owner, untitled until it has a title, no note and no segments yet. What the create answers
// is unchanged.
#include "fakes/FakeVeltoService.h"

namespace velto::fakes {
void installUploadListing(FakeVeltoService& service);
}
