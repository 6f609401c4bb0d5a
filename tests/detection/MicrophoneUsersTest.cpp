#include "detection/MicrophoneUsers.h"
#include "platform/audio/FakeSoundServer.h"

#include <gtest/gtest.h>

using namespace velto::detection;
using velto::platform::audio::FakeSoundServer;
using velto::platform::audio::RecordingClient;

namespace {
RecordingClient client(std::uint32_t index, std::string binary, std::string pid, std::string appId = {},
                       std::string portal = {}, bool corked = false) {
    RecordingClient c;
    c.index = index;
    c.binary = std::move(binary);
    c.processId = std::move(pid);
    c.applicationId = std::move(appId);
    c.portalAppId = std::move(portal);
    c.corked = corked;
    return c;
}
}  // namespace

TEST(MicrophoneUsers, AProgramIsKnownByTheFirstIdentifierTheTablesKnow) {
    struct Case {
        RecordingClient client;
        std::string id;
    };
    const std::vector<Case> cases{
        {client(1, "zoom", "1", "", "us.zoom.Zoom"), "us.zoom.Zoom"},  // Flatpak id first
        {client(2, "zoom", "1"), "zoom"},
        {client(3, "chrome", "1", "", "com.google.Chrome"), "com.google.Chrome"},
        // A desktop id no table knows gives way to a known executable.
        {client(4, "slack", "1", "org.example.Unknown"), "slack"},
        {client(5, "recorder", "1", "org.gnome.SoundRecorder"), "org.gnome.SoundRecorder"},
        {client(6, "recorder", "1"), "recorder"},
        {client(7, "", "1"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(clientIdentifier(c.client), c.id) << c.client.index;
}

TEST(MicrophoneUsers, RunningStreamsOfOtherProcessesOnly) {
    FakeSoundServer server;
    server.setRecordingClients({
        client(1, "zoom", "10"),
        client(2, "paused-app", "11", "", "", true),
        client(3, "", "12"),
        client(4, "velto", "42", "velto"),
        client(5, "pacat", "13"),
        client(6, "pacat", "14"),
    });
    EXPECT_EQ(runningAudioInputIdentifiers(server, 42), (std::set<std::string>{"pacat", "zoom"}));
}

TEST(MicrophoneUsers, CallApplicationTableKeepsItsOrderAndBothWebexIdentifiers) {
    const auto& table = callAppPrefixes();
    ASSERT_GE(table.size(), 7u);
    const std::vector<std::string> first{"us.zoom.",           "com.microsoft.teams", "com.tinys" "peck.slackmacgap",
                                         "com.cisco.webexmeetingsapp", "Cisco-Systems.Spark", "com.apple.FaceTime",
                                         "com.hnc.Discord"};
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(table[i].prefix, first[i]);
    EXPECT_EQ(table[3].service, MeetingService::webex);
    EXPECT_EQ(table[4].service, MeetingService::webex);
    // Every browser executable of the page reader is among the browser prefixes.
    const auto& browsers = browserMicrophonePrefixes();
    for (const auto& id : velto::speakers::readers::BrowserMeetingPages::browserBundleIDs())
        EXPECT_NE(std::find(browsers.begin(), browsers.end(), id), browsers.end()) << id;
    EXPECT_NE(std::find(browsers.begin(), browsers.end(), "com.google.Chrome"), browsers.end());
}
