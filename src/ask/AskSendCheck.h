#pragma once
// The check every Ask surface hands to AskSession::send, run once the session is asking and before
// anything goes to the service: the organisation's policy for Ask, confirmed (fetched again when
// stale). When the question may go it records "ask_sent" and gives nothing; otherwise the refusal
// the session shows as its failure: the could-not-check text when the last fetch failed, else the
// policy's own message, else the workspace-keeps-local text.
//
// The event's scope is "meeting" when a meeting id is given or the session's scope names meetings,
// else "folder" when it names folders, else "all". The intent of the question does not change the
// check; it is taken so that every surface calls it alike.
#include "accounts/AssistSettings.h"
#include "api/AskRecords.h"
#include "ask/AskSession.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ask {

// Main thread. Either object may be gone by the time the policy answers: a missing settings object
// refuses with the could-not-check text; a missing session counts as a scope of all meetings.
QCoro::Task<std::optional<QString>> checkBeforeSending(
    accounts::AssistSettings& settings, AskSession& session, std::optional<QString> meetingId,
    api::AskMeetingContext::Intent intent = api::AskMeetingContext::Intent::automatic);

// The same check as AskSession::send's preparation step (holds both objects weakly).
[[nodiscard]] AskSession::Prepare sendCheck(
    accounts::AssistSettings& settings, AskSession& session, std::optional<QString> meetingId,
    api::AskMeetingContext::Intent intent = api::AskMeetingContext::Intent::automatic);

}  // namespace velto::ask
