// The sound server over libpulse's threaded main loop. All server calls run with the main loop's
// lock held; callbacks run on the main loop's thread, and so do deliveries and events.

#include "platform/audio/ReadPace.h"
#include "platform/audio/SoundServer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace velto::platform::audio {

SoundServerError::SoundServerError(std::string step, int status)
    : std::runtime_error(step + ": " + (status ? pa_strerror(status) : "failed")), step_(std::move(step)),
      status_(status) {}

bool SoundServerError::isAccessDenied() const { return status_ == PA_ERR_ACCESS; }

namespace {

std::uint64_t monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1'000'000'000ULL + std::uint64_t(ts.tv_nsec);
}

std::string prop(pa_proplist* list, const char* key) {
    const char* v = list ? pa_proplist_gets(list, key) : nullptr;
    return v ? std::string(v) : std::string();
}

class Locked {
public:
    explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

class PulseSoundServer;

class PulseCaptureStream final : public CaptureStream {
public:
    PulseCaptureStream(std::shared_ptr<PulseSoundServer> server, StreamFormat format, std::uint32_t frames,
                       SoundServer::Deliver deliver, SoundServer::Ended onEnded)
        : server_(std::move(server)), format_(format), framesPerBuffer_(frames), deliver_(std::move(deliver)),
          onEnded_(std::move(onEnded)), pace_(format.sampleRate, frames) {
        pending_.reserve(std::size_t(frames) * std::size_t(format.channels) * 2);
    }
    ~PulseCaptureStream() override { stop(); }

    void open(const std::string& sourceName);
    // Leaves out of the delivered audio whatever this process plays on the sink (a system-audio
    // capture only); call after open.
    void excludeOwnPlayback(std::uint32_t sinkIndex, const std::string& monitorSource);
    [[nodiscard]] StreamFormat format() const override { return format_; }
    void setMuted(bool muted) override;
    [[nodiscard]] bool isMuted() const override { return muted_; }
    [[nodiscard]] std::uint32_t index() const override { return index_; }
    void stop() override;

private:
    static void readCallback(pa_stream* s, size_t, void* self) { static_cast<PulseCaptureStream*>(self)->read(s); }
    static void stateCallback(pa_stream*, void* self);
    void read(pa_stream* s);
    void setReadFrames(pa_stream* s, std::uint32_t frames);
    void append(const float* data, std::size_t frames, std::optional<std::uint64_t> time);

    std::shared_ptr<PulseSoundServer> server_;
    StreamFormat format_;
    std::uint32_t framesPerBuffer_;
    SoundServer::Deliver deliver_;
    SoundServer::Ended onEnded_;  // taken by the first end on the server's side
    pa_stream* stream_ = nullptr;
    std::uint32_t index_ = PA_INVALID_INDEX;
    std::atomic<bool> muted_{false};
    std::vector<float> pending_;
    std::optional<std::uint64_t> pendingStart_;  // host time of pending_'s first frame
    std::uint64_t exclusion_ = 0;                // the server's id of our own-playback exclusion
    ReadPace pace_;                              // how much one read takes (touched on the loop's thread)
};

class PulseSubscription;
class OwnPlaybackExclusion;

class PulseSoundServer final : public SoundServer, public std::enable_shared_from_this<PulseSoundServer> {
public:
    explicit PulseSoundServer(const std::string& applicationName);
    ~PulseSoundServer() override;

    std::unique_ptr<CaptureStream> startCapture(CaptureSource source, std::uint32_t framesPerBuffer,
                                                Deliver deliver, Ended onEnded = {}) override;
    std::optional<DeviceInfo> defaultInput() override;
    std::optional<DeviceInfo> defaultOutput() override;
    std::vector<RecordingClient> recordingClients() override;
    std::unique_ptr<Subscription> subscribe(std::function<void(const ServerEvent&)> onEvent) override;
    std::unique_ptr<Subscription> watchMute(std::uint32_t streamIndex, std::function<void(bool)> onChange) override;

    [[nodiscard]] bool isConnected();
    pa_threaded_mainloop* loop() const { return loop_; }
    // The current connection; another one after the server restarted. Read with the lock held.
    pa_context* context() const { return context_; }
    // Runs an operation and waits for it; the caller holds the lock.
    void wait(pa_operation* op, const char* step);
    void signal() { pa_threaded_mainloop_signal(loop_, 0); }
    void ensureOffLoop(const char* step) const {
        if (pa_threaded_mainloop_in_thread(loop_)) throw SoundServerError(step, PA_ERR_BADSTATE);
    }

    struct Watchers {
        std::mutex lock;
        std::uint64_t next = 1;
        std::map<std::uint64_t, std::function<void(const ServerEvent&)>> events;
        struct Mute {
            std::uint32_t stream;
            std::function<void(bool)> onChange;
            std::optional<bool> last;
        };
        std::map<std::uint64_t, Mute> mutes;
    };
    void removeWatcher(std::uint64_t id);

