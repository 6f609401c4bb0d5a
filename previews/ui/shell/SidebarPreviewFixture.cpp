#include "ui/shell/SidebarPreviewFixture.h"

namespace velto::ui::shell {

void SidebarFixture::setRecorder(const QString& state, const QString& kind, bool paused, bool preparing) {
    using State = CaptureRecorder::State;
    const State s = state == QLatin1String("preparing")   ? State::preparing
                    : state == QLatin1String("recording") ? State::recording
                    : state == QLatin1String("finishing") ? State::finishing
                    : state == QLatin1String("failed")    ? State::failed
                                                          : State::idle;
    stage().recorder.set(s, kind == QLatin1String("voiceNote") ? CaptureRecorder::Kind::voiceNote : CaptureRecorder::Kind::meeting,
                        paused, preparing);
}

void SidebarFixture::setStartedSecondsAgo(int seconds) {
    stage().workspace.started = QDateTime::currentDateTimeUtc().addSecs(-seconds);
    sidebar()->capture()->tick();
}

void SidebarFixture::setCollapsed(bool collapsed) {
    if (controller()->sidebarCollapsed() != collapsed) controller()->toggleSidebar();
}

void SidebarFixture::signIn(const QString& first, const QString& last, const QString& organization, const QString& kind) {
    accounts::model::AccountState state;
    state.user.id = QStringLiteral("user-1");
    state.user.firstName = first;
    state.user.lastName = last;
    state.user.email = QStringLiteral("ada@example.com");
    if (!kind.isEmpty())
        state.organization = accounts::model::AccountState::Organization{QStringLiteral("org-1"), organization, kind};
    stage().accounts.setState(state);
}

void SidebarFixture::addOtherAccount(const QString& userId, const QString& email, const QString& workspaceId,
                                     const QString& workspaceName, bool needsSignIn) {
    auto others = stage().accounts.otherAccounts();
    OtherAccount other;
    other.userId = userId;
    other.email = email.isEmpty() ? std::nullopt : std::optional(email);
    other.displayName = userId;
    if (!workspaceId.isEmpty()) other.workspaces.push_back({workspaceId, workspaceName, QStringLiteral("team")});
    other.needsSignIn = needsSignIn;
    others.push_back(std::move(other));
    stage().accounts.setOtherAccounts(std::move(others));
}

}  // namespace velto::ui::shell
