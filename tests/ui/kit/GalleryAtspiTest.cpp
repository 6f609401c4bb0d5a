// The gallery as an assistive technology sees it: over AT-SPI, from another process, on a private
// X display and session bus.
#include "platform/accessibility/AtspiAccessibility.h"

#include <QProcess>
#include <QThread>
#include <deque>
#include <gtest/gtest.h>

using namespace velto::platform::accessibility;

namespace {

std::optional<Element> findFirst(const Element& root, const std::function<bool(const Element&)>& match, int limit = 2000) {
    std::deque<Element> queue{root};
    int visited = 0;
    while (!queue.empty() && visited++ < limit) {
        auto e = queue.front();
        queue.pop_front();
        if (match(e)) return e;
        for (auto& c : e.children()) queue.push_back(c);
    }
    return std::nullopt;
}

}  // namespace

TEST(GalleryOverAtspi, TheButtonIsFoundByNameAndRole) {
    auto& ax = AtspiAccessibility::shared();
    ASSERT_TRUE(ax.busReachable());
    QProcess window;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    window.setProcessEnvironment(env);
    window.start(QStringLiteral(VELTO_GALLERY_WINDOW), {});
    ASSERT_TRUE(window.waitForStarted());

    std::optional<Element> button;
    for (int i = 0; i < 150 && !button; ++i) {
        for (auto& a : ax.runningApplications()) {
            if (a.pid != window.processId()) continue;
            for (auto& w : ax.windows(a.element))
                if (w.title() == "Velto Kit Gallery")
                    button = findFirst(w, [](const Element& e) {
                        return e.role() == Role::button && e.title() == "Switch appearance";
                    });
        }
        if (!button) QThread::msleep(100);
    }
    window.kill();
    window.waitForFinished();
    ASSERT_TRUE(button) << "no button named \"Switch appearance\" in the gallery's window";
}
