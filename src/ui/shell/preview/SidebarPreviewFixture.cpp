#include "ui/shell/preview/SidebarPreviewFixture.h"

#include "ui/QmlFixtures.h"

namespace velto::ui::shell {

SidebarFixture::SidebarFixture(QObject* parent) : QObject(parent) {
    account_.set(QStringLiteral("user-1"), QStringLiteral("org-1"));
    ShellController::Models models;
    models.account = &account_;
    models.library = &library_;
    models.asks = &asks_;
    models.folders = &folders_;
    models.workspaceMeetings = &meetings_;
    models.meetingWorkspace = &meetingWorkspace_;
    models.capture = &stage_.capture;
    models.preferences = &preferences_;
    controller_ = new ShellController(std::move(models), this);
    stage_.attach(controller_);
}

void SidebarFixture::setRecorder(const QString& state, const QString& kind, bool paused, bool preparing) {
    using State = CaptureRecorder::State;
    const State s = state == QLatin1String("preparing")   ? State::preparing
                    : state == QLatin1String("recording") ? State::recording
                    : state == QLatin1String("finishing") ? State::finishing
                    : state == QLatin1String("failed")    ? State::failed
                                                          : State::idle;
    stage_.recorder.set(s, kind == QLatin1String("voiceNote") ? CaptureRecorder::Kind::voiceNote : CaptureRecorder::Kind::meeting,
                        paused, preparing);
}

void SidebarFixture::setStartedSecondsAgo(int seconds) {
    stage_.workspace.started = QDateTime::currentDateTimeUtc().addSecs(-seconds);
    sidebar()->capture()->tick();
}

void SidebarFixture::setCollapsed(bool collapsed) {
    if (controller_->sidebarCollapsed() != collapsed) controller_->toggleSidebar();
}

void SidebarFixture::signIn(const QString& first, const QString& last, const QString& organization, const QString& kind) {
    accounts::AccountState state;
    state.user.id = QStringLiteral("user-1");
    state.user.firstName = first;
    state.user.lastName = last;
    state.user.email = QStringLiteral("ada@example.com");
    if (!kind.isEmpty())
        state.organization = accounts::AccountState::Organization{QStringLiteral("org-1"), organization, kind};
    stage_.accounts.setState(state);
}

void SidebarFixture::setLoadableWorkspaces(const QStringList& names) {
    stage_.accounts.loadable.clear();
    int n = 0;
    for (const QString& name : names)
        stage_.accounts.loadable.push_back({QStringLiteral("org-%1").arg(++n), name, QStringLiteral("team")});
}

void SidebarFixture::addOtherAccount(const QString& userId, const QString& email, const QString& workspaceId,
                                     const QString& workspaceName, bool needsSignIn) {
    auto others = stage_.accounts.otherAccounts();
    OtherAccount other;
    other.userId = userId;
    other.email = email.isEmpty() ? std::nullopt : std::optional(email);
    other.displayName = userId;
    if (!workspaceId.isEmpty()) other.workspaces.push_back({workspaceId, workspaceName, QStringLiteral("team")});
    other.needsSignIn = needsSignIn;
    others.push_back(std::move(other));
    stage_.accounts.setOtherAccounts(std::move(others));
}

QStringList SidebarFixture::switches() const {
    QStringList list;
    for (const auto& s : stage_.accounts.switches) list << s;
    return list;
}

QStringList SidebarFixture::addedAccounts() const {
    QStringList list;
    for (const auto& s : stage_.accounts.added) list << s;
    return list;
}

}  // namespace velto::ui::shell

VELTO_QML_FIXTURES(sidebarFixtures) {
    qmlRegisterType<velto::ui::shell::SidebarFixture>("Velto.Shell", 1, 0, "SidebarFixture");
}
