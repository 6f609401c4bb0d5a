#include "ask/AskSendCheck.h"

#include "core/Strings.h"
#include "diagnostics/Analytics.h"

#include <QPointer>

namespace velto::ask {

namespace {

diagnostics::analytics::AskScope eventScope(const std::optional<QString>& meetingId, const AskSession* session) {
    if (meetingId) return diagnostics::analytics::AskScope::meeting;
    if (session && !session->scope().meetingIds.empty()) return diagnostics::analytics::AskScope::meeting;
    if (session && !session->scope().folderIds.empty()) return diagnostics::analytics::AskScope::folder;
    return diagnostics::analytics::AskScope::all;
}

QCoro::Task<std::optional<QString>> check(QPointer<accounts::AssistSettings> settings, QPointer<AskSession> session,
                                          std::optional<QString> meetingId) {
    const QString unconfirmed = core::strings::text("mac.meeting.policy.could_not_check_before_sending");
    if (!settings) co_return unconfirmed;
    const bool allowed = co_await settings->refreshPolicyIfStale(accounts::AssistSettings::Feature::ask);
    if (!settings) co_return unconfirmed;
    if (allowed) {
        diagnostics::analytics::trackAskSent(eventScope(meetingId, session.data()));
        co_return std::nullopt;
    }
    if (settings->couldNotCheckPolicy()) co_return unconfirmed;
    if (auto blocked = settings->blockedMessage(accounts::AssistSettings::Feature::ask)) co_return blocked;
    co_return core::strings::text("mac.ask.workspace_keeps_local");
}

}  // namespace

QCoro::Task<std::optional<QString>> checkBeforeSending(accounts::AssistSettings& settings, AskSession& session,
                                                       std::optional<QString> meetingId,
                                                       api::AskMeetingContext::Intent) {
    return check(QPointer<accounts::AssistSettings>(&settings), QPointer<AskSession>(&session), std::move(meetingId));
}

AskSession::Prepare sendCheck(accounts::AssistSettings& settings, AskSession& session, std::optional<QString> meetingId,
                              api::AskMeetingContext::Intent) {
    return [settings = QPointer<accounts::AssistSettings>(&settings), session = QPointer<AskSession>(&session),
            meetingId = std::move(meetingId)] { return check(settings, session, meetingId); };
}

}  // namespace velto::ask
