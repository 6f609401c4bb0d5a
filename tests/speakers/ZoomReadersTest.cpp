#include "ReaderFixtures.h"
#include "speakers/readers/ZoomReaders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velto::speakers;
using namespace velto::speakers::readers;
using namespace velto::speakers::test;
using namespace velto::platform::accessibility;

namespace {

std::shared_ptr<FakeNode> textNode(const std::string& value) {
    auto n = makeNode(Role::staticText);
    n->value = value;
    return n;
}

struct ZoomApp : ReaderEnv {
    FakeAccessibility ax;
    std::shared_ptr<FakeNode> label;
    std::shared_ptr<FakeNode> window;
    ZoomAppReader reader{ax, clock};
    ZoomApp() {
        auto app = ax.addApplication(31, "zoom");
        app->add(makeNode(Role::window, "Zoom Workplace"));
        window = app->add(makeNode(Role::window, "Zoom Meeting"));
        label = window->add(makeNode(Role::group))->add(textNode("Talking: Ann Lee"));
    }
};

}  // namespace

TEST(ZoomAppReader, TalkingLabelRules) {
    struct Case {
        std::string value;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases{
        {"Talking: Ann Lee", "Ann Lee"}, {"Talking:", std::nullopt},        {"Talking: A", std::nullopt},
        {"Talking: Lee, Ann", std::nullopt}, {"Talking:\tBo\t", "Bo"},      {"talking: Ann", std::nullopt},
        {"Talking: " + std::string(61, 'n'), std::nullopt},
    };
    for (const auto& c : cases) {
        ZoomApp z;
        z.label->value = c.value;
        EXPECT_EQ(ZoomAppReader::findTalkingLabel(z.ax.element(z.window)), c.name) << c.value;
    }
    ZoomApp deeper;
    deeper.label->value = "Talking: A";
    deeper.window->add(makeNode(Role::group))->add(makeNode(Role::group))->description = "Talking: Cy Ode";
    EXPECT_EQ(ZoomAppReader::findTalkingLabel(deeper.ax.element(deeper.window)), "Cy Ode") << "the walk goes on";
}

TEST(ZoomAppReader, ReadingsNamesCachingAndLosingTheWindow) {
    ZoomApp z;
    auto s = z.reader.readActiveSpeaker();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->names, (std::vector<std::string>{"Ann Lee"}));
    EXPECT_EQ(s->active, (std::set<std::string>{"Ann Lee"}));
    EXPECT_TRUE(s->byMarker);
    z.label->value = "Talking: Bo Ray";
    z.advance(0.2);
    EXPECT_EQ(z.reader.readActiveSpeaker(), s) << "the same reading until 0.5 s passed";
    z.advance(0.3);
    s = z.reader.readActiveSpeaker();
    EXPECT_EQ(s->names, (std::vector<std::string>{"Ann Lee", "Bo Ray"}));
    z.label->value = "Talking: Ann Lee";
    z.advance(0.5);
    EXPECT_EQ(z.reader.readActiveSpeaker()->names.size(), 2u);
    z.label->value = "Everyone";
    z.advance(0.5);
    s = z.reader.readActiveSpeaker();
    EXPECT_TRUE(s->active.empty());
    EXPECT_FALSE(s->byMarker);

    z.window->unreadable = true;
    z.advance(0.5);
    EXPECT_FALSE(z.reader.readActiveSpeaker());
    z.window->unreadable = false;
    z.advance(0.2);
    EXPECT_FALSE(z.reader.readActiveSpeaker()) << "the last search was under 3 s ago";
    z.advance(1.8);
    EXPECT_TRUE(z.reader.readActiveSpeaker());
    z.ax.setTrusted(false);
    EXPECT_FALSE(z.reader.readActiveSpeaker());
}

namespace {
struct ZoomWeb : ReaderEnv {
    FakeAccessibility ax;
    std::shared_ptr<FakeNode> page;
    std::shared_ptr<FakeNode> tileA;
    std::shared_ptr<FakeNode> tileB;
    std::shared_ptr<FakeNode> mic;
    ZoomWebReader reader{ax, clock, preferences};

