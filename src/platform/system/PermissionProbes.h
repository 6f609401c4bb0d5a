#pragma once
// What the desktop says about the four capabilities recording depends on, and what it lets us do
// about them. Linux has no per-application privacy prompts for these, so each reads the facility
// that decides whether the capability works:
//  - microphone: the sound server offers a capture source (a source that is not a sink's monitor);
//  - system audio: the sound server offers a monitor source of an output;
//  - accessibility: the session's accessibility bus answers (org.a11y.Bus GetAddress); its
//    IsEnabled flag is no answer, as the speaker monitor switches it on for each meeting;
//  - screen capture: an X11 display is open to us (any client may read it); under Wayland only the
//    desktop portal captures, asking the user at each capture, so nothing is granted ahead of time.
// Requests do what the desktop allows: there is no prompt to raise for the microphone or system
// audio, and the portal cannot be asked ahead of a capture. Settings panes open in the desktop's
// own settings program where one is installed (GNOME or KDE), and nowhere otherwise.
//
// FakePermissionProbes (beside this file) stands in for tests.

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QDBusConnection;

namespace velto::platform::system {

enum class ProbeStatus { notAsked, granted, denied };

class PermissionProbes {
public:
    virtual ~PermissionProbes() = default;

    [[nodiscard]] virtual ProbeStatus microphone() = 0;
    // Asks the system for the microphone; returns when the system has answered.
    virtual QCoro::Task<> requestMicrophone() = 0;
    // Callable from any thread.
    [[nodiscard]] virtual ProbeStatus systemAudio() = 0;
    virtual QCoro::Task<> requestSystemAudio() = 0;
    [[nodiscard]] virtual bool accessibilityEnabled() = 0;
    [[nodiscard]] virtual bool screenCaptureAllowed() = 0;
    // Asks for screen capture: true granted, false refused, none when the desktop cannot be asked.
    virtual std::optional<bool> requestScreenCapture() = 0;
    // Whether a request can ask the user for screen capture ahead of a capture.
    [[nodiscard]] virtual bool canRequestScreenCapture() { return true; }
    // Opens the settings for one of the panes "Privacy_Microphone", "Privacy_AudioCapture",
    // "Privacy_Accessibility", "Privacy_ScreenCapture"; false when nothing could be opened.
    virtual bool openPrivacySettings(const QString& pane) = 0;
    // Whether this desktop has a settings pane to open for it; a control whose only effect
    // would be opening it is hidden when not.
    [[nodiscard]] virtual bool canOpenPrivacySettings(const QString& pane) { return !pane.isEmpty(); }

    // The probes of the process (the Linux ones unless a test replaced them).
    static PermissionProbes& shared();
    // Replaces the process-wide probes; null restores the Linux ones. The caller keeps ownership.
    static void setShared(PermissionProbes* probes);
};

class LinuxPermissionProbes final : public PermissionProbes {
public:
    LinuxPermissionProbes();
    ~LinuxPermissionProbes() override;

    [[nodiscard]] ProbeStatus microphone() override;
    QCoro::Task<> requestMicrophone() override;
    [[nodiscard]] ProbeStatus systemAudio() override;
    QCoro::Task<> requestSystemAudio() override;
    [[nodiscard]] bool accessibilityEnabled() override;
    [[nodiscard]] bool screenCaptureAllowed() override;
    std::optional<bool> requestScreenCapture() override;
    // Never: X11 needs no asking, and the Wayland portal asks at each capture.
    [[nodiscard]] bool canRequestScreenCapture() override { return false; }
    bool openPrivacySettings(const QString& pane) override;
    [[nodiscard]] bool canOpenPrivacySettings(const QString& pane) override;

    // Whether the accessibility bus of this session answers.
    static bool accessibilityBusAnswers(const QDBusConnection& session);

    struct SoundSources {
        bool reachable = false;
        bool capture = false;
        bool monitor = false;
    };
    // One query of the sound server's sources, bounded to about a second.
    static SoundSources querySoundSources();
    // The program and arguments that open the pane on this desktop ($XDG_CURRENT_DESKTOP), if any.
    static std::optional<std::pair<QString, QStringList>> settingsCommand(const QString& pane, const QString& desktop);

private:
    SoundSources sources();
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

}  // namespace velto::platform::system
