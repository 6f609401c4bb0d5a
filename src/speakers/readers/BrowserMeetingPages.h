#pragma once
// The meeting pages open in the user's web browsers, found through the accessibility tree, with the
// element searches the call-window readers and the meeting detector share.

#include "platform/accessibility/Accessibility.h"
#include "speakers/readers/AxToolkit.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velto::speakers::readers {

// The call services whose pages are told apart by their addresses.
enum class MeetingService { googleMeet, zoom, teams, slack, webex, faceTime, discord };

struct MeetingPage {
    MeetingService service;
    platform::accessibility::Element page;  // the browser window's web area
};

class BrowserMeetingPages {
public:
    explicit BrowserMeetingPages(platform::accessibility::Accessibility& accessibility);

    // The meeting pages of every running browser, in the order of the applications and their
    // windows; empty (and `enabled` forgotten) when accessibility is not available.
    std::vector<MeetingPage> meetingPages();

    // The service of a meeting address; none for anything else.
    static std::optional<MeetingService> classifyMeetingURL(const std::optional<std::string>& url);
    static std::optional<platform::accessibility::Element> findWebArea(int levels, const platform::accessibility::Element& root);
    static std::optional<platform::accessibility::Element> findMainLandmark(int levels, const platform::accessibility::Element& root);
    static std::optional<platform::accessibility::Element> findParticipantsList(int levels, const platform::accessibility::Element& root);
    // The same searches in a subtree already read; the index of the node found.
    static std::optional<size_t> findMainLandmark(int levels, const FlatTree& tree);
    static std::optional<size_t> findParticipantsList(int levels, const FlatTree& tree);
    // True when the page shows a leave button, false when it shows a microphone button but no
    // leave button, none otherwise.
    static std::optional<bool> findCallControlButton(const platform::accessibility::Element& page);
    static std::optional<std::string> pageURL(const platform::accessibility::Element& element);

    // The application's windows, then its focused window when not listed already.
    std::vector<platform::accessibility::Element> collectWindows(const platform::accessibility::Application& application);

    // Executable-name prefixes of the browsers, for telling a browser among the processes that use
    // the microphone: the Chromium family, then Firefox and WebKit.
    static const std::vector<std::string>& browserBundleIDs();

    // The browser processes on which this instance asked for manual accessibility.
    std::set<int64_t> enabled;

private:
    struct Browser {
        std::string prefix;
        bool manualAccessibility;
    };
    static const std::vector<Browser>& browsers();
    platform::accessibility::Accessibility& accessibility_;
};

}  // namespace velto::speakers::readers
