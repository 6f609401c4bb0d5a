// The Linux probes against a private sound server, D-Bus session (with its accessibility bus) and
// virtual X display.
#include "platform/system/PermissionProbes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>

using velto::platform::LinuxPermissionProbes;
using velto::platform::ProbeStatus;

namespace {

void setAccessibilityBusEnabled(bool enabled) {
    QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set");
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 5000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

}  // namespace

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
