#include "detection/CallServices.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::detection;

TEST(CallServices, ServiceDisplayNamesAreTheirTextForm) {
    const std::vector<std::pair<MeetingService, QString>> names{
        {MeetingService::googleMeet, "Google Meet"}, {MeetingService::zoom, "Zoom"},
        {MeetingService::teams, "Microsoft Teams"},  {MeetingService::slack, "Slack"},
        {MeetingService::webex, "Webex"},            {MeetingService::faceTime, "FaceTime"},
        {MeetingService::discord, "Discord"},
    };
    ASSERT_EQ(names.size(), allMeetingServices.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(allMeetingServices[i], names[i].first);
        EXPECT_EQ(displayName(names[i].first), names[i].second);
        EXPECT_EQ(meetingServiceFromText(names[i].second), names[i].first);
    }
    for (const char* text : {"Teams", "zoom", "Google meet", "", "FaceTime "})
        EXPECT_EQ(meetingServiceFromText(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(CallServices, CallAppOfAServiceInAPageOrTheApplication) {
    const std::vector<std::tuple<MeetingService, CallApp, CallApp>> table{
        {MeetingService::googleMeet, CallApp::googleMeet, CallApp::googleMeet},
        {MeetingService::zoom, CallApp::zoomWeb, CallApp::zoomApp},
        {MeetingService::teams, CallApp::teamsWeb, CallApp::teamsApp},
        {MeetingService::slack, CallApp::slackWeb, CallApp::slackApp},
        {MeetingService::webex, CallApp::webexWeb, CallApp::webexApp},
        {MeetingService::faceTime, CallApp::faceTime, CallApp::faceTime},
        {MeetingService::discord, CallApp::discordWeb, CallApp::discordApp},
    };
    for (const auto& [service, web, app] : table) {
        EXPECT_EQ(callAppForService(service, true), web) << displayName(service).toStdString();
        EXPECT_EQ(callAppForService(service, false), app) << displayName(service).toStdString();
    }
    // The stored text form (store/model) is what the detector's followed call is written as.
    EXPECT_EQ(callAppFromText(u"facetime"), CallApp::faceTime);
    EXPECT_EQ(callAppFromText(u"FaceTime"), std::nullopt);
    EXPECT_EQ(rawText(CallApp::googleMeet), "google_meet");
}

TEST(CallServices, ButtonLabelsTellLeaveFromMicrophoneInAnyCase) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<bool>>> cases{
        {"Leave call", true},
        {"LEAVE CALL now", true},
        {"leave Call", true},
        {"Turn on microphone (ctrl + d)", false},
        {"TURN OFF MICROPHONE", false},
        {"turn Off Microphone", false},
        {"Leave", std::nullopt},
        {"Microphone", std::nullopt},
        {" leave call", std::nullopt},  // a prefix test: nothing before it
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [label, outcome] : cases) EXPECT_EQ(CallJoin::classifyButton(label), outcome) << label.value_or("<none>");
}

TEST(CallServices, JoinedFollowsTheButtonsElseTheBrowserMicrophone) {
    EXPECT_FALSE(CallJoin::hasJoined(false, true));  // waiting room: microphone button only
    EXPECT_TRUE(CallJoin::hasJoined(true, false));   // leave button without a browser on the microphone
    EXPECT_TRUE(CallJoin::hasJoined(std::nullopt, true));
    EXPECT_FALSE(CallJoin::hasJoined(std::nullopt, false));
}

TEST(CallServices, MicrophoneLabelsOfCallPages) {
    EXPECT_EQ(CallMicLabel::meetMuted(std::string("TURN ON MICROPHONE")), std::optional<bool>(true));
    EXPECT_EQ(CallMicLabel::meetMuted(std::string("Turn off microphone")), std::optional<bool>(false));
    EXPECT_EQ(CallMicLabel::meetMuted(std::nullopt), std::nullopt);
    EXPECT_EQ(CallMicLabel::zoomWebMuted(std::string("Unmute My Microphone")), std::optional<bool>(true));
    EXPECT_EQ(CallMicLabel::zoomWebMuted(std::string("mute my microphone")), std::optional<bool>(false));
    EXPECT_EQ(CallMicLabel::zoomWebMuted(std::string("Mute")), std::nullopt);
}

TEST(CallServices, MuteCountsAfterLastingOneSecondAndEndsAtOnce) {
    MicMuteDebounce debounce;
    EXPECT_FALSE(debounce.isMuted);
    EXPECT_FALSE(debounce.mutedSince);
    struct Step {
        bool raw;
        double t;
        bool muted;
        std::optional<double> since;
    };
    const std::vector<Step> steps{
        {true, 10.0, false, 10.0}, {true, 10.5, false, 10.0}, {true, 11.0, true, 10.0},
        {false, 11.2, false, std::nullopt}, {true, 11.3, false, 11.3}, {true, 12.29, false, 11.3},
        {true, 12.3, true, 11.3},
    };
    for (const auto& s : steps) {
        update(debounce, s.raw, s.t);
        EXPECT_EQ(debounce.isMuted, s.muted) << "at " << s.t;
        EXPECT_EQ(debounce.mutedSince, s.since) << "at " << s.t;
    }
}
