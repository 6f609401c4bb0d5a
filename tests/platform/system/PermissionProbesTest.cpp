// The Linux probes against a private sound server, D-Bus session (with its accessibility bus) and
// virtual X display.
#include "platform/system/PermissionProbes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velto::platform::system::LinuxPermissionProbes;
using velto::platform::system::ProbeStatus;

namespace {

void setAccessibilityBusEnabled(bool enabled) {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 5000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// A session bus of the test's own that starts no service by itself; an accessibility bus appears on
// it only when the test launches one.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        QFile config(dir.filePath("session.conf"));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                    "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                    "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                         .arg(dir.path())
                         .toUtf8());
        config.close();
        daemon.start("dbus-daemon", {"--config-file=" + config.fileName(), "--print-address", "--nofork"});
        if (daemon.waitForReadyRead(5000)) address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        if (launcher.state() != QProcess::NotRunning) {
            launcher.terminate();  // it takes its own bus daemon down with it
            if (!launcher.waitForFinished(3000)) launcher.kill();
        }
        QDBusConnection::disconnectFromBus("velto-private-session");
        daemon.kill();
        daemon.waitForFinished(2000);
    }
    QDBusConnection connect() const { return QDBusConnection::connectToBus(address, "velto-private-session"); }
    // The desktop's accessibility bus launcher on this bus, the session flag left off.
    bool launchAccessibilityBus() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        launcher.setProcessEnvironment(env);
        launcher.start("/usr/libexec/at-spi-bus-launcher", {});
        return launcher.waitForStarted(5000);
    }

    QTemporaryDir dir;
    QProcess daemon;
    QProcess launcher;
    QString address;
};

}  // namespace

TEST(LinuxPermissionProbes, AccessibilityIsTheAccessibilityBusAnsweringNotTheSessionFlag) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon";
    const QDBusConnection session = bus.connect();
    ASSERT_TRUE(session.isConnected());
    EXPECT_FALSE(LinuxPermissionProbes::accessibilityBusAnswers(session)) << "no accessibility bus: not asked";

    ASSERT_TRUE(bus.launchAccessibilityBus());
    bool answers = false;
    for (int i = 0; i < 50 && !answers; ++i) {
        answers = LinuxPermissionProbes::accessibilityBusAnswers(session);
        if (!answers) QThread::msleep(100);
    }
    EXPECT_TRUE(answers);
    QDBusMessage get = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage flag = QDBusConnection(session).call(get, QDBus::Block, 5000);
    ASSERT_EQ(flag.type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(flag.arguments().constFirst().value<QDBusVariant>().variant().toBool()) << "granted with the flag off";
}

TEST(LinuxPermissionProbes, SoundServerSources) {
    const auto sources = LinuxPermissionProbes::querySoundSources();
    EXPECT_TRUE(sources.reachable);
    EXPECT_TRUE(sources.capture);  // virtual_mic
    EXPECT_TRUE(sources.monitor);  // speaker.monitor
    LinuxPermissionProbes probes;
    EXPECT_EQ(probes.microphone(), ProbeStatus::granted);
    EXPECT_EQ(probes.systemAudio(), ProbeStatus::granted);
}

TEST(LinuxPermissionProbes, NoSoundServerDeniesBoth) {
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/velto-no-server");
    LinuxPermissionProbes probes;
    EXPECT_EQ(probes.microphone(), ProbeStatus::denied);
    EXPECT_EQ(probes.systemAudio(), ProbeStatus::denied);
    qputenv("PULSE_SERVER", saved);
}

TEST(LinuxPermissionProbes, AccessibilityIsGrantedWhileTheBusAnswersWhateverItsFlag) {
    // The recording switches the session flag on for itself, so the flag's value is no refusal.
    LinuxPermissionProbes probes;
    for (const bool flag : {false, true, false}) {
        setAccessibilityBusEnabled(flag);
        EXPECT_TRUE(probes.accessibilityEnabled()) << "flag " << flag;
    }
}

TEST(LinuxPermissionProbes, ScreenCaptureOnX11) {
    LinuxPermissionProbes probes;
    ASSERT_FALSE(qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
    EXPECT_TRUE(probes.screenCaptureAllowed());
    EXPECT_EQ(probes.requestScreenCapture(), true);

    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":9999");
    EXPECT_FALSE(probes.screenCaptureAllowed());
    EXPECT_EQ(probes.requestScreenCapture(), std::nullopt);
    qputenv("DISPLAY", display);

    qputenv("XDG_SESSION_TYPE", "wayland");  // only the portal captures there, asking each time
    EXPECT_FALSE(probes.screenCaptureAllowed());
    qunsetenv("XDG_SESSION_TYPE");
}

TEST(LinuxPermissionProbes, SettingsPanesPerDesktop) {
    using Command = std::optional<std::pair<QString, QStringList>>;
    EXPECT_EQ(LinuxPermissionProbes::settingsCommand("Privacy_Microphone", "ubuntu:GNOME"),
              Command(std::pair{QString("gnome-control-center"), QStringList{"sound"}}));
    EXPECT_EQ(LinuxPermissionProbes::settingsCommand("Privacy_Accessibility", "GNOME"),
              Command(std::pair{QString("gnome-control-center"), QStringList{"universal-access"}}));
    EXPECT_EQ(LinuxPermissionProbes::settingsCommand("Privacy_AudioCapture", "KDE"),
              Command(std::pair{QString("systemsettings"), QStringList{"kcm_pulseaudio"}}));
    EXPECT_EQ(LinuxPermissionProbes::settingsCommand("Privacy_ScreenCapture", "GNOME"), std::nullopt);
    EXPECT_EQ(LinuxPermissionProbes::settingsCommand("Privacy_Microphone", "XFCE"), std::nullopt);
    EXPECT_EQ(LinuxPermissionProbes::settingsCommand("Privacy_Microphone; rm -rf /", "GNOME"), std::nullopt);
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    LinuxPermissionProbes probes;
    EXPECT_FALSE(probes.openPrivacySettings("Privacy_Microphone"));  // nothing to open here
}
