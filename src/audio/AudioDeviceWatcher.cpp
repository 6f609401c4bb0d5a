#include "audio/AudioDeviceWatcher.h"

#include "core/CoreStrings.h"
#include "core/Strings.h"

#include <QDBusConnection>
#include <QMetaObject>
#include <QPointer>

namespace velto::audio {

DeviceChangePlan DeviceChangePlan::from(const std::vector<AudioDeviceEvent>& events) {
    DeviceChangePlan plan;
    std::optional<QString> inputName, outputName;
    for (const auto& e : events) {
        switch (e.kind) {
        case AudioDeviceEvent::Kind::inputChanged:
            plan.restartsMicrophone = plan.restartsSystemAudio = true;
            if (e.name) inputName = e.name;
            break;
        case AudioDeviceEvent::Kind::outputChanged:
            plan.restartsSystemAudio = true;
            if (e.name) outputName = e.name;
            break;
        case AudioDeviceEvent::Kind::microphoneReconfigured:
        case AudioDeviceEvent::Kind::microphoneEnded:
            plan.restartsMicrophone = true;
            break;
        case AudioDeviceEvent::Kind::wake:
        case AudioDeviceEvent::Kind::serverReturned:
            plan.restartsMicrophone = plan.restartsSystemAudio = true;
            break;
        }
    }
    if (const auto& name = inputName ? inputName : outputName)
        plan.notice = core::CoreStrings::deviceNoticeNowUsing(*name);
    return plan;
}

AudioDeviceWatcher::AudioDeviceWatcher(std::shared_ptr<platform::audio::SoundServer> server, OnPlan onPlan,
                                       core::Clock& clock, bool followSystemSleep, QObject* parent)
    : QObject(parent), onPlan_(std::move(onPlan)), clock_(clock), followsSleep_(followSystemSleep) {
    if (server) {
        QPointer<AudioDeviceWatcher> self(this);
        try {
            subscription_ = server->subscribe([self](const platform::audio::ServerEvent& e) {
                using Kind = platform::audio::ServerEvent::Kind;
                std::optional<QString> name;
                if (e.name) name = QString::fromStdString(*e.name);
                std::optional<AudioDeviceEvent> event;
                if (e.kind == Kind::defaultInputChanged) event = AudioDeviceEvent::inputChanged(name);
                if (e.kind == Kind::defaultOutputChanged) event = AudioDeviceEvent::outputChanged(name);
                if (e.kind == Kind::serverReturned) event = AudioDeviceEvent::serverReturned();
                if (!event || !self) return;
                QMetaObject::invokeMethod(
                    self.data(), [self, ev = *event] {
                        if (self) self->record(ev);
                    },
                    Qt::QueuedConnection);
            });
        } catch (const platform::audio::SoundServerError&) {
            // Without the server's events only the recorder's own events and waking count.
        }
    }
    if (followsSleep_)
        QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                         QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                         QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

AudioDeviceWatcher::~AudioDeviceWatcher() {
    *alive_ = false;
    stop();
}

void AudioDeviceWatcher::onPrepareForSleep(bool sleeping) {
    if (!sleeping) record(AudioDeviceEvent::wake());
}

void AudioDeviceWatcher::record(const AudioDeviceEvent& event) {
    if (stopped_) return;
    // Up to and including 1.5 s after a plan, the restart's own reconfiguration is not news.
    if (event.kind == AudioDeviceEvent::Kind::microphoneReconfigured && clock_.monotonic() <= quietUntil_) return;
    pending_.push_back(event);
    // A new event postpones the fold: the previous wait ends without folding.
    const auto generation = ++generation_;
    foldAfterSettling(generation);
}

QCoro::Task<> AudioDeviceWatcher::foldAfterSettling(std::uint64_t generation) {
    auto alive = alive_;
    auto sleep = clock_.sleep(settle);
    co_await sleep;
    if (!*alive || stopped_ || generation != generation_) co_return;
    const auto plan = DeviceChangePlan::from(pending_);
    pending_.clear();
    if (!plan.restartsMicrophone && !plan.restartsSystemAudio) co_return;
    quietUntil_ = clock_.monotonic() + quietAfterPlan;
    if (onPlan_) onPlan_(plan);
}

void AudioDeviceWatcher::stop() {
    stopped_ = true;
    ++generation_;
    subscription_.reset();
    if (!followsSleep_) return;
    followsSleep_ = false;
    QDBusConnection::systemBus().disconnect(QStringLiteral("org.freedesktop.login1"),
                                            QStringLiteral("/org/freedesktop/login1"),
                                            QStringLiteral("org.freedesktop.login1.Manager"),
                                            QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

}  // namespace velto::audio
