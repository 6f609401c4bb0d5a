// Reads a real window through AT-SPI: a Qt window in a child process, on a private X display and
// session bus.
#include "platform/accessibility/AtspiAccessibility.h"
#include "support/AccessibilityWalk.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

using namespace velto::platform::accessibility;

namespace {

std::optional<Element> findFirst(const Element& root, const std::function<bool(const Element&)>& match,
                                 int limit = 500) {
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

TEST(AtspiAccessibility, ReadsAQtWindowFromAnotherProcess) {
    auto& ax = AtspiAccessibility::shared();
    ASSERT_TRUE(ax.busReachable());
    ASSERT_EQ(ax.enabled(), std::optional<bool>(false));
    EXPECT_FALSE(ax.trusted()) << "accessibility is off for the session";
    {
        EnabledScope scope(ax);
        EXPECT_EQ(ax.enabled(), std::optional<bool>(true));
        EXPECT_TRUE(ax.trusted());

        QProcess window;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        window.setProcessEnvironment(env);
        window.start(QStringLiteral(VELTO_AX_TEST_WINDOW), {});
        ASSERT_TRUE(window.waitForStarted());

        std::optional<Application> app;
        std::optional<Element> frame;
        for (int i = 0; i < 100 && !frame; ++i) {
            for (auto& a : ax.runningApplications()) {
                if (a.pid == window.processId()) app = a;
            }
            if (app) {
                for (auto& w : ax.windows(app->element)) {
                    if (w.title() == "Velto Test Call") frame = w;
                }
            }
            if (!frame) QThread::msleep(100);
        }
        ASSERT_TRUE(app) << "the window's application never joined the accessibility bus";
        EXPECT_EQ(app->identifier, "velto_ax_test_window");
        if (!frame) {
            for (auto& c : app->element.children()) {
                ADD_FAILURE() << "child role " << roleName(c.role().value_or(Role::other)) << " title "
                              << c.title().value_or("-");
            }
        }
        ASSERT_TRUE(frame);

        auto button = findFirst(*frame, [](const Element& e) { return e.role() == Role::button; });
        ASSERT_TRUE(button);
        EXPECT_EQ(button->title(), "Leave call");
        EXPECT_EQ(button->description(), "Leave the call");

        auto label = findFirst(*frame, [](const Element& e) { return e.role() == Role::staticText; });
        ASSERT_TRUE(label);
        EXPECT_EQ(label->value(), "Ann Example");

        auto list = findFirst(*frame, [](const Element& e) { return e.role() == Role::list; });
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), "Participants");

        const auto info = button->read();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->role, Role::button);
        EXPECT_EQ(info->title, "Leave call");
        EXPECT_TRUE(*button == *findFirst(*frame, [](const Element& e) { return e.role() == Role::button; }));

        // The bulk read gives what reading element by element gives.
        std::vector<TreeNode> bulk;
        ASSERT_TRUE(frame->readTree(5000, bulk));
        // (The reference goes attribute by attribute over QtDBus; the bulk reads over connections of
        // the reading thread's own.)
        std::vector<TreeNode> single;
        velto::platform::accessibility::reference::walkAttributeByAttribute(*frame, std::nullopt, single);
        ASSERT_GE(bulk.size(), 5u);
        velto::platform::accessibility::reference::expectSameNodes(bulk, single);
        // Another thread reads over connections of its own, with the same result.
        std::vector<TreeNode> elsewhere;
        std::thread([&] { EXPECT_TRUE(frame->readTree(5000, elsewhere)); }).join();
        velto::platform::accessibility::reference::expectSameNodes(elsewhere, bulk);
        std::vector<TreeNode> capped;
        ASSERT_TRUE(frame->readTree(3, capped));
        ASSERT_EQ(capped.size(), 3u);
        EXPECT_EQ(capped[0].end, 3u);

        // A live tree gives the same, again and again, without reading it all each time.
        auto live = frame->liveTree();
        std::vector<TreeNode> first;
        std::vector<TreeNode> again;
        ASSERT_TRUE(live->update(5000, first));
        ASSERT_TRUE(live->update(5000, again));
        ASSERT_EQ(first.size(), bulk.size());
        ASSERT_EQ(again.size(), bulk.size());
        for (size_t i = 0; i < bulk.size(); ++i) {
            EXPECT_EQ(again[i].title, bulk[i].title) << i;
            EXPECT_EQ(again[i].end, bulk[i].end) << i;
        }
        // A tree taken from one of its nodes gives that element's subtree from the same copy.
        const auto listNode = std::find_if(first.begin(), first.end(), [](const TreeNode& n) { return n.role == Role::list; });
        ASSERT_NE(listNode, first.end());
        auto sub = live->subtree(static_cast<size_t>(listNode - first.begin()));
        ASSERT_TRUE(sub);
        std::vector<TreeNode> part;
        ASSERT_TRUE(sub->update(5000, part));
        EXPECT_TRUE(sub->complete());
        std::vector<TreeNode> listRead;
        ASSERT_TRUE(list->readTree(5000, listRead));
        ASSERT_GE(listRead.size(), 2u) << "the list and its row";
        velto::platform::accessibility::reference::expectSameNodes(part, listRead);
        // The bulk search by levels finds what the element-by-element search finds.
        EXPECT_EQ(frame->searchLevels(40, 6000, [](const TreeNode& n) { return n.role == Role::button; }), button);
        EXPECT_FALSE(frame->searchLevels(1, 6000, [](const TreeNode& n) { return n.role == Role::button; }));

        window.kill();
        window.waitForFinished();
        // The application is gone: reads of its elements fail instead of hanging or throwing.
        QThread::msleep(300);
        EXPECT_FALSE(button->role().has_value());
        EXPECT_FALSE(live->update(5000, again)) << "a live tree of a gone application fails";
        EXPECT_FALSE(sub->update(5000, part)) << "nor does a tree taken from it";
        EXPECT_TRUE(button->children().empty());
    }
    // The session flag is put back as it was found.
    EXPECT_EQ(ax.enabled(), std::optional<bool>(false));
}