    // Own-playback exclusions of the running system-audio captures, by id; touched only with the
    // main loop's lock held (or on its thread).
    std::uint64_t addExclusion(std::unique_ptr<OwnPlaybackExclusion> exclusion);
    void removeExclusion(std::uint64_t id);
    OwnPlaybackExclusion* exclusion(std::uint64_t id);
    void ensureSubscribed();

    std::optional<DeviceInfo> sinkInfo(const std::string& name, std::string* monitor = nullptr,
                                       std::uint32_t* index = nullptr);

private:
    struct ServerNames {
        std::string sink, source;
    };
    // A new context, connecting (not yet ready); nothing when libpulse refuses at once.
    pa_context* makeContext();
    static void contextState(pa_context* c, void* self);
    // On the loop's thread: the connection broke, or a new one did not hold.
    void connectionLost();
    void scheduleReconnect();
    void reconnect();
    void dropContext(pa_context* context);
    ServerNames serverNames();
    std::optional<DeviceInfo> sourceInfo(const std::string& name);
    static void subscribeCallback(pa_context* c, pa_subscription_event_type_t t, uint32_t index, void* self);
    void onServerChanged();
    void broadcast(const ServerEvent& event);

    std::string applicationName_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool established_ = false;  // the current context has been ready (a failure later is a loss)
    bool closing_ = false;
    bool started_ = false;      // the first connection was made (the constructor waits for it itself)
    pa_time_event* reconnectTimer_ = nullptr;
    bool subscribed_ = false;
    // Last known defaults, kept on the loop's thread to tell which default moved.
    std::string lastSink_, lastSource_;
    double lastSinkRate_ = 0;
    StreamFormat lastSourceFormat_{};
    Watchers watchers_;
    std::uint64_t nextExclusion_ = 1;
    std::map<std::uint64_t, std::unique_ptr<OwnPlaybackExclusion>> exclusions_;
};

class PulseSubscription final : public Subscription {
public:
    PulseSubscription(std::shared_ptr<PulseSoundServer> server, std::uint64_t id) : server_(std::move(server)), id_(id) {}
    ~PulseSubscription() override { server_->removeWatcher(id_); }

private:
    std::shared_ptr<PulseSoundServer> server_;
    std::uint64_t id_;
};

// --- the application's own playback, left out of system audio ---------------------------------

// What this process plays must not reach a system-audio capture: the far end's transcript and the
// echo canceller's reference would hear the application's own sounds. A sink's monitor cannot
// leave one stream out, so while the application has a playback stream on the sink, the capture's
// samples are replaced by the sum of the other programs' streams, each recorded on its own (a
// record stream on the monitor bound to one playback stream: the server hands it that stream's
// share of the mix, at its volume). The monitor still sets the pace: each buffer it delivers takes
// as many frames from every other program's queue; a queue that runs short adds silence and
// waits for a buffer and a margin in hand again. The other programs are heard that margin (50 ms
// or more) later than through the monitor, and a program's first buffers as ours starts are lost.
// Everything here runs with the main loop's lock held or on its thread.
class OwnPlaybackExclusion {
public:
    OwnPlaybackExclusion(PulseSoundServer* server, std::uint32_t sink, std::string monitorSource, StreamFormat format,
                         std::uint32_t framesPerBuffer)
        : server_(server), sink_(sink), monitorSource_(std::move(monitorSource)), format_(format),
          framesPerBuffer_(framesPerBuffer), ownProcess_(std::to_string(::getpid())) {}
    ~OwnPlaybackExclusion() {
        for (auto& [index, other] : others_) close(*other);
    }
    OwnPlaybackExclusion(const OwnPlaybackExclusion&) = delete;
    OwnPlaybackExclusion& operator=(const OwnPlaybackExclusion&) = delete;

    void setId(std::uint64_t id) { id_ = id; }
    // Lists the sink's playback streams again; the answer arrives later on the loop's thread.
    void refresh() {
        auto* listing = new Listing{server_, id_, {}, false};
        auto* op = pa_context_get_sink_input_info_list(server_->context(), &OwnPlaybackExclusion::listed, listing);
        if (op) {
            pa_operation_unref(op);
            ++listings_;
            heldWhileOwnPlayed_ = heldWhileOwnPlayed_ || ownPlaying_;
        } else {
            delete listing;
        }
    }
    // Whether the sink's streams are being listed: one came or changed, and may be the
    // application's own, which sounds in the monitor before the answer says so.
    [[nodiscard]] bool listing() const { return listings_ > 0; }
    // Whether the monitor's samples are replaced: while the application plays, and for what was
    // held while a listing was asked for as it played (its last sounds, when its stream ended).
    [[nodiscard]] bool leavesOut() const { return ownPlaying_ || heldWhileOwnPlayed_; }
    // What was held has been delivered.
    void released() {
        if (!listing()) heldWhileOwnPlayed_ = false;
    }
    // Replaces `frames` interleaved frames of the monitor by the other programs' streams.
    void replace(float* samples, std::size_t frames) {
        const auto channels = std::size_t(format_.channels);
        const std::size_t n = frames * channels;
        // Each program's stream reaches us in its own fragments, out of step with the monitor's:
        // two buffers, and never less than 50 ms, in hand.
        const std::size_t margin =
            std::max(std::size_t(framesPerBuffer_) * 2, std::size_t(format_.sampleRate / 20)) * channels;
        std::fill(samples, samples + n, 0.0f);
        for (auto& [index, other] : others_) {
            auto& queued = other->queued;
            if (!other->primed) {
                if (queued.size() < n + margin) continue;
                other->primed = true;
            }
            const std::size_t take = std::min(n, queued.size());
            for (std::size_t i = 0; i < take; ++i) samples[i] += queued[i];
            queued.erase(queued.begin(), queued.begin() + long(take));
            if (take < n) other->primed = false;
        }
    }

private:
    struct Other {
        OwnPlaybackExclusion* owner = nullptr;
        pa_stream* stream = nullptr;
        std::vector<float> queued;  // interleaved samples not yet mixed
        bool primed = false;
    };
    struct Listing {
        PulseSoundServer* server;
        std::uint64_t id;
        std::vector<std::uint32_t> others;
        bool own;
    };

