#include "platform/system/PermissionProbes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QtGlobal>
#include <X11/Xlib.h>
#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace velto::platform::system {
namespace {

std::atomic<PermissionProbes*> replacement{nullptr};

// Sources seen within this long are reused: one refresh reads microphone and system audio together.
constexpr auto kSourcesFresh = std::chrono::milliseconds(250);
constexpr auto kSoundServerBound = std::chrono::milliseconds(1000);
constexpr int kAccessibilityBusTimeoutMs = 1000;

struct SourceQuery {
    LinuxPermissionProbes::SoundSources result;
    bool done = false;
};

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<SourceQuery*>(userdata);
    if (eol != 0) {
        query->done = true;
        return;
    }
    if (!info) return;
    if (info->monitor_of_sink != PA_INVALID_INDEX) {
        query->result.monitor = true;
    } else {
        query->result.capture = true;
    }
}

bool isWaylandSession() {
    const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
    if (session == QLatin1String("x11")) return false;
    return session == QLatin1String("wayland") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

bool canOpenX11Display() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace

PermissionProbes& PermissionProbes::shared() {
    if (PermissionProbes* probes = replacement.load()) return *probes;
    static LinuxPermissionProbes probes;
    return probes;
}

void PermissionProbes::setShared(PermissionProbes* probes) { replacement.store(probes); }

struct LinuxPermissionProbes::Cache {
    std::mutex mutex;
    std::optional<std::chrono::steady_clock::time_point> readAt;
    SoundSources sources;
};

LinuxPermissionProbes::LinuxPermissionProbes() : cache_(std::make_unique<Cache>()) {}
LinuxPermissionProbes::~LinuxPermissionProbes() = default;

LinuxPermissionProbes::SoundSources LinuxPermissionProbes::querySoundSources() {
    SourceQuery query;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Velto permission check");
    if (!context) {
        pa_mainloop_free(loop);
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + kSoundServerBound;
    pa_operation* operation = nullptr;
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        while (std::chrono::steady_clock::now() < deadline) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            if (state == PA_CONTEXT_READY && !operation) {
                query.result.reachable = true;
                operation = pa_context_get_source_info_list(context, onSourceInfo, &query);
                if (!operation) break;
            }
            if (operation && (query.done || pa_operation_get_state(operation) != PA_OPERATION_RUNNING)) break;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
            if (pa_mainloop_prepare(loop, static_cast<int>(std::max<int64_t>(left.count(), 0))) < 0) break;
            if (pa_mainloop_poll(loop) < 0) break;
            if (pa_mainloop_dispatch(loop) < 0) break;
        }
    }
    if (operation) {
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    if (!query.done) query.result.capture = query.result.monitor = false;  // an unfinished list proves nothing
    return query.result;
}

LinuxPermissionProbes::SoundSources LinuxPermissionProbes::sources() {
    std::lock_guard lock(cache_->mutex);
    const auto now = std::chrono::steady_clock::now();
    if (!cache_->readAt || now - *cache_->readAt > kSourcesFresh) {
        cache_->sources = querySoundSources();
        cache_->readAt = std::chrono::steady_clock::now();
    }
    return cache_->sources;
}

ProbeStatus LinuxPermissionProbes::microphone() {
    return sources().capture ? ProbeStatus::granted : ProbeStatus::denied;
}

ProbeStatus LinuxPermissionProbes::systemAudio() {
    return sources().monitor ? ProbeStatus::granted : ProbeStatus::denied;
}

// The sound server has no consent prompt to raise: what the next read sees is the answer.
QCoro::Task<> LinuxPermissionProbes::requestMicrophone() { co_return; }
QCoro::Task<> LinuxPermissionProbes::requestSystemAudio() { co_return; }

bool LinuxPermissionProbes::accessibilityEnabled() { return accessibilityBusAnswers(QDBusConnection::sessionBus()); }

bool LinuxPermissionProbes::accessibilityBusAnswers(const QDBusConnection& session) {
    if (!session.isConnected()) return false;
    // The session flag org.a11y.Status.IsEnabled says nothing here: it is off at rest and the
    // speaker monitor switches it on for each meeting. What the monitor needs is a bus to reach.
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection(session).call(get, QDBus::Block, kAccessibilityBusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           !reply.arguments().constFirst().toString().isEmpty();
}

bool LinuxPermissionProbes::screenCaptureAllowed() { return !isWaylandSession() && canOpenX11Display(); }

std::optional<bool> LinuxPermissionProbes::requestScreenCapture() {
    // X11 lets any client read the screen; the Wayland portal asks only when a capture starts.
    if (screenCaptureAllowed()) return true;
    return std::nullopt;
}

std::optional<std::pair<QString, QStringList>> LinuxPermissionProbes::settingsCommand(const QString& pane, const QString& desktop) {
    const QStringList desktops = desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const bool audio = pane == QLatin1String("Privacy_Microphone") || pane == QLatin1String("Privacy_AudioCapture");
    const bool accessibility = pane == QLatin1String("Privacy_Accessibility");
    if (desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive)) {
        if (audio) return std::pair{QStringLiteral("gnome-control-center"), QStringList{QStringLiteral("sound")}};
        if (accessibility) return std::pair{QStringLiteral("gnome-control-center"), QStringList{QStringLiteral("universal-access")}};
    }
    if (desktops.contains(QLatin1String("KDE"), Qt::CaseInsensitive)) {
        if (audio) return std::pair{QStringLiteral("systemsettings"), QStringList{QStringLiteral("kcm_pulseaudio")}};
        if (accessibility) return std::pair{QStringLiteral("systemsettings"), QStringList{QStringLiteral("kcm_access")}};
    }
    return std::nullopt;
}

bool LinuxPermissionProbes::canOpenPrivacySettings(const QString& pane) {
    const auto command = settingsCommand(pane, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    return command && !QStandardPaths::findExecutable(command->first).isEmpty();
}

bool LinuxPermissionProbes::openPrivacySettings(const QString& pane) {
    const auto command = settingsCommand(pane, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!command) return false;
    const QString program = QStandardPaths::findExecutable(command->first);
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, command->second);
}

}  // namespace velto::platform::system
