#include "detection/MicrophoneUsers.h"

#include <algorithm>

namespace velto::detection {

const std::vector<CallAppPrefix>& callAppPrefixes() {
    static const std::vector<CallAppPrefix> table{
        {"us.zoom.", MeetingService::zoom},
        {"com.microsoft.teams", MeetingService::teams},
        {"com.tinys" "peck.slackmacgap", MeetingService::slack},
        {"com.cisco.webexmeetingsapp", MeetingService::webex},
        {"Cisco-Systems.Spark", MeetingService::webex},
        {"com.apple.FaceTime", MeetingService::faceTime},
        {"com.hnc.Discord", MeetingService::discord},
        // Linux builds: executables, then Flatpak ids.
        {"zoom", MeetingService::zoom},
        {"teams", MeetingService::teams},  // Teams and teams-for-linux
        {"com.microsoft.Teams", MeetingService::teams},
        {"com.github.IsmaelMartinez.teams_for_linux", MeetingService::teams},
        {"slack", MeetingService::slack},
        {"com.slack.Slack", MeetingService::slack},
        {"CiscoCollabHost", MeetingService::webex},
        {"webex", MeetingService::webex},
        {"Discord", MeetingService::discord},
        {"discord", MeetingService::discord},
        {"com.discordapp.Discord", MeetingService::discord},
    };
    return table;
}

const std::vector<std::string>& browserMicrophonePrefixes() {
    static const std::vector<std::string> prefixes = [] {
        auto list = speakers::readers::BrowserMeetingPages::browserBundleIDs();
        for (const char* id : {"com.google.Chrome", "org.chromium.Chromium", "com.microsoft.Edge", "com.brave.Browser",
                               "com.vivaldi.Vivaldi", "com.opera.Opera", "org.mozilla.firefox"})
            if (std::find(list.begin(), list.end(), id) == list.end()) list.emplace_back(id);
        return list;
    }();
    return prefixes;
}

namespace {
bool known(const std::string& id) {
    for (const auto& row : callAppPrefixes())
        if (id.starts_with(row.prefix)) return true;
    for (const auto& prefix : browserMicrophonePrefixes())
        if (id.starts_with(prefix)) return true;
    return false;
}
}  // namespace

std::string clientIdentifier(const platform::audio::RecordingClient& client) {
    std::string first;
    for (const std::string* id : {&client.portalAppId, &client.applicationId, &client.binary}) {
        if (id->empty()) continue;
        if (known(*id)) return *id;
        if (first.empty()) first = *id;
    }
    return first;
}

std::set<std::string> runningAudioInputIdentifiers(platform::audio::SoundServer& server, int64_t ownPid) {
    std::set<std::string> out;
    try {
        const auto own = std::to_string(ownPid);
        for (const auto& client : server.recordingClients()) {
            if (client.corked || client.processId == own) continue;
            auto id = clientIdentifier(client);
            if (!id.empty()) out.insert(std::move(id));
        }
    } catch (...) {
        return {};
    }
    return out;
}

}  // namespace velto::detection
