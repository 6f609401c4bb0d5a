#include "ReaderFixtures.h"
#include "speakers/readers/WebCallReader.h"

#include <gtest/gtest.h>

using namespace velto::speakers;
using namespace velto::speakers::readers;
using namespace velto::speakers::test;
using velto::platform::accessibility::FakeNode;

namespace {
struct Meet : ReaderEnv {
    std::unique_ptr<velto::platform::accessibility::FakeAccessibility> ax = loadFixture("meet-call.json");
    WebCallReader reader{WebCallReader::Surface::meet(), *ax, clock, preferences};
    std::optional<CallSample> look() {
        advance(0.2);
        return reader.read();
    }
    void setTalking(const std::string& tile, const std::string& cls, bool on) {
        auto& classes = ax->find(tile)->classes;
        if (on) {
            classes.push_back(cls);
        } else {
            std::erase(classes, cls);
        }
    }
};
struct Teams : ReaderEnv {
    std::unique_ptr<velto::platform::accessibility::FakeAccessibility> ax = loadFixture("teams-call.json");
    WebCallReader reader{WebCallReader::Surface::teams(), *ax, clock, preferences};
    std::optional<CallSample> look() {
        advance(0.2);
        return reader.read();
    }
};
}  // namespace

TEST(WebCallReader, MeetPageGivesTilesMicrophoneAndTheUsersTile) {
    Meet m;
    const auto s = m.look();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->names, (std::vector<std::string>{"Ann Example", "Bob Stone"}));
    EXPECT_TRUE(s->active.empty());
    EXPECT_FALSE(s->byMarker) << "no marker learned yet";
    EXPECT_EQ(s->micMuted, std::optional<bool>(false));
    EXPECT_EQ(s->localParticipant, "Ann Example");
    EXPECT_EQ(m.reader.callApp(), velto::store::model::CallApp::googleMeet);
}

TEST(WebCallReader, MeetAdoptsARememberedMarkerAfterOneToggle) {
    Meet m;
    m.preferences.setValue("speakers.meet.marker", "speaking");
    m.look();
    m.look();
    m.setTalking("tileA", "speaking", true);
    const auto s = m.look();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->active, (std::set<std::string>{"Ann Example"}));
    EXPECT_TRUE(s->byMarker);
}

TEST(WebCallReader, MeetLearnsAMarkerAfterSixTogglesOnTwoTilesAndStoresIt) {
    Meet m;
    m.look();
    m.look();
    int toggles = 0;
    for (const auto& tile : {"tileA", "tileB", "tileA"}) {
        for (bool on : {true, false}) {
            EXPECT_FALSE(m.preferences.stringValue("speakers.meet.marker")) << "after " << toggles << " toggles";
            m.setTalking(tile, "Oaajhc", on);
            m.look();
            ++toggles;
        }
    }
    EXPECT_EQ(m.preferences.stringValue("speakers.meet.marker"), "Oaajhc");
    m.setTalking("tileB", "Oaajhc", true);
    const auto s = m.look();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->active, (std::set<std::string>{"Bob Stone"}));
}

TEST(WebCallReader, MeetMicrophoneStateOutlivesItsButtonByTwoSeconds) {
    Meet m;
    ASSERT_EQ(m.look()->micMuted, std::optional<bool>(false));
    m.ax->find("mic")->description = "Microphone settings";
    m.advance(1.8);
    EXPECT_EQ(m.look()->micMuted, std::optional<bool>(false)) << "read 2.0 s ago";
    m.advance(0.0);
    EXPECT_EQ(m.look()->micMuted, std::nullopt) << "read 2.2 s ago";
    m.ax->find("mic")->description = "Turn on microphone (ctrl + d)";
    m.advance(1.0);
    EXPECT_EQ(m.look()->micMuted, std::optional<bool>(true)) << "a new button is found";
}

TEST(WebCallReader, MeetFallsBackToTheParticipantsList) {
    Meet m;
    auto stage = m.ax->find("tileA");
    stage->children[0]->classes = {"video"};
    const auto s = m.look();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->localParticipant, "Ann Example");
}

TEST(WebCallReader, MeetDropsAStageLeftWithoutTiles) {
    Meet m;
    ASSERT_TRUE(m.look());
    m.ax->find("grid")->children.clear();
    for (int i = 1; i <= 24; ++i) ASSERT_TRUE(m.look()) << "empty look " << i;
    EXPECT_FALSE(m.look()) << "the 25th empty look drops the stage";
    EXPECT_FALSE(m.reader.hasStage());
}

TEST(WebCallReader, TeamsReadsTilesTheFixedSpeakingClassAndTheUsersName) {
    Teams t;
    auto s = t.look();
    ASSERT_TRUE(s);
    EXPECT_EQ(t.reader.callApp(), velto::store::model::CallApp::teamsApp);
    EXPECT_EQ(s->names, (std::vector<std::string>{"Dana Reyes", "Myself video, Sam Lee, camera on"}));
    EXPECT_EQ(s->localParticipant, "Sam Lee");
    EXPECT_EQ(s->micMuted, std::nullopt);
    EXPECT_TRUE(s->byMarker);
    EXPECT_TRUE(s->active.empty());
    t.ax->find("danaFrame")->classes.push_back("vdi-frame-occlusion");
    s = t.look();
    EXPECT_EQ(s->active, (std::set<std::string>{"Dana Reyes"})) << "classes inside the tile count";
}

TEST(WebCallReader, TeamsKeepsItsStageOnThe24thEmptyLookAndDropsItOnThe25th) {
    Teams t;
    ASSERT_TRUE(t.look());
    t.ax->find("tileDana")->title.reset();
    t.ax->find("tileSelf")->title.reset();
    for (int i = 1; i <= 24; ++i) ASSERT_TRUE(t.look()) << "empty look " << i;
    EXPECT_FALSE(t.look());
    EXPECT_FALSE(t.reader.hasStage());
    t.ax->find("tileDana")->title = "Dana Reyes, Context menu is available";
    EXPECT_TRUE(t.look()) << "the search due since the first one finds the page again";
}

TEST(WebCallReader, TeamsRejectsAPageWhoseLeaveButtonIsLowerCase) {
    Teams t;
    t.ax->find("leave")->title = "leave (Ctrl+Shift+H)";
    EXPECT_FALSE(t.look());
    t.ax->find("leave")->title = "Hang up";
    t.advance(3.0);
    EXPECT_TRUE(t.look());
}

TEST(WebCallReader, LosingTrustDropsThePageAndRegainingItSearchesAtOnce) {
    Teams t;
    ASSERT_TRUE(t.look());
    t.ax->setTrusted(false);
    EXPECT_FALSE(t.look());
    t.ax->setTrusted(true);
    EXPECT_TRUE(t.look());
}
