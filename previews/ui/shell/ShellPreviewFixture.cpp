#include "ui/shell/ShellPreviewFixture.h"

namespace velto::ui::shell {

ShellFixture::ShellFixture(QObject* parent) : QObject(parent) {
    account_.set(QStringLiteral("user-1"), QStringLiteral("org-1"));
    account_.setCapabilities({QStringLiteral("meetings.view"), QStringLiteral("notes.view")});
    ShellController::Models models;
    models.account = &account_;
    models.library = &library_;
    models.asks = &asks_;
    models.folders = &folders_;
    models.workspaceMeetings = &workspace_;
    models.meetingWorkspace = &meetingWorkspace_;
    models.preferences = &preferences_;
    models.capture = &sidebar_.capture;
    controller_ = new ShellController(std::move(models), this);
    sidebar_.attach(controller_);
    sidebar_.grant({QStringLiteral("meetings.view"), QStringLiteral("notes.view")});
}

QString ShellFixture::addMeeting(const QString& title, const QString& remoteId) {
    auto meetings = library_.meetings();
    ShellStoredMeeting meeting{QUuid::createUuid(), remoteId.isEmpty() ? std::nullopt : std::optional(remoteId), title};
    meetings.push_back(meeting);
    library_.setMeetings(std::move(meetings));
    return meeting.id.toString(QUuid::WithoutBraces);
}

void ShellFixture::addFolder(const QString& id, const QString& name) {
    folderNames_.insert(id, name);
    folders_.setFolders(folderNames_);
}

}  // namespace velto::ui::shell