    static void listed(pa_context*, const pa_sink_input_info* info, int eol, void* data) {
        auto* listing = static_cast<Listing*>(data);
        auto* self = listing->server->exclusion(listing->id);
        if (eol == 0 && info && self && info->sink == self->sink_) {
            if (prop(info->proplist, PA_PROP_APPLICATION_PROCESS_ID) == self->ownProcess_)
                listing->own = true;
            else
                listing->others.push_back(info->index);
        }
        if (eol == 0) return;
        if (self) {
            --self->listings_;
            if (eol > 0) self->reconcile(listing->others, listing->own);
        }
        delete listing;
    }

    void reconcile(const std::vector<std::uint32_t>& others, bool own) {
        ownPlaying_ = own;
        // The other programs' streams are recorded apart only while they are needed.
        const std::set<std::uint32_t> wanted = own ? std::set<std::uint32_t>(others.begin(), others.end())
                                                   : std::set<std::uint32_t>();
        for (auto it = others_.begin(); it != others_.end();) {
            if (wanted.count(it->first) && it->second->stream) {
                ++it;
                continue;
            }
            close(*it->second);
            it = others_.erase(it);
        }
        for (const auto index : wanted)
            if (!others_.count(index)) open(index);
    }

    void open(std::uint32_t sinkInput) {
        pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, std::uint32_t(format_.sampleRate), std::uint8_t(format_.channels)};
        pa_channel_map map;
        pa_channel_map_init_auto(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
        auto other = std::make_unique<Other>();
        other->owner = this;
        other->stream = pa_stream_new(server_->context(), "Velto capture of another program", &sampleFormat, &map);
        if (!other->stream) return;  // that program stays out of the capture until its next change
        pa_stream_set_monitor_stream(other->stream, sinkInput);
        pa_stream_set_read_callback(other->stream, &OwnPlaybackExclusion::readOther, other.get());
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(framesPerBuffer_ * pa_frame_size(&sampleFormat));
        if (pa_stream_connect_record(other->stream, monitorSource_.c_str(), &attr,
                                     pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE)) < 0) {
            close(*other);
            return;
        }
        others_[sinkInput] = std::move(other);
    }

    static void close(Other& other) {
        if (!other.stream) return;
        pa_stream_set_read_callback(other.stream, nullptr, nullptr);
        pa_stream_disconnect(other.stream);
        pa_stream_unref(other.stream);
        other.stream = nullptr;
    }

    static void readOther(pa_stream* s, size_t, void* data) {
        auto* other = static_cast<Other*>(data);
        const auto channels = std::size_t(other->owner->format_.channels);
        // More than a few buffers in hand (or two of the monitor's longest reads, see ReadPace)
        // means the monitor has stopped taking them: keep the newest.
        const std::size_t cap = std::max(std::size_t(other->owner->framesPerBuffer_) * 8,
                                         std::size_t(2 * other->owner->format_.sampleRate / 5)) *
                                channels;
        while (pa_stream_readable_size(s) > 0) {
            const void* bytes = nullptr;
            size_t size = 0;
            if (pa_stream_peek(s, &bytes, &size) < 0 || size == 0) return;
            if (bytes) {
                const auto* samples = static_cast<const float*>(bytes);
                other->queued.insert(other->queued.end(), samples, samples + size / sizeof(float));
            }
            pa_stream_drop(s);
        }
        if (other->queued.size() > cap) {
            const std::size_t extra = (other->queued.size() - cap) / channels * channels;
            other->queued.erase(other->queued.begin(), other->queued.begin() + long(extra));
        }
    }

    PulseSoundServer* server_;
    std::uint64_t id_ = 0;
    std::uint32_t sink_;
    std::string monitorSource_;
    StreamFormat format_;
    std::uint32_t framesPerBuffer_;
    std::string ownProcess_;
    bool ownPlaying_ = false;
    int listings_ = 0;  // listings asked for and not yet answered
    bool heldWhileOwnPlayed_ = false;
    std::map<std::uint32_t, std::unique_ptr<Other>> others_;
};

// --- server ---------------------------------------------------------------------------------

