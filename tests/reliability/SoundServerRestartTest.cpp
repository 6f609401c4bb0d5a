// A meeting recording while the sound server restarts under it, three times (the private server
// of scripts/with-services told to exit and started again 3 s later, as a desktop's server comes
// back after a crash or an update): each time the page says the microphone stopped while the
// server is away, and the recording hears both channels again once it is back, in the same take.
// Prints how long the recording was deaf each time.
#include "RecordingHarness.h"

#include "core/Paths.h"
#include "core/Strings.h"
#include "support/LogCapture.h"
#include "support/SoundServerRestart.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

using namespace velto;
using namespace velto::core;
using namespace velto::reliability;
using Kind = recorder::RecorderState::Kind;

TEST(SoundServerRestart, TheRecordingSaysItIsDeafAndHearsBothChannelsAgain) {
    if (!soundToolsPresent()) GTEST_SKIP() << "espeak-ng, sox or paplay missing";
    if (!test::SoundServerRestart::available()) GTEST_SKIP() << "no private sound server to restart";
    test::TempDir temp;
    paths::setRootForTesting(temp.path());
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    installCloudService(service);
    const QString user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
    const auto tokens = service.issueTokens(user);
    Preferences preferences;
    keepAudioOfEveryMeeting(preferences);
    auto graph = makeGraph(pacedGraphOptions(
        {service.rootUrl(), tokens.accessToken, tokens.refreshToken, temp.file("velto.sqlite"), temp.file("Models")},
        preferences));
    ASSERT_TRUE(signInForCloudMeetings(*graph));
    Sounds sounds(temp.path());
    sounds.start();
    test::SoundServerRestart restart;

    auto& recorder = graph->recorder();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("Through a restart"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    ASSERT_TRUE(recorder.hasSystemCapture());
    const auto heard = [&] { return recorder.hasMicrophoneCapture() && recorder.microphoneLevel() > 0.05; };
    ASSERT_TRUE(spinUntil(heard, 15000)) << "the microphone is heard before the restart";

    const QString stopped = strings::text("mac.recording.warning.microphone_stopped");
    std::vector<double> deaf, afterReturn;
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        QElapsedTimer since;
        since.start();
        ASSERT_TRUE(restart.stop());
        // Said while the server is away, and the recording goes on.
        EXPECT_TRUE(spinUntil([&] { return recorder.warningText() == stopped; }, 2800))
            << "shown: \"" << recorder.warningText().toStdString() << "\"";
        EXPECT_EQ(recorder.state().kind, Kind::recording);
        spinUntil([] { return false; }, int(std::max<qint64>(0, 3000 - since.elapsed())));
        EXPECT_EQ(recorder.warningText(), stopped) << "the warning stays while the server is away";
        ASSERT_TRUE(restart.start());
        const double back = double(since.elapsed()) / 1000.0;
        ASSERT_TRUE(spinUntil([&] { return heard() && recorder.hasSystemCapture(); }, 15000))
            << "the recording hears again once the server is back";
        deaf.push_back(double(since.elapsed()) / 1000.0);
        afterReturn.push_back(deaf.back() - back);
        EXPECT_TRUE(spinUntil([&] { return recorder.warningText().isEmpty(); }, 3000))
            << "the warning goes: \"" << recorder.warningText().toStdString() << "\"";
        EXPECT_EQ(recorder.state().kind, Kind::recording);
    }
    const QUuid id = *recorder.meetingId();
    ASSERT_TRUE(runToEnd(recorder.stop(false), 60000));
    ASSERT_TRUE(spinUntil([&] { return !recorder.isBusy(); }, 60000));
    EXPECT_EQ(recorder.state().kind, Kind::idle) << recorder.state().message.toStdString();
    EXPECT_TRUE(graph->library().storedMeeting(id).has_value());

    auto sorted = deaf;
    std::sort(sorted.begin(), sorted.end());
    auto sortedReturn = afterReturn;
    std::sort(sortedReturn.begin(), sortedReturn.end());
    std::cout << "deaf for " << sorted.front() << " s min, " << sorted[1] << " s median (server away 3 s); heard "
              << sortedReturn.front() << " s min, " << sortedReturn[1] << " s median after its return\n";
    sounds.stop();
    graph.reset();
}
