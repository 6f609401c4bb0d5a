// The web call reader against a real accessibility tree: a Qt window in another process that shows
// a call page the way the Teams client names its tiles, on a private X display and session bus.
#include "platform/accessibility/AtspiAccessibility.h"
#include "speakers/readers/WebCallReader.h"
#include "speakers/readers/ZoomReaders.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::speakers;
using namespace velto::speakers::readers;

TEST(RealCallPage, TheTeamsRulesReadTilesAndTheUsersNameOverAtSpi) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    platform::accessibility::EnabledScope on(ax);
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

TEST(RealCallPage, TheZoomClientReaderFollowsItsTalkingLabelOverAtSpi) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    platform::accessibility::EnabledScope on(ax);
    ASSERT_TRUE(ax.trusted());

    // The reader knows the client by its executable name: the test window runs as "zoom", its
    // label turning to "Talking: Person 1" and back every 0.4 s.
    QTemporaryDir dir;
    const auto program = dir.filePath(QStringLiteral("zoom"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTO_AX_TEST_WINDOW), program));
    QProcess window;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    window.setProcessEnvironment(env);
    window.start(program, {QStringLiteral("--tiles"), QStringLiteral("20"), QStringLiteral("--talking"),
                           QStringLiteral("Ann Example"), QStringLiteral("--every"), QStringLiteral("400"),
                           QStringLiteral("--window-title"), QStringLiteral("Zoom Meeting")});
    ASSERT_TRUE(window.waitForStarted());

    ZoomAppReader reader(ax);
    std::set<std::set<std::string>> seen;
    std::optional<CallSample> sample;
    for (int i = 0; i < 80 && seen.size() < 2; ++i) {
        sample = reader.readActiveSpeaker();
        if (sample && !sample->active.empty()) seen.insert(sample->active);
        QThread::msleep(250);
    }
    ASSERT_TRUE(sample) << "the meeting window was never found";
    EXPECT_EQ(seen, (std::set<std::set<std::string>>{{"Ann Example"}, {"Person 1"}}))
        << "a reading follows the label as it changes";
    EXPECT_EQ(sample->names.size(), 2u);

    window.kill();
    window.waitForFinished();
    QThread::msleep(600);
    EXPECT_FALSE(reader.readActiveSpeaker()) << "the window is dropped once its application is gone";
}