PulseSoundServer::PulseSoundServer(const std::string& applicationName) : applicationName_(applicationName) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) throw SoundServerError("main loop", PA_ERR_INTERNAL);
    pa_threaded_mainloop_set_name(loop_, "velto.pulse");
    context_ = makeContext();
    if (!context_) {
        pa_threaded_mainloop_free(loop_);
        throw SoundServerError("context", PA_ERR_INTERNAL);
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_context_unref(context_);
        pa_threaded_mainloop_free(loop_);
        throw SoundServerError("main loop", PA_ERR_INTERNAL);
    }
    int error = 0;
    {
        Locked locked(loop_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error = pa_context_errno(context_);
        } else {
            while (true) {
                const auto state = pa_context_get_state(context_);
                if (state == PA_CONTEXT_READY) break;
                if (!PA_CONTEXT_IS_GOOD(state)) {
                    error = pa_context_errno(context_);
                    if (!error) error = PA_ERR_CONNECTIONREFUSED;
                    break;
                }
                pa_threaded_mainloop_wait(loop_);
            }
        }
        established_ = started_ = error == 0;
        if (error) closing_ = true;
    }
    if (error) {
        pa_threaded_mainloop_stop(loop_);
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_free(loop_);
        throw SoundServerError("connect", error);
    }
}

PulseSoundServer::~PulseSoundServer() {
    {
        Locked locked(loop_);
        closing_ = true;
        if (reconnectTimer_) pa_threaded_mainloop_get_api(loop_)->time_free(std::exchange(reconnectTimer_, nullptr));
        exclusions_.clear();
        dropContext(std::exchange(context_, nullptr));
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

pa_context* PulseSoundServer::makeContext() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, applicationName_.c_str());
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "velto");
    auto* context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), applicationName_.c_str(), props);
    pa_proplist_free(props);
    if (context) pa_context_set_state_callback(context, &PulseSoundServer::contextState, this);
    return context;
}

void PulseSoundServer::dropContext(pa_context* context) {
    if (!context) return;
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
}

void PulseSoundServer::contextState(pa_context* c, void* data) {
    auto* self = static_cast<PulseSoundServer*>(data);
    self->signal();
    if (c != self->context_ || self->closing_ || !self->started_) return;
    const auto state = pa_context_get_state(c);
    if (state == PA_CONTEXT_READY && !self->established_) {
        // Back after a loss: the subscription is made again on the new connection, the defaults
        // compared with those known before, and the watchers told.
        self->established_ = true;
        if (self->subscribed_) {
            pa_context_set_subscribe_callback(c, &PulseSoundServer::subscribeCallback, self);
            if (auto* op = pa_context_subscribe(
                    c,
                    pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK |
                                           PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT |
                                           PA_SUBSCRIPTION_MASK_SINK_INPUT),
                    nullptr, nullptr))
                pa_operation_unref(op);
            self->onServerChanged();
        }
        self->broadcast({ServerEvent::Kind::serverReturned, std::nullopt, 0});
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        self->connectionLost();
    }
}

void PulseSoundServer::connectionLost() {
    if (established_) {
        established_ = false;
        // The other programs' streams of the exclusions ended with the connection.
        exclusions_.clear();
        broadcast({ServerEvent::Kind::serverLost, std::nullopt, 0});
    }
    scheduleReconnect();
}

void PulseSoundServer::scheduleReconnect() {
    if (closing_ || reconnectTimer_) return;
    auto* api = pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), 250 * PA_USEC_PER_MSEC);
    reconnectTimer_ = api->time_new(
        api, &when,
        [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* data) {
            auto* self = static_cast<PulseSoundServer*>(data);
            api->time_free(event);
            self->reconnectTimer_ = nullptr;
            self->reconnect();
        },
        this);
}

// On the loop's thread, with no call of the old context on the stack.
void PulseSoundServer::reconnect() {
    if (closing_) return;
    dropContext(std::exchange(context_, nullptr));
    context_ = makeContext();
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // Refused at once (no server socket yet): the failed context stays current until the next try.
        scheduleReconnect();
    }
}

bool PulseSoundServer::isConnected() {
    Locked locked(loop_);
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

void PulseSoundServer::wait(pa_operation* op, const char* step) {
    if (!op) throw SoundServerError(step, pa_context_errno(context_));
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
    const bool cancelled = pa_operation_get_state(op) == PA_OPERATION_CANCELLED;
    pa_operation_unref(op);
    if (cancelled) throw SoundServerError(step, pa_context_errno(context_) ? pa_context_errno(context_) : PA_ERR_KILLED);
}

PulseSoundServer::ServerNames PulseSoundServer::serverNames() {
    struct Data {
        PulseSoundServer* self;
        ServerNames names;
    } data{this, {}};
    auto* op = pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* info, void* d) {
            auto* data = static_cast<Data*>(d);
            if (info) {
                data->names.sink = info->default_sink_name ? info->default_sink_name : "";
                data->names.source = info->default_source_name ? info->default_source_name : "";
            }
            data->self->signal();
        },
        &data);
    wait(op, "server info");
    return data.names;
}