    static std::shared_ptr<FakeNode> tile(const std::string& name, const std::string& frameClass) {
        auto t = makeNode(Role::group);
        t->classes = {frameClass};
        auto footer = t->add(makeNode(Role::group));
        footer->classes = {"video-avatar__avatar-footer"};
        footer->add(textNode(name));
        return t;
    }
    ZoomWeb() {
        auto window = ax.addApplication(9, "chromium")->add(makeNode(Role::window, "Zoom"));
        page = window->add(makeNode(Role::webArea));
        page->url = "https://us02web.zoom.us/wc/81234567/start";
        auto gallery = page->add(makeNode(Role::group));
        tileA = gallery->add(tile("Ann Lee", "gallery__video-frame"));
        tileB = gallery->add(tile("Bo Ray", "gallery__video-frame"));
        auto loose = gallery->add(makeNode(Role::group));
        loose->classes = {"video-avatar__avatar-name--x"};
        loose->add(textNode("Cy Ode"));
        mic = page->add(makeNode(Role::button));
        mic->title = "Mute my microphone";
        auto profile = page->add(makeNode(Role::button));
        profile->title = "Ann Lee, profile options";
    }
    std::optional<CallSample> look() {
        advance(0.2);
        return reader.readWebSpeakers();
    }
};
}  // namespace

TEST(ZoomWebReader, TilesActiveFrameMicrophoneAndProfile) {
    ZoomWeb z;
    auto s = z.look();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->names, (std::vector<std::string>{"Ann Lee", "Bo Ray", "Cy Ode"}));
    EXPECT_FALSE(s->byMarker);
    EXPECT_EQ(s->micMuted, std::optional<bool>(false));
    EXPECT_EQ(s->localParticipant, "Ann Lee");
    EXPECT_EQ(z.ax.manualAccessibilityRequests(), (std::vector<int64_t>{9}));

    z.tileA->classes.push_back("speaker-active-container__video-frame");
    s = z.look();
    EXPECT_EQ(s->active, (std::set<std::string>{"Ann Lee"}));
    EXPECT_TRUE(s->byMarker);
    z.tileB->classes.push_back("speaker-active-container__video-frame");
    s = z.look();
    EXPECT_TRUE(s->active.empty());
    EXPECT_TRUE(s->byMarker);

    // Names refresh at most once a second.
    z.tileB->children[0]->children[0]->value = "Bo Ray Jr";
    s = z.look();
    EXPECT_EQ(s->names[1], "Bo Ray");
    z.advance(1.0);
    s = z.look();
    EXPECT_EQ(s->names[1], "Bo Ray Jr");

    z.mic->title = "Audio settings";
    z.advance(1.8);
    EXPECT_EQ(z.look()->micMuted, std::optional<bool>(false)) << "read 2.0 s ago";
    EXPECT_EQ(z.look()->micMuted, std::nullopt) << "read 2.2 s ago";
}

TEST(ZoomWebReader, SameNamedTilesMergeAndNamelessTilesAreDropped) {
    ZoomWeb z;
    z.tileB->children[0]->children[0]->value = "Ann Lee";
    z.tileB->classes.push_back("extra");
    auto nameless = makeNode(Role::group);
    nameless->classes = {"video-avatar__avatar"};
    z.tileA->children.push_back(makeNode(Role::group));
    z.page->children[0]->add(nameless);
    const auto s = z.look();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->names, (std::vector<std::string>{"Ann Lee", "Cy Ode"}));
}

TEST(ZoomWebReader, WritesANewlyLearnedMarkerOnce) {
    ZoomWeb z;
    int writes = 0;
    QObject::connect(&z.preferences, &velto::core::Preferences::changed, [&](const QString& key) {
        if (key == QLatin1String(ZoomWebReader::kMarkerKey)) ++writes;
    });
    z.look();
    z.look();
    auto toggle = [&](const std::shared_ptr<FakeNode>& tile, bool on) {
        auto& classes = tile->children[0]->classes;
        if (on) {
            classes.push_back("is-speaking");
        } else {
            std::erase(classes, std::string("is-speaking"));
        }
        return z.look();
    };
    std::optional<CallSample> s;
    for (auto tile : {z.tileA, z.tileB, z.tileA, z.tileB}) {
        toggle(tile, true);
        s = toggle(tile, false);
    }
    EXPECT_EQ(z.preferences.stringValue(ZoomWebReader::kMarkerKey), "is-speaking");
    EXPECT_EQ(writes, 1);
    s = toggle(z.tileB, true);
    EXPECT_EQ(s->active, (std::set<std::string>{"Bo Ray"}));
    EXPECT_TRUE(s->byMarker);

    // A new reader on a new page remembers the class and adopts it after one toggle.
    ZoomWeb next;
    next.preferences.setValue(ZoomWebReader::kMarkerKey, "is-speaking");
    ZoomWebReader reader(next.ax, next.clock, next.preferences);
    next.advance(0.2);
    reader.readWebSpeakers();
    next.advance(0.2);
    reader.readWebSpeakers();
    next.tileA->children[0]->classes.push_back("is-speaking");
    next.advance(0.2);
    EXPECT_EQ(reader.readWebSpeakers()->active, (std::set<std::string>{"Ann Lee"}));
}
