#include "speakers/readers/BrowserMeetingPages.h"

#include "speakers/readers/AxToolkit.h"

#include <QString>
#include <QUrl>

namespace velto::speakers::readers {

namespace {
std::string lower(const QString& s) { return s.toLower().toStdString(); }
}  // namespace

BrowserMeetingPages::BrowserMeetingPages(platform::accessibility::Accessibility& accessibility) : accessibility_(accessibility) {}

const std::vector<BrowserMeetingPages::Browser>& BrowserMeetingPages::browsers() {
    // Executable names of the browsers on Linux. The Chromium family only builds its tree when
    // asked; Firefox follows the session's accessibility flag on its own.
    static const std::vector<Browser> list{
        {"firefox", false}, {"chrome", true}, {"chromium", true}, {"msedge", true},
        {"brave", true},    {"vivaldi", true}, {"opera", true},
    };
    return list;
}

const std::vector<std::string>& BrowserMeetingPages::browserBundleIDs() {
    static const std::vector<std::string> ids{"chrome", "chromium", "msedge", "brave",
                                              "vivaldi", "opera",    "firefox", "WebKit"};
    return ids;
}

std::optional<MeetingService> BrowserMeetingPages::classifyMeetingURL(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const auto host = lower(url.host(QUrl::FullyEncoded));
    if (host.empty()) return std::nullopt;
    const auto path = lower(url.path(QUrl::FullyEncoded));
    if (host == "meet.google.com") {
        // The root and a meeting code.
        const auto segments = QString::fromStdString(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (startsWith(path, "/") && !segments.isEmpty()) return MeetingService::googleMeet;
        return std::nullopt;
    }
    if (endsWith(host, "zoom.us")) {
        if (startsWith(path, "/wc/") || startsWith(path, "/j/")) return MeetingService::zoom;
        return std::nullopt;
    }
    if (host == "teams.microsoft.com" || host == "teams.live.com" || host == "teams.cloud.microsoft") {
        return MeetingService::teams;
    }
    if (host == "app.slack.com") {
        if (path.find("huddle") != std::string::npos) return MeetingService::slack;
        return std::nullopt;
    }
    if (endsWith(host, "webex.com") && path.find("/meet") != std::string::npos) return MeetingService::webex;
    return std::nullopt;
}

std::optional<platform::accessibility::Element> BrowserMeetingPages::findWebArea(int levels, const platform::accessibility::Element& root) {
    return findInLevels(levels, root, platform::accessibility::NodeTest([](const platform::accessibility::TreeNode& n) { return n.role == platform::accessibility::Role::webArea; }));
}

std::optional<platform::accessibility::Element> BrowserMeetingPages::findMainLandmark(int levels, const platform::accessibility::Element& root) {
    return findInLevels(levels, root, platform::accessibility::NodeTest([](const platform::accessibility::TreeNode& n) { return n.subrole == platform::accessibility::kMainLandmark; }));
}

std::optional<platform::accessibility::Element> BrowserMeetingPages::findParticipantsList(int levels, const platform::accessibility::Element& root) {
    return findInLevels(levels, root, platform::accessibility::NodeTest([](const platform::accessibility::TreeNode& n) {
        if (n.role != platform::accessibility::Role::list) return false;
        return n.description == "Participants" || n.title == "Participants";
    }));
}

namespace {
// findInLevels over a tree read in one go: the shallowest node within `levels` levels that matches,
// the first of its level; nothing inside a tab group or toolbar is searched.
std::optional<size_t> firstInLevels(int levels, const FlatTree& tree, const std::function<bool(const platform::accessibility::TreeNode&)>& match) {
    const auto& nodes = tree.nodes;
    std::vector<bool> hidden(nodes.size(), false);
    for (size_t i = 1; i < nodes.size(); ++i) {
        const auto& parent = nodes[*nodes[i].parent];
        hidden[i] = hidden[*nodes[i].parent] || parent.role == platform::accessibility::Role::tabGroup || parent.role == platform::accessibility::Role::toolbar;
    }
    std::optional<size_t> found;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (hidden[i] || tree.depth[i] >= levels || !match(nodes[i])) continue;
        if (!found || tree.depth[i] < tree.depth[*found]) found = i;
    }
    return found;
}
}  // namespace

std::optional<size_t> BrowserMeetingPages::findParticipantsList(int levels, const FlatTree& tree) {
    return firstInLevels(levels, tree, [](const platform::accessibility::TreeNode& n) {
        return n.role == platform::accessibility::Role::list && (n.description == "Participants" || n.title == "Participants");
    });
}

std::optional<size_t> BrowserMeetingPages::findMainLandmark(int levels, const FlatTree& tree) {
    return firstInLevels(levels, tree, [](const platform::accessibility::TreeNode& n) { return n.subrole == platform::accessibility::kMainLandmark; });
}

std::optional<std::string> BrowserMeetingPages::pageURL(const platform::accessibility::Element& element) {
    auto url = element.url();
    if (!url || !QUrl(QString::fromStdString(*url)).isValid()) return std::nullopt;
    return url;
}

std::optional<bool> BrowserMeetingPages::findCallControlButton(const platform::accessibility::Element& page) {
    enum class Kind { none, leave, microphone };
    auto classify = [](const std::optional<std::string>& label) {
        if (!label) return Kind::none;
        const auto l = QString::fromStdString(*label).toLower().toStdString();
        if (startsWith(l, "leave call")) return Kind::leave;
        if (startsWith(l, "turn on microphone") || startsWith(l, "turn off microphone")) return Kind::microphone;
        return Kind::none;
    };
    bool sawMicrophone = false;
    const auto leave = page.searchLevels(40, 6000, [&](const platform::accessibility::TreeNode& n) {
        if (n.role != platform::accessibility::Role::button) return false;
        auto kind = classify(n.description);
        if (kind == Kind::none) kind = classify(n.title);
        if (kind == Kind::microphone) sawMicrophone = true;
        return kind == Kind::leave;
    });
    if (leave) return true;
    if (sawMicrophone) return false;
    return std::nullopt;
}

std::vector<platform::accessibility::Element> BrowserMeetingPages::collectWindows(const platform::accessibility::Application& application) {
    auto windows = accessibility_.windows(application.element);
    if (auto focused = accessibility_.focusedWindow(application.element)) {
        bool listed = false;
        for (const auto& w : windows) listed = listed || w == *focused;
        if (!listed) windows.push_back(*focused);
    }
    return windows;
}

std::vector<MeetingPage> BrowserMeetingPages::meetingPages() {
    std::vector<MeetingPage> pages;
    if (!accessibility_.trusted()) {
        enabled.clear();
        return pages;
    }
    for (const auto& app : accessibility_.runningApplications()) {
        const Browser* browser = nullptr;
        for (const auto& b : browsers()) {
            if (startsWith(app.identifier, b.prefix)) {
                browser = &b;
                break;
            }
        }
        if (!browser) continue;
        if (browser->manualAccessibility && !enabled.contains(app.pid)) {
            accessibility_.enableManualAccessibility(app);
            enabled.insert(app.pid);
        }
        for (const auto& window : collectWindows(app)) {
            auto area = findWebArea(14, window);
            if (!area) continue;
            if (auto service = classifyMeetingURL(pageURL(*area))) pages.push_back({*service, *area});
        }
    }
    return pages;
}

}  // namespace velto::speakers::readers