std::optional<DeviceInfo> PulseSoundServer::sinkInfo(const std::string& name, std::string* monitor,
                                                     std::uint32_t* index) {
    if (name.empty()) return std::nullopt;
    struct Data {
        PulseSoundServer* self;
        std::optional<DeviceInfo> info;
        std::string monitor;
        std::uint32_t index = PA_INVALID_INDEX;
    } data{this, {}, {}};
    auto* op = pa_context_get_sink_info_by_name(
        context_, name.c_str(),
        [](pa_context*, const pa_sink_info* info, int eol, void* d) {
            auto* data = static_cast<Data*>(d);
            if (eol == 0 && info) {
                data->info = DeviceInfo{info->name ? info->name : "", info->description ? info->description : "",
                                        prop(info->proplist, PA_PROP_DEVICE_BUS),
                                        {double(info->sample_spec.rate), int(info->sample_spec.channels)}};
                data->monitor = info->monitor_source_name ? info->monitor_source_name : "";
                data->index = info->index;
            }
            if (eol != 0) data->self->signal();
        },
        &data);
    wait(op, "sink info");
    if (monitor) *monitor = data.monitor;
    if (index) *index = data.index;
    return data.info;
}

std::optional<DeviceInfo> PulseSoundServer::sourceInfo(const std::string& name) {
    if (name.empty()) return std::nullopt;
    struct Data {
        PulseSoundServer* self;
        std::optional<DeviceInfo> info;
    } data{this, {}};
    auto* op = pa_context_get_source_info_by_name(
        context_, name.c_str(),
        [](pa_context*, const pa_source_info* info, int eol, void* d) {
            auto* data = static_cast<Data*>(d);
            if (eol == 0 && info)
                data->info = DeviceInfo{info->name ? info->name : "", info->description ? info->description : "",
                                        prop(info->proplist, PA_PROP_DEVICE_BUS),
                                        {double(info->sample_spec.rate), int(info->sample_spec.channels)}};
            if (eol != 0) data->self->signal();
        },
        &data);
    wait(op, "source info");
    return data.info;
}

std::optional<DeviceInfo> PulseSoundServer::defaultInput() {
    ensureOffLoop("default input");
    Locked locked(loop_);
    try {
        return sourceInfo(serverNames().source);
    } catch (const SoundServerError&) {
        return std::nullopt;
    }
}

std::optional<DeviceInfo> PulseSoundServer::defaultOutput() {
    ensureOffLoop("default output");
    Locked locked(loop_);
    try {
        return sinkInfo(serverNames().sink);
    } catch (const SoundServerError&) {
        return std::nullopt;
    }
}

std::vector<RecordingClient> PulseSoundServer::recordingClients() {
    ensureOffLoop("recording clients");
    Locked locked(loop_);
    struct Data {
        PulseSoundServer* self;
        std::vector<RecordingClient> clients;
    } data{this, {}};
    auto* op = pa_context_get_source_output_info_list(
        context_,
        [](pa_context*, const pa_source_output_info* info, int eol, void* d) {
            auto* data = static_cast<Data*>(d);
            if (eol == 0 && info)
                data->clients.push_back({info->index, prop(info->proplist, PA_PROP_APPLICATION_NAME),
                                         prop(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY),
                                         prop(info->proplist, PA_PROP_APPLICATION_PROCESS_ID), info->corked != 0,
                                         info->mute != 0, prop(info->proplist, PA_PROP_APPLICATION_ID),
                                         prop(info->proplist, "pipewire.access.portal.app_id")});
            if (eol != 0) data->self->signal();
        },
        &data);
    try {
        wait(op, "recording clients");
    } catch (const SoundServerError&) {
        return {};
    }
    return data.clients;
}

std::unique_ptr<CaptureStream> PulseSoundServer::startCapture(CaptureSource source, std::uint32_t framesPerBuffer,
                                                              Deliver deliver, Ended onEnded) {
    ensureOffLoop("start capture");
    if (framesPerBuffer == 0) throw SoundServerError("buffer size", PA_ERR_INVALID);
    std::string sourceName;
    std::optional<DeviceInfo> device;
    std::uint32_t sink = PA_INVALID_INDEX;
    {
        Locked locked(loop_);
        const auto names = serverNames();
        if (source == CaptureSource::defaultInput) {
            device = sourceInfo(names.source);
            sourceName = names.source;
            if (!device) throw SoundServerError("default source", PA_ERR_NOENTITY);
        } else {
            device = sinkInfo(names.sink, &sourceName, &sink);
            if (!device || sourceName.empty()) throw SoundServerError("default sink monitor", PA_ERR_NOENTITY);
        }
    }
    if (device->format.sampleRate <= 0 || device->format.channels <= 0)
        throw SoundServerError("source format", PA_ERR_NOTSUPPORTED);
    auto stream = std::make_unique<PulseCaptureStream>(shared_from_this(), device->format, framesPerBuffer,
                                                       std::move(deliver), std::move(onEnded));
    stream->open(sourceName);
    if (source == CaptureSource::defaultOutputMonitor) {
        {
            Locked locked(loop_);
            ensureSubscribed();  // before the first listing, so no later change is missed
        }
        stream->excludeOwnPlayback(sink, sourceName);
    }
    return stream;
}

