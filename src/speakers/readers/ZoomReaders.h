#pragma once
// Readers of Zoom calls: the web client in a browser (tiles, the active-speaker frame or a learned
// speaking marker, the microphone button, the user's profile name) and the desktop application
// (its "Talking:" label). Used only on the active-speaker queue.

#include "core/Clock.h"
#include "core/Preferences.h"
#include "platform/accessibility/Accessibility.h"
#include "speakers/readers/AxToolkit.h"
#include "speakers/readers/BrowserMeetingPages.h"
#include "speakers/readers/CallSample.h"
#include "speakers/readers/SpeakingMarker.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velto::speakers::readers {

class ZoomWebReader {
public:
    static constexpr const char* kMarkerKey = "speakers.zoom_web.marker";

    ZoomWebReader(platform::accessibility::Accessibility& accessibility, core::Clock& clock = core::Clock::system(),
                  core::Preferences& preferences = core::Preferences::shared());

    // One reading; none when no Zoom meeting page is open.
    std::optional<CallSample> readWebSpeakers();

private:
    struct Tile {
        std::string name;
        std::set<std::string> classes;
    };
    // The page is read in one go, then walked as a tree of indices into that list.
    struct Page {
        std::vector<platform::accessibility::TreeNode> nodes;
        std::vector<std::vector<size_t>> children;
    };
    void collectTiles(const Page& page, size_t node, int depth, std::vector<Tile>& tiles);
    void collectTileClasses(const Page& page, size_t node, int depth, std::set<std::string>& classes,
                            std::optional<std::string>& name);
    static std::optional<std::string> staticTextName(const Page& page, size_t node);
    static bool isVideoTile(const std::vector<std::string>& classes);
    // The searches run over the page as read in this look (none when it could not be read).
    std::optional<bool> micState(const platform::accessibility::Element& page, const FlatTree* tree);
    std::optional<std::string> findSelfName(const FlatTree* tree, const std::set<std::string>& current);
    static std::optional<std::string> profileName(const platform::accessibility::TreeNode& node);
    static std::optional<bool> buttonState(const platform::accessibility::Element& button);
    ReaderTime now() const { return clock_.monotonic(); }

    platform::accessibility::Accessibility& accessibility_;
    core::Clock& clock_;
    core::Preferences& preferences_;
    std::optional<platform::accessibility::Element> page_;
    std::unique_ptr<platform::accessibility::LiveTree> pageTree_;  // the page's subtree, kept between looks
    ReaderTime nextSearch_ = kDistantPast;
    std::optional<platform::accessibility::Element> micButton_;
    ReaderTime nextMicSearch_ = kDistantPast;
    struct MicReading {
        bool muted;
        ReaderTime at;
    };
    std::optional<MicReading> lastMic_;
    std::vector<std::string> names_;
    ReaderTime nextNames_ = kDistantPast;
    SpeakingMarker marker_;
    std::set<std::string> previousTiles_;
    std::optional<std::string> selfName_;
    ReaderTime nextSelfSearch_ = kDistantPast;
    BrowserMeetingPages pages_;
    int64_t counter_ = 0;  // elements visited in this look's tile walk
    std::vector<size_t>* tileNodes_ = nullptr;  // when set, the tile walk lists the nodes whose classes it took
};

class ZoomAppReader {
public:
    // The Zoom desktop client's executable name.
    static constexpr const char* kAppPrefix = "zoom";

    explicit ZoomAppReader(platform::accessibility::Accessibility& accessibility, core::Clock& clock = core::Clock::system());

    // One reading; none when no meeting window is open.
    std::optional<CallSample> readActiveSpeaker();
    std::optional<platform::accessibility::Element> findMeetingWindow();
    static std::optional<std::string> findTalkingLabel(const platform::accessibility::Element& window);
    // The same search over a window already read.
    static std::optional<std::string> findTalkingLabel(const FlatTree& window);

    // The most elements of a meeting window kept between readings.
    static constexpr size_t kMaxWindowNodes = 10000;

private:
    ReaderTime now() const { return clock_.monotonic(); }

    platform::accessibility::Accessibility& accessibility_;
    core::Clock& clock_;
    std::optional<platform::accessibility::Element> window_;
    std::unique_ptr<platform::accessibility::LiveTree> windowTree_;  // the window's subtree, kept between readings
    ReaderTime nextSearch_ = kDistantPast;
    ReaderTime nextRead_ = kDistantPast;
    std::optional<CallSample> last_;
    std::vector<std::string> names_;
};

}  // namespace velto::speakers::readers
