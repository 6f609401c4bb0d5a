#pragma once
// The organisation's policy before a question goes out: a session's preparation step that lets the
// question go only when the policy for Ask is current (fetched again when older than its limit)
// and gives no refusal. A refusal is the policy's own message, or the could-not-check text when
// the policy could not be confirmed.
#include "accounts/AssistSettings.h"
#include "ask/AskSession.h"

namespace velto::ask {

[[nodiscard]] AskSession::Prepare askPolicyGate(accounts::AssistSettings& settings);

}  // namespace velto::ask
