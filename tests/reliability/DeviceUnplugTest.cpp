// A headset unplugged mid-call and plugged in again: the microphone the recording hears (the
// private sound server's "virtual_mic" of scripts/with-services) goes away with its module and
// comes back with it, as a USB headset's source does. The recording says the microphone stopped
// while it is gone, goes back to it when it returns, and what is said after is transcribed and
// stored with the meeting.
#include "RecordingHarness.h"

#include "core/Ids.h"
#include "core/Paths.h"
#include "core/Strings.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iostream>

using namespace velto;
using namespace velto::core;
using namespace velto::reliability;
using Kind = recorder::RecorderState::Kind;

namespace {

const QString kMicrophone = QStringLiteral("virtual_mic");

// What pactl printed; none when it failed.
std::optional<QString> pactl(const QStringList& arguments) {
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The loaded module that makes the source, as "index", "name" and "arguments".
struct Module {
    QString index, name, arguments;
};
std::optional<Module> moduleMaking(const QString& source) {
    for (const QString& line : pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}).value_or(QString()).split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 3 && fields[2].contains(QStringLiteral("source_name=") + source))
            return Module{fields[0], fields[1], fields[2]};
    }
    return std::nullopt;
}

// The name of the source each recording stream of this process reads.
QStringList sourcesRead() {
    QStringList read;
    const QString sources = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}).value_or(QString());
    std::map<QString, QString> names;
    for (const QString& line : sources.split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() >= 2) names[fields[0]] = fields[1];
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString outputs = pactl({QStringLiteral("list"), QStringLiteral("source-outputs")}).value_or(QString());
    static const QRegularExpression source(QStringLiteral("^\\s*Source: (\\d+)"), QRegularExpression::MultilineOption);
    for (const QString& block : outputs.split(QStringLiteral("Source Output #"))) {
        if (!block.contains(QStringLiteral("application.process.id = \"") + pid + QLatin1Char('"'))) continue;
        const auto match = source.match(block);
        if (match.hasMatch()) read << names[match.captured(1)];
    }
    return read;
}

int storedLines(app::wiring::VeltoApp& graph, const QUuid& meeting) {
    return graph.database().queue().read([&](store::Database& db) {
        return *db.fetchOne<int>("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ? AND channel = 'microphone'",
                                 ids::upper(meeting));
    });
}

}  // namespace

TEST(DeviceUnplug, TheRecordingSaysTheMicrophoneWentAndHearsItAgainWhenItIsBack) {
    if (!soundToolsPresent()) GTEST_SKIP() << "espeak-ng, sox or paplay missing";
    const auto module = moduleMaking(kMicrophone);
    if (!module) GTEST_SKIP() << "no private sound server with its virtual microphone";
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

    auto& recorder = graph->recorder();
    ASSERT_TRUE(runToEnd(recorder.start(QStringLiteral("Through an unplugged headset"))));
    ASSERT_EQ(recorder.state().kind, Kind::recording) << recorder.state().message.toStdString();
    const auto heard = [&] { return recorder.hasMicrophoneCapture() && recorder.microphoneLevel() > 0.05; };
    ASSERT_TRUE(spinUntil(heard, 15000)) << "the microphone is heard before it is unplugged";
    ASSERT_TRUE(spinUntil([] { return sourcesRead().contains(kMicrophone); }, 5000)) << sourcesRead().join(',').toStdString();
    const QUuid id = *recorder.meetingId();

    // Unplugged: said while it is away, and the recording goes on.
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(pactl({QStringLiteral("unload-module"), module->index})) << "the microphone's module did not unload";
    const QString stopped = strings::text("mac.recording.warning.microphone_stopped");
    const bool said = spinUntil([&] { return recorder.warningText() == stopped || !recorder.deviceNoticeText().isEmpty(); }, 5000);
    const QString told = recorder.warningText().isEmpty() ? recorder.deviceNoticeText() : recorder.warningText();
    EXPECT_TRUE(said) << "nothing says the microphone went; the warning: \"" << recorder.warningText().toStdString() << "\"";
    EXPECT_EQ(recorder.state().kind, Kind::recording);
    spinUntil([] { return false; }, 3000);

    // Plugged in again: the recording reads it once more and hears what is said.
    ASSERT_TRUE(pactl({QStringLiteral("load-module"), module->name, module->arguments}))
        << "the microphone's module did not load again";
    const double back = double(since.elapsed()) / 1000.0;
    EXPECT_TRUE(spinUntil([] { return sourcesRead().contains(kMicrophone); }, 15000))
        << "the recording does not read the microphone that came back; it reads: " << sourcesRead().join(',').toStdString();
    EXPECT_TRUE(spinUntil(heard, 15000)) << "the microphone is not heard after it came back";
    const double hearing = double(since.elapsed()) / 1000.0;
    EXPECT_TRUE(spinUntil([&] { return recorder.warningText() != stopped; }, 5000)) << "the warning stays";
    const int before = storedLines(*graph, id);
    spinUntil([] { return false; }, 4000);
    EXPECT_GE(storedLines(*graph, id), before + 3) << "what was said after the microphone came back is not stored";
    std::cout << "said \"" << told.toStdString() << "\"; the microphone back after " << back << " s, heard after "
              << hearing << " s\n";

    ASSERT_TRUE(runToEnd(recorder.stop(false), 60000));
    ASSERT_TRUE(spinUntil([&] { return !recorder.isBusy(); }, 60000));
    EXPECT_EQ(recorder.state().kind, Kind::idle) << recorder.state().message.toStdString();
    EXPECT_GE(storedLines(*graph, id), before + 3);
    sounds.stop();
    graph.reset();
    if (!moduleMaking(kMicrophone)) pactl({QStringLiteral("load-module"), module->name, module->arguments});
}
