#include "ui/live/LiveMeetingEnvironment.h"

namespace velto::ui::live {

LiveMeetingEnvironment& LiveMeetingEnvironment::shared() {
    static LiveMeetingEnvironment* environment = new LiveMeetingEnvironment;
    return *environment;
}

LiveMeetingEnvironment* LiveMeetingEnvironment::create(QQmlEngine*, QJSEngine*) {
    auto* environment = &shared();
    QQmlEngine::setObjectOwnership(environment, QQmlEngine::CppOwnership);
    return environment;
}

void LiveMeetingEnvironment::set(MeetingWorkspaceModel* workspace, LiveMeetingPageModel* page) {
    workspace_ = workspace;
    page_ = page;
    emit changed();
}

}  // namespace velto::ui::live
