#include "ask/views/MeetingAskPaneTypes.h"

#include "ask/views/AskEnvironment.h"

namespace velto::ask::views {

EnvironmentMeetingAskPane::EnvironmentMeetingAskPane(QObject* parent) : MeetingAskPaneModel(parent) {
    connect(&AskEnvironment::shared(), &AskEnvironment::changed, this, &EnvironmentMeetingAskPane::follow);
    follow();
}

void EnvironmentMeetingAskPane::follow() {
    const AskEnvironment& env = AskEnvironment::shared();
    setAssist(env.assist());
    setAccount(env.account());
    setClient(env.client());
    setStore(env.dockStore());
    if (auto* meeting = env.paneMeeting()) setMeeting(meeting);
    else setRecorder(env.recorder());
}

}  // namespace velto::ask::views