void PulseSoundServer::ensureSubscribed() {
    if (subscribed_) return;
    subscribed_ = true;
    try {
        const auto names = serverNames();
        lastSink_ = names.sink;
        lastSource_ = names.source;
        if (auto sink = sinkInfo(names.sink)) lastSinkRate_ = sink->format.sampleRate;
        if (auto source = sourceInfo(names.source)) lastSourceFormat_ = source->format;
    } catch (const SoundServerError&) {
    }
    pa_context_set_subscribe_callback(context_, &PulseSoundServer::subscribeCallback, this);
    auto* op = pa_context_subscribe(
        context_,
        pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                               PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SINK_INPUT),
        [](pa_context*, int, void* self) { static_cast<PulseSoundServer*>(self)->signal(); }, this);
    wait(op, "subscribe");
}

std::unique_ptr<Subscription> PulseSoundServer::subscribe(std::function<void(const ServerEvent&)> onEvent) {
    ensureOffLoop("subscribe");
    std::uint64_t id = 0;
    {
        std::lock_guard guard(watchers_.lock);
        id = watchers_.next++;
    }
    {
        Locked locked(loop_);
        ensureSubscribed();
        std::lock_guard guard(watchers_.lock);
        watchers_.events[id] = std::move(onEvent);
    }
    return std::make_unique<PulseSubscription>(shared_from_this(), id);
}

std::unique_ptr<Subscription> PulseSoundServer::watchMute(std::uint32_t streamIndex, std::function<void(bool)> onChange) {
    ensureOffLoop("watch mute");
    std::uint64_t id = 0;
    {
        Locked locked(loop_);
        ensureSubscribed();
        std::lock_guard guard(watchers_.lock);
        id = watchers_.next++;
        watchers_.mutes[id] = {streamIndex, std::move(onChange), std::nullopt};
    }
    return std::make_unique<PulseSubscription>(shared_from_this(), id);
}

void PulseSoundServer::removeWatcher(std::uint64_t id) {
    std::lock_guard guard(watchers_.lock);
    watchers_.events.erase(id);
    watchers_.mutes.erase(id);
}

void PulseSoundServer::broadcast(const ServerEvent& event) {
    std::vector<std::function<void(const ServerEvent&)>> receivers;
    {
        std::lock_guard guard(watchers_.lock);
        for (auto& [id, f] : watchers_.events) receivers.push_back(f);
    }
    for (auto& f : receivers) f(event);
}

void PulseSoundServer::subscribeCallback(pa_context* c, pa_subscription_event_type_t t, uint32_t index, void* data) {
    auto* self = static_cast<PulseSoundServer*>(data);
    const auto facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto type = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        for (auto& [id, exclusion] : self->exclusions_) exclusion->refresh();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        self->onServerChanged();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && type == PA_SUBSCRIPTION_EVENT_CHANGE) {
        pa_operation_unref(pa_context_get_sink_info_by_index(
            c, index,
            [](pa_context*, const pa_sink_info* info, int eol, void* d) {
                auto* self = static_cast<PulseSoundServer*>(d);
                if (eol != 0 || !info || !info->name || self->lastSink_ != info->name) return;
                const double rate = info->sample_spec.rate;
                if (rate > 0 && rate != self->lastSinkRate_) {
                    self->lastSinkRate_ = rate;
                    self->broadcast({ServerEvent::Kind::outputRateChanged, std::nullopt, rate});
                }
            },
            self));
    } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && type == PA_SUBSCRIPTION_EVENT_CHANGE) {
        // The default source taking another rate or channel count: the microphone's reconfiguration.
        pa_operation_unref(pa_context_get_source_info_by_index(
            c, index,
            [](pa_context*, const pa_source_info* info, int eol, void* d) {
                auto* self = static_cast<PulseSoundServer*>(d);
                if (eol != 0 || !info || !info->name || self->lastSource_ != info->name) return;
                const StreamFormat format{double(info->sample_spec.rate), int(info->sample_spec.channels)};
                if (format.sampleRate <= 0 || format.channels <= 0) return;
                if (format.sampleRate == self->lastSourceFormat_.sampleRate &&
                    format.channels == self->lastSourceFormat_.channels)
                    return;
                self->lastSourceFormat_ = format;
                self->broadcast({ServerEvent::Kind::inputFormatChanged, std::nullopt, format.sampleRate});
            },
            self));
    } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT) {
        self->broadcast({ServerEvent::Kind::recordingClientsChanged, std::nullopt, 0});
        if (type != PA_SUBSCRIPTION_EVENT_CHANGE) return;
        bool watched = false;
        {
            std::lock_guard guard(self->watchers_.lock);
            for (auto& [id, m] : self->watchers_.mutes) watched = watched || m.stream == index;
        }
        if (!watched) return;
        pa_operation_unref(pa_context_get_source_output_info(
            c, index,
            [](pa_context*, const pa_source_output_info* info, int eol, void* d) {
                auto* self = static_cast<PulseSoundServer*>(d);
                if (eol != 0 || !info) return;
                std::vector<std::function<void(bool)>> receivers;
                {
                    std::lock_guard guard(self->watchers_.lock);
                    for (auto& [id, m] : self->watchers_.mutes) {
                        if (m.stream != info->index) continue;
                        const bool muted = info->mute != 0;
                        if (m.last && *m.last == muted) continue;
                        m.last = muted;
                        receivers.push_back(m.onChange);
                    }
                }
                for (auto& f : receivers) f(info->mute != 0);
            },
            self));
    }
}

