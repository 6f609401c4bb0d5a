#pragma once
// The call application a meeting was held in, with the text form stored and sent to the service.

#include <QString>
#include <array>
#include <optional>

namespace velto::store::model {

enum class CallApp {
    googleMeet,
    zoomWeb,
    zoomApp,
    teamsWeb,
    teamsApp,
    slackWeb,
    slackApp,
    webexWeb,
    webexApp,
    faceTime,
    discordWeb,
    discordApp,
    other,
};

inline constexpr std::array allCallApps{
    CallApp::googleMeet, CallApp::zoomWeb,  CallApp::zoomApp,  CallApp::teamsWeb,   CallApp::teamsApp,
    CallApp::slackWeb,   CallApp::slackApp, CallApp::webexWeb, CallApp::webexApp,   CallApp::faceTime,
    CallApp::discordWeb, CallApp::discordApp, CallApp::other,
};

// "google_meet", "zoom_web", … "other".
QString rawText(CallApp app);
// The case whose text is equal; none for any other text.
std::optional<CallApp> callAppFromText(QStringView text);

}  // namespace velto::store::model
