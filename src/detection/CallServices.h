#pragma once
// The small values that name a call and read its controls: the service of a call and its display
// name, the call application a meeting ran in, whether a call page's buttons show the user has
// joined, and the steady mute state behind a call's microphone label.
//
// The service enumeration itself is the browser-page reader's (speakers/readers), the label
// readers of call pages live beside it (CallMicLabel), the call application's text form is the
// store's (store/model/CallApp.h), and the mute debounce is the microphone gate's (audio/MicGate.h).

#include "audio/MicGate.h"
#include "speakers/readers/AxToolkit.h"
#include "speakers/readers/BrowserMeetingPages.h"
#include "store/model/CallApp.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string>

namespace velto::detection {

using speakers::readers::MeetingService;

inline constexpr std::array allMeetingServices{
    MeetingService::googleMeet, MeetingService::zoom,     MeetingService::teams,   MeetingService::slack,
    MeetingService::webex,      MeetingService::faceTime, MeetingService::discord,
};

// The service's display name, also its text form: "Google Meet", "Zoom", "Microsoft Teams",
// "Slack", "Webex", "FaceTime", "Discord".
QString displayName(MeetingService service);
// Exactly one of the seven display names; none for any other text ("Teams" included).
std::optional<MeetingService> meetingServiceFromText(QStringView text);

// The call application of a call of `service`, held in a web page or in the desktop application.
store::model::CallApp callAppForService(MeetingService service, bool webPage);

namespace CallJoin {
// A call-control button by its label: true for a leave button ("leave call…"), false for a
// microphone button ("turn on microphone…", "turn off microphone…"), none otherwise. Letter case
// does not matter.
std::optional<bool> classifyButton(const std::optional<std::string>& label);
// The page's button outcome when there is one, else whether a browser holds the microphone.
bool hasJoined(std::optional<bool> buttonOutcome, bool browserHoldsMicrophone);
}  // namespace CallJoin

// Mute state of Google Meet and Zoom web microphone buttons.
namespace CallMicLabel = speakers::readers::CallMicLabel;

using audio::MicMuteDebounce;
// How long a raw mute must last, without a break, before it counts.
inline constexpr double muteHoldSeconds = 1.0;
// Feeds one raw mute state at `now` (seconds): a mute counts once it has lasted muteHoldSeconds;
// the first state that is not muted ends it at once.
void update(MicMuteDebounce& debounce, bool muted, double now);

}  // namespace velto::detection