void PulseSoundServer::onServerChanged() {
    pa_operation_unref(pa_context_get_server_info(
        context_,
        [](pa_context* c, const pa_server_info* info, void* d) {
            auto* self = static_cast<PulseSoundServer*>(d);
            if (!info) return;
            const std::string sink = info->default_sink_name ? info->default_sink_name : "";
            const std::string source = info->default_source_name ? info->default_source_name : "";
            if (source != self->lastSource_) {
                self->lastSource_ = source;
                pa_operation_unref(pa_context_get_source_info_by_name(
                    c, source.c_str(),
                    [](pa_context*, const pa_source_info* i, int eol, void* d) {
                        auto* self = static_cast<PulseSoundServer*>(d);
                        if (eol < 0) self->broadcast({ServerEvent::Kind::defaultInputChanged, std::nullopt, 0});
                        if (eol != 0 || !i) return;
                        self->lastSourceFormat_ = {double(i->sample_spec.rate), int(i->sample_spec.channels)};
                        std::optional<std::string> name;
                        if (i->description && *i->description) name = i->description;
                        self->broadcast({ServerEvent::Kind::defaultInputChanged, name, 0});
                    },
                    self));
            }
            if (sink != self->lastSink_) {
                self->lastSink_ = sink;
                pa_operation_unref(pa_context_get_sink_info_by_name(
                    c, sink.c_str(),
                    [](pa_context*, const pa_sink_info* i, int eol, void* d) {
                        auto* self = static_cast<PulseSoundServer*>(d);
                        if (eol < 0) self->broadcast({ServerEvent::Kind::defaultOutputChanged, std::nullopt, 0});
                        if (eol != 0 || !i) return;
                        self->lastSinkRate_ = i->sample_spec.rate;
                        std::optional<std::string> name;
                        if (i->description && *i->description) name = i->description;
                        self->broadcast({ServerEvent::Kind::defaultOutputChanged, name, 0});
                    },
                    self));
            }
        },
        this));
}

std::uint64_t PulseSoundServer::addExclusion(std::unique_ptr<OwnPlaybackExclusion> exclusion) {
    const auto id = nextExclusion_++;
    exclusion->setId(id);
    auto* added = exclusion.get();
    exclusions_[id] = std::move(exclusion);
    added->refresh();
    return id;
}

void PulseSoundServer::removeExclusion(std::uint64_t id) { exclusions_.erase(id); }

OwnPlaybackExclusion* PulseSoundServer::exclusion(std::uint64_t id) {
    const auto it = exclusions_.find(id);
    return it == exclusions_.end() ? nullptr : it->second.get();
}

// --- capture stream -------------------------------------------------------------------------

void PulseCaptureStream::stateCallback(pa_stream* s, void* data) {
    auto* self = static_cast<PulseCaptureStream*>(data);
    self->server_->signal();
    if (self->index_ == PA_INVALID_INDEX) return;  // still opening: open reports a failure itself
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(s))) return;
    if (auto ended = std::exchange(self->onEnded_, {})) ended();
}

void PulseCaptureStream::open(const std::string& sourceName) {
    auto* loop = server_->loop();
    Locked locked(loop);
    pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, std::uint32_t(format_.sampleRate), std::uint8_t(format_.channels)};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, sampleSpec.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(server_->context(), "Velto capture", &sampleSpec, &map);
    if (!stream_) throw SoundServerError("create stream", pa_context_errno(server_->context()));
    pa_stream_set_state_callback(stream_, &PulseCaptureStream::stateCallback, this);
    pa_stream_set_read_callback(stream_, &PulseCaptureStream::readCallback, this);
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    // The server is read a tenth of a second at a time (a fifth once the stream is silent; see
    // ReadPace), or a buffer when buffers are longer: the buffers of one read reach the consumers
    // back to back, so the threads downstream wake once a read rather than once a buffer (a
    // silent call costs little more than its wake-ups).
    attr.fragsize = std::uint32_t(pace_.soundingFrames() * pa_frame_size(&sampleSpec));
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE);
    auto fail = [&](const char* step) {
        const int error = pa_context_errno(server_->context());
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
        throw SoundServerError(step, error ? error : PA_ERR_UNKNOWN);
    };
    if (pa_stream_connect_record(stream_, sourceName.c_str(), &attr, flags) < 0) fail("connect stream");
    while (true) {
        const auto state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY) break;
        if (!PA_STREAM_IS_GOOD(state)) fail("connect stream");
        pa_threaded_mainloop_wait(loop);
    }
    index_ = pa_stream_get_index(stream_);
}

