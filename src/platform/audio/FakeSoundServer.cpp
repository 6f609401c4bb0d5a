#include "platform/audio/FakeSoundServer.h"

#include <cmath>

namespace velto::platform::audio {

struct FakeSoundServer::Capture {
    CaptureSource source;
    StreamFormat format;
    std::uint32_t frames;
    Deliver deliver;
    Ended onEnded;
    bool muted = false;
    bool running = true;
    std::vector<float> pending;
    std::optional<std::uint64_t> pendingStart;
};

struct FakeCaptureStream final : CaptureStream {
    std::shared_ptr<FakeSoundServer> server;
    std::shared_ptr<FakeSoundServer::Capture> capture;
    std::uint32_t streamIndex;
    ~FakeCaptureStream() override { stop(); }
    StreamFormat format() const override { return capture->format; }
    void setMuted(bool muted) override {
        std::lock_guard guard(server->lock_);
        capture->muted = muted;
    }
    bool isMuted() const override {
        std::lock_guard guard(server->lock_);
        return capture->muted;
    }
    std::uint32_t index() const override { return streamIndex; }
    void stop() override {
        std::lock_guard guard(server->lock_);
        capture->running = false;
        server->captures_.erase(streamIndex);
    }
};

namespace {
class FakeSubscription final : public Subscription {
public:
    explicit FakeSubscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    ~FakeSubscription() override { remove_(); }

private:
    std::function<void()> remove_;
};
}  // namespace

std::unique_ptr<CaptureStream> FakeSoundServer::startCapture(CaptureSource source, std::uint32_t framesPerBuffer,
                                                             Deliver deliver, Ended onEnded) {
    std::lock_guard guard(lock_);
    if (auto it = failures_.find(source); it != failures_.end()) {
        auto error = it->second;
        failures_.erase(it);
        throw error;
    }
    const auto& device = source == CaptureSource::defaultInput ? input_ : output_;
    if (!device) throw SoundServerError(source == CaptureSource::defaultInput ? "default source" : "default sink monitor", 5);
    auto capture = std::make_shared<Capture>();
    capture->source = source;
    capture->format = device->format;
    capture->frames = framesPerBuffer;
    capture->deliver = std::move(deliver);
    capture->onEnded = std::move(onEnded);
    const auto index = nextIndex_++;
    captures_[index] = capture;
    auto stream = std::make_unique<FakeCaptureStream>();
    stream->server = shared_from_this();
    stream->capture = capture;
    stream->streamIndex = index;
    return stream;
}

std::optional<DeviceInfo> FakeSoundServer::defaultInput() {
    std::lock_guard guard(lock_);
    return input_;
}

std::optional<DeviceInfo> FakeSoundServer::defaultOutput() {
    std::lock_guard guard(lock_);
    return output_;
}

std::vector<RecordingClient> FakeSoundServer::recordingClients() {
    std::lock_guard guard(lock_);
    return clients_;
}

std::unique_ptr<Subscription> FakeSoundServer::subscribe(std::function<void(const ServerEvent&)> onEvent) {
    std::lock_guard guard(lock_);
    const auto id = nextWatcher_++;
    events_[id] = std::move(onEvent);
    auto self = shared_from_this();
    return std::make_unique<FakeSubscription>([self, id] {
        std::lock_guard guard(self->lock_);
        self->events_.erase(id);
    });
}

std::unique_ptr<Subscription> FakeSoundServer::watchMute(std::uint32_t streamIndex, std::function<void(bool)> onChange) {
    std::lock_guard guard(lock_);
    const auto id = nextWatcher_++;
    mutes_[id] = {streamIndex, std::move(onChange)};
    auto self = shared_from_this();
    return std::make_unique<FakeSubscription>([self, id] {
        std::lock_guard guard(self->lock_);
        self->mutes_.erase(id);
    });
}

void FakeSoundServer::setDefaultInput(std::optional<DeviceInfo> device) {
    std::lock_guard guard(lock_);
    input_ = std::move(device);
}

void FakeSoundServer::setDefaultOutput(std::optional<DeviceInfo> device) {
    std::lock_guard guard(lock_);
    output_ = std::move(device);
}

void FakeSoundServer::setRecordingClients(std::vector<RecordingClient> clients) {
    std::lock_guard guard(lock_);
    clients_ = std::move(clients);
}

void FakeSoundServer::failNextStart(CaptureSource source, SoundServerError error) {
    std::lock_guard guard(lock_);
    failures_.insert_or_assign(source, std::move(error));
}

int FakeSoundServer::feed(CaptureSource source, std::span<const float> interleaved,
                          std::optional<std::uint64_t> hostTime) {
    std::lock_guard guard(lock_);
    int receivers = 0;
    auto captures = captures_;
    for (auto& [index, c] : captures) {
        if (c->source != source || !c->running) continue;
        ++receivers;
        const auto channels = std::size_t(c->format.channels);
        const double nsPerFrame = 1e9 / c->format.sampleRate;
        if (c->pending.empty()) c->pendingStart = hostTime;
        if (c->muted) {
            c->pending.insert(c->pending.end(), interleaved.size(), 0.0f);
        } else {
            c->pending.insert(c->pending.end(), interleaved.begin(), interleaved.end());
        }
        const std::size_t chunk = std::size_t(c->frames) * channels;
        std::size_t offset = 0;
        while (c->pending.size() - offset >= chunk) {
            CapturedChunk out{std::span<const float>(c->pending.data() + offset, chunk), c->frames, c->format,
                              c->pendingStart};
            if (c->pendingStart) c->pendingStart = *c->pendingStart + std::uint64_t(std::llround(c->frames * nsPerFrame));
            c->deliver(out);
            offset += chunk;
        }
        c->pending.erase(c->pending.begin(), c->pending.begin() + long(offset));
    }
    return receivers;
}

void FakeSoundServer::raise(const ServerEvent& event) {
    std::vector<std::function<void(const ServerEvent&)>> receivers;
    {
        std::lock_guard guard(lock_);
        for (auto& [id, f] : events_) receivers.push_back(f);
    }
    for (auto& f : receivers) f(event);
}

int FakeSoundServer::endCaptures(CaptureSource source) {
    std::vector<Ended> ended;
    {
        std::lock_guard guard(lock_);
        for (auto it = captures_.begin(); it != captures_.end();) {
            if (it->second->source != source) {
                ++it;
                continue;
            }
            it->second->running = false;
            if (it->second->onEnded) ended.push_back(std::move(it->second->onEnded));
            it = captures_.erase(it);
        }
    }
    for (auto& f : ended) f();
    return int(ended.size());
}

void FakeSoundServer::changeMuteOutside(std::uint32_t streamIndex, bool muted) {
    std::vector<std::function<void(bool)>> receivers;
    {
        std::lock_guard guard(lock_);
        if (auto it = captures_.find(streamIndex); it != captures_.end()) it->second->muted = muted;
        for (auto& [id, m] : mutes_)
            if (m.first == streamIndex) receivers.push_back(m.second);
    }
    for (auto& f : receivers) f(muted);
}

int FakeSoundServer::runningCaptures(CaptureSource source) const {
    std::lock_guard guard(lock_);
    int n = 0;
    for (auto& [index, c] : captures_) n += c->source == source ? 1 : 0;
    return n;
}

std::optional<bool> FakeSoundServer::streamMuted(std::uint32_t streamIndex) const {
    std::lock_guard guard(lock_);
    if (auto it = captures_.find(streamIndex); it != captures_.end()) return it->second->muted;
    return std::nullopt;
}

}  // namespace velto::platform::audio
