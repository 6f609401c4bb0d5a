#include "detection/CallServices.h"

namespace velto::detection {

using store::model::CallApp;

QString displayName(MeetingService service) {
    switch (service) {
    case MeetingService::googleMeet: return QStringLiteral("Google Meet");
    case MeetingService::zoom: return QStringLiteral("Zoom");
    case MeetingService::teams: return QStringLiteral("Microsoft Teams");
    case MeetingService::slack: return QStringLiteral("Slack");
    case MeetingService::webex: return QStringLiteral("Webex");
    case MeetingService::faceTime: return QStringLiteral("FaceTime");
    case MeetingService::discord: return QStringLiteral("Discord");
    }
    return {};
}

std::optional<MeetingService> meetingServiceFromText(QStringView text) {
    for (auto service : allMeetingServices)
        if (displayName(service) == text) return service;
    return std::nullopt;
}

CallApp callAppForService(MeetingService service, bool webPage) {
    switch (service) {
    case MeetingService::googleMeet: return CallApp::googleMeet;
    case MeetingService::zoom: return webPage ? CallApp::zoomWeb : CallApp::zoomApp;
    case MeetingService::teams: return webPage ? CallApp::teamsWeb : CallApp::teamsApp;
    case MeetingService::slack: return webPage ? CallApp::slackWeb : CallApp::slackApp;
    case MeetingService::webex: return webPage ? CallApp::webexWeb : CallApp::webexApp;
    case MeetingService::faceTime: return CallApp::faceTime;
    case MeetingService::discord: return webPage ? CallApp::discordWeb : CallApp::discordApp;
    }
    return CallApp::other;
}

namespace CallJoin {

std::optional<bool> classifyButton(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    const auto lower = QString::fromStdString(*label).toLower().toStdString();
    if (speakers::readers::startsWith(lower, "leave call")) return true;
    if (speakers::readers::startsWith(lower, "turn on microphone") || speakers::readers::startsWith(lower, "turn off microphone"))
        return false;
    return std::nullopt;
}

bool hasJoined(std::optional<bool> buttonOutcome, bool browserHoldsMicrophone) {
    return buttonOutcome.value_or(browserHoldsMicrophone);
}

}  // namespace CallJoin

void update(MicMuteDebounce& debounce, bool muted, double now) {
    // The gate's step, without the gate's running total of muted time.
    std::optional<double> countedSince = debounce.isMuted ? debounce.mutedSince : std::nullopt;
    double total = 0;
    audio::advanceMuteDebounce(debounce, countedSince, total, muted, now);
}

}  // namespace velto::detection