void PulseCaptureStream::excludeOwnPlayback(std::uint32_t sinkIndex, const std::string& monitorSource) {
    Locked locked(server_->loop());
    if (!stream_ || sinkIndex == PA_INVALID_INDEX) return;
    exclusion_ = server_->addExclusion(
        std::make_unique<OwnPlaybackExclusion>(server_.get(), sinkIndex, monitorSource, format_, framesPerBuffer_));
}

void PulseCaptureStream::read(pa_stream* s) {
    const auto frameBytes = std::size_t(format_.channels) * sizeof(float);
    while (pa_stream_readable_size(s) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) return;
        std::optional<std::uint64_t> time;
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(s, &latency, &negative) == 0) {
            // The oldest unread frame was captured `latency` ago.
            const auto now = monotonicNow();
            const std::uint64_t lat = negative ? 0 : std::uint64_t(latency) * 1000ULL;
            time = now > lat ? now - lat : 0;
        }
        const std::size_t frames = bytes / frameBytes;
        if (data) {
            const auto* samples = static_cast<const float*>(data);
            if (const auto readFrames = pace_.heard(frames, std::span<const float>(samples, frames * format_.channels)))
                setReadFrames(s, *readFrames);
            append(samples, frames, time);
        } else {
            // A hole: the server lost data. Start afresh at the next fragment's time.
            pending_.clear();
            pendingStart_.reset();
        }
        pa_stream_drop(s);
    }
}

// Asks the server for reads of `frames` frames from now on; the stream keeps its other metrics.
void PulseCaptureStream::setReadFrames(pa_stream* s, std::uint32_t frames) {
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(std::size_t(frames) * std::size_t(format_.channels) * sizeof(float));
    if (pa_operation* op = pa_stream_set_buffer_attr(s, &attr, nullptr, nullptr)) pa_operation_unref(op);
}

void PulseCaptureStream::append(const float* data, std::size_t frames, std::optional<std::uint64_t> time) {
    const auto channels = std::size_t(format_.channels);
    const double nsPerFrame = 1e9 / format_.sampleRate;
    const auto pendingFrames = pending_.size() / channels;
    if (time) {
        // Keep the running time while the server's reading agrees within 10 ms; follow it otherwise.
        const double measuredStart = double(*time) - double(pendingFrames) * nsPerFrame;
        if (!pendingStart_ || std::abs(measuredStart - double(*pendingStart_)) > 10e6)
            pendingStart_ = measuredStart > 0 ? std::uint64_t(measuredStart) : 0;
    } else if (pendingFrames == 0) {
        pendingStart_.reset();
    }
    pending_.insert(pending_.end(), data, data + frames * channels);
    const std::size_t chunkSamples = std::size_t(framesPerBuffer_) * channels;
    std::size_t offset = 0;
    auto* exclusion = exclusion_ ? server_->exclusion(exclusion_) : nullptr;
    // While the sink's streams are listed, what the monitor gave waits for the answer (a quarter
    // of a second at most): a stream that just started may be the application's own, and its
    // first sounds are left out as the rest of it is.
    if (exclusion && exclusion->listing() && pending_.size() < std::size_t(format_.sampleRate / 4) * channels) return;
    while (pending_.size() - offset >= chunkSamples) {
        if (exclusion && exclusion->leavesOut()) exclusion->replace(pending_.data() + offset, framesPerBuffer_);
        CapturedChunk chunk{std::span<const float>(pending_.data() + offset, chunkSamples), framesPerBuffer_, format_,
                            pendingStart_};
        if (pendingStart_) pendingStart_ = *pendingStart_ + std::uint64_t(std::llround(framesPerBuffer_ * nsPerFrame));
        if (deliver_) deliver_(chunk);
        offset += chunkSamples;
    }
    if (offset) pending_.erase(pending_.begin(), pending_.begin() + long(offset));
    if (exclusion) exclusion->released();
}

void PulseCaptureStream::setMuted(bool muted) {
    server_->ensureOffLoop("mute stream");
    Locked locked(server_->loop());
    // A stream the server ended keeps its index, which the server may since have given another.
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) throw SoundServerError("mute stream", PA_ERR_BADSTATE);
    struct Data {
        PulseSoundServer* server;
        int success = 0;
    } data{server_.get()};
    auto* op = pa_context_set_source_output_mute(
        server_->context(), index_, muted ? 1 : 0,
        [](pa_context*, int success, void* d) {
            auto* data = static_cast<Data*>(d);
            data->success = success;
            data->server->signal();
        },
        &data);
    server_->wait(op, "mute stream");
    if (!data.success) throw SoundServerError("mute stream", pa_context_errno(server_->context()));
    muted_ = muted;
}

void PulseCaptureStream::stop() {
    if (!stream_) return;
    Locked locked(server_->loop());
    if (exclusion_) server_->removeExclusion(std::exchange(exclusion_, 0));
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

}  // namespace

std::shared_ptr<SoundServer> connectSoundServer(const std::string& applicationName) {
    static std::mutex lock;
    static std::weak_ptr<PulseSoundServer> shared;
    std::lock_guard guard(lock);
    if (auto existing = shared.lock(); existing && existing->isConnected()) return existing;
    auto server = std::make_shared<PulseSoundServer>(applicationName);
    shared = server;
    return server;
}

}  // namespace velto::platform::audio
