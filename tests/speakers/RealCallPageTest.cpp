// The web call reader against a real accessibility tree: a Qt window in another process that shows
// a call page the way the Teams client names its tiles, on a private X display and session bus.
#include "platform/accessibility/AtspiAccessibility.h"
#include "speakers/readers/WebCallReader.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::speakers;

TEST(RealCallPage, TheTeamsRulesReadTilesAndTheUsersNameOverAtSpi) {
    auto& ax = ax::AtspiAccessibility::shared();
    ax::EnabledScope on(ax);
    ASSERT_TRUE(ax.trusted());

    QProcess window;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    window.setProcessEnvironment(env);
    window.start(QStringLiteral(VELTO_AX_TEST_WINDOW), {QStringLiteral("--call")});
    ASSERT_TRUE(window.waitForStarted());

    auto surface = WebCallReader::Surface::teams();
    surface.appBundlePrefix = "velto_ax_test_window";  // the test window stands in for the Teams client
    Preferences preferences;
    WebCallReader reader(surface, ax, Clock::system(), preferences);
    std::optional<CallSample> sample;
    for (int i = 0; i < 40 && !sample; ++i) {
        sample = reader.read();
        if (!sample) QThread::msleep(250);  // the reader searches again after 3 s
        if (!sample && i % 12 == 11) QThread::msleep(100);
    }
    ASSERT_TRUE(sample) << "the call page was never found";
    EXPECT_EQ(reader.callApp(), CallApp::teamsApp);
    EXPECT_EQ(sample->names, (std::vector<std::string>{"Dana Reyes", "Myself video, Sam Lee, camera on"}));
    EXPECT_EQ(sample->localParticipant, "Sam Lee");
    EXPECT_TRUE(sample->active.empty());

    window.kill();
    window.waitForFinished();
    QThread::msleep(300);
    EXPECT_FALSE(reader.read()) << "the stage is dropped once its application is gone";
}
