#include "ask/AskPolicyGate.h"

#include "core/Strings.h"

#include <QPointer>

namespace velto::ask {

namespace {
QCoro::Task<std::optional<QString>> checkPolicy(QPointer<accounts::AssistSettings> settings) {
    const QString unconfirmed = core::strings::text("mac.meeting.policy.could_not_check_before_sending");
    if (!settings) co_return unconfirmed;
    const bool confirmed = co_await settings->refreshPolicyIfStale(accounts::AssistSettings::Feature::ask);
    if (!settings) co_return unconfirmed;
    if (auto blocked = settings->blockedMessage(accounts::AssistSettings::Feature::ask)) co_return blocked;
    if (!confirmed) co_return unconfirmed;
    co_return std::nullopt;
}
}  // namespace

AskSession::Prepare askPolicyGate(accounts::AssistSettings& settings) {
    return [settings = QPointer<accounts::AssistSettings>(&settings)] { return checkPolicy(settings); };
}

}  // namespace velto::ask
