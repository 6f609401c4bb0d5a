#include "store/model/CallApp.h"

namespace velto::store::model {

QString rawText(CallApp app) {
    switch (app) {
        case CallApp::googleMeet: return QStringLiteral("google_meet");
        case CallApp::zoomWeb: return QStringLiteral("zoom_web");
        case CallApp::zoomApp: return QStringLiteral("zoom_app");
        case CallApp::teamsWeb: return QStringLiteral("teams_web");
        case CallApp::teamsApp: return QStringLiteral("teams_app");
        case CallApp::slackWeb: return QStringLiteral("slack_web");
        case CallApp::slackApp: return QStringLiteral("slack_app");
        case CallApp::webexWeb: return QStringLiteral("webex_web");
        case CallApp::webexApp: return QStringLiteral("webex_app");
        case CallApp::faceTime: return QStringLiteral("facetime");
        case CallApp::discordWeb: return QStringLiteral("discord_web");
        case CallApp::discordApp: return QStringLiteral("discord_app");
        case CallApp::other: return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

std::optional<CallApp> callAppFromText(QStringView text) {
    for (CallApp app : allCallApps)
        if (rawText(app) == text) return app;
    return std::nullopt;
}

}  // namespace velto::store::model
