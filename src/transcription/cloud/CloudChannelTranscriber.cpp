#include "transcription/cloud/CloudChannelTranscriber.h"

#include "api/APIError.h"
#include "audio/PcmConverter.h"
#include "core/SerialQueue.h"
#include "core/Strings.h"
#include "transcription/cloud/CloudStreamDialect.h"
#include "transcription/cloud/DeepgramLineAssembly.h"
#include "transcription/cloud/SonioxLineAssembly.h"

#include <QMetaEnum>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>
#include <cmath>
#include <deque>
#include <variant>

namespace velto::transcription::cloud {

using store::model::AudioChannel;

Q_LOGGING_CATEGORY(cloudTranscriptionLog, "velto.cloud-transcription")

namespace {

using Clockwork = std::chrono::nanoseconds;

QString channelName(AudioChannel channel) { return rawText(channel); }

// The description of a failure for logs and for the update stream's end. Socket errors are
// described by their code only: Qt's own texts may carry the socket URL.
QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& e) {
        return e.localizedDescription();
    } catch (const CloudStreamDialect::DialectError& e) {
        return e.localizedDescription();
    } catch (const CloudChannelTranscriber::StreamError& e) {
        return e.localizedDescription();
    } catch (const api::SingleSignOnRequired& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Resumes the waiters of a one-time event on their own threads.
struct Latch {
    std::mutex mutex;
    bool done = false;
    std::vector<std::pair<std::coroutine_handle<>, QObject*>> waiters;

    void open() {
        std::vector<std::pair<std::coroutine_handle<>, QObject*>> woken;
        {
            std::lock_guard guard(mutex);
            done = true;
            woken.swap(waiters);
        }
        for (auto [handle, context] : woken) {
            if (context) core::detail::resumeOn(context, handle);
            else handle.resume();
        }
    }
    struct Awaiter {
        std::shared_ptr<Latch> latch;
        bool await_ready() {
            std::lock_guard guard(latch->mutex);
            return latch->done;
        }
        bool await_suspend(std::coroutine_handle<> handle) {
            std::lock_guard guard(latch->mutex);
            if (latch->done) return false;
            latch->waiters.emplace_back(handle, core::detail::resumeContext());
            return true;
        }
        void await_resume() {}
    };
};

}  // namespace

CloudChannelTranscriber::StreamError::StreamError(Kind kind, QString text)
    : std::runtime_error(text.toStdString()), kind_(kind), text_(std::move(text)) {}

QString CloudChannelTranscriber::StreamError::localizedDescription() const {
    switch (kind_) {
    case Kind::vendor: return text_;
    case Kind::socket: return core::strings::format("transcription.cloud.error.socket", {text_});
    case Kind::closed: return core::strings::text("transcription.cloud.error.closed");
    }
    return text_;
}

std::int16_t CloudChannelTranscriber::wireSample(float x) {
    if (!(x < 1.0f)) return 32767;  // 1 and above, and NaN
    const double scaled = double(std::max(x, -1.0f)) * 32767.0;
    return static_cast<std::int16_t>(std::lround(scaled));
}

bool CloudChannelTranscriber::isVoice(const std::vector<float>& samples) {
    if (samples.empty()) return false;
    float sum = 0;
    for (float s : samples) sum += s * s;
    return std::sqrt(sum / float(samples.size())) >= CloudStreamGate::voiceLevel;
}

struct CloudChannelTranscriber::Converter {
    audio::PcmConverter converter = audio::PcmConverter::toSpeech();
};

// ---------------------------------------------------------------------------------------------
// State on the transcriber's thread.

struct CloudChannelTranscriber::State {
    struct StreamSetup {
        AudioChannel channel;
        std::shared_ptr<CloudTranscriptionSessions> sessions;
        CloudStreamOptions options;
        std::shared_ptr<RoomSpeakerNumbering> numbering;
    };
    using Assembler = std::variant<std::monostate, SonioxLineAssembler, DeepgramLineAssembler>;

    struct Stream {
        explicit Stream(StreamSetup setup) : setup(std::move(setup)) {}
        QUuid id = QUuid::createUuid();
        StreamClock clock;
        StreamSetup setup;
        std::optional<RoomSpeakerNumbering::Stream> speakers;
        std::vector<std::int16_t> pending;
        QWebSocket* socket = nullptr;
        bool connected = false;
        std::deque<std::variant<QString, QByteArray>> outbox;  // sent once the socket has connected
        std::optional<CloudStreamDialect> dialect;
        Assembler assembler;
        std::optional<QString> slug;
        std::optional<Clockwork> openedAt;
        Clockwork lastSentAt{0};
        bool ending = false;
        bool done = false;
    };
    using StreamPtr = std::shared_ptr<Stream>;

    CloudChannelTranscriber* owner;
    std::weak_ptr<CloudChannelTranscriber> weak;
    AudioChannel channel;
    std::shared_ptr<CloudTranscriptionSessions> sessions;
    CloudStreamOptions options;
    LiveTerms liveTerms;
    MakeFallback makeFallback;
    OnFallback onFallback;
    Tuning tuning;
    core::Clock* clock;

    QThread* thread = nullptr;
    QObject* worker = nullptr;  // lives on `thread`; parent of the sockets and timers
    QObject* home = nullptr;    // the creator's thread, where the fall-back is made

    std::int64_t samplesSeen = 0;
    CloudStreamGate gate;
    std::vector<float> preRoll;
    std::vector<float> retained;
    double retainedStart = 0;
    StreamPtr current;
    std::vector<StreamPtr> closing;
    bool finishing = false;
    std::vector<std::function<void()>> drained;
    QTimer* keepalive = nullptr;
    std::optional<InPerson> inPerson;
    bool suspended = false;
    bool onDevice = false;
    std::vector<audio::PcmBuffer> held;
    std::shared_ptr<LiveTranscriber> device;
    std::shared_ptr<Latch> deviceSetup;
    std::shared_ptr<Latch> forwarding;
    bool deviceFailed = false;
    bool droppingLogged = false;

    State(CloudChannelTranscriber* owner, AudioChannel channel, std::shared_ptr<CloudTranscriptionSessions> sessions,
          CloudStreamOptions options, LiveTerms liveTerms, MakeFallback makeFallback, double silenceSpan,
          OnFallback onFallback, Tuning tuning)
        : owner(owner), channel(channel), sessions(std::move(sessions)), options(std::move(options)),
          liveTerms(std::move(liveTerms)), makeFallback(std::move(makeFallback)), onFallback(std::move(onFallback)),
          tuning(tuning), clock(tuning.clock ? tuning.clock : &core::Clock::system()),
          gate(silenceSpan, CloudChannelTranscriber::maxStreamDuration) {}

    [[nodiscard]] QString name() const { return channelName(channel); }
    [[nodiscard]] Clockwork now() const { return clock->monotonic(); }

    void emitUpdate(const Stream& stream, TranscriptUpdate update) { owner->stream_->yield(update.withStreamID(stream.id)); }

    // ---- Taking samples ------------------------------------------------------------------------

    void take(std::vector<float> samples) {
        const std::size_t n = samples.size();
        samplesSeen += std::int64_t(n);
        const double t = double(samplesSeen) / sampleRate;
        if (suspended) {
            if (onDevice) feedDevice(std::vector<float>(n, 0.0f));
            return;
        }
        if (onDevice) {
            feedDevice(std::move(samples));
            return;
        }
        if (finishing) return;
        if (inPerson) {
            streamRoom(std::move(samples), t);
            return;
        }
        const auto action = gate.update(isVoice(samples), t);
        if (action == CloudStreamGate::Action::open) {
            startWith(std::move(samples), t, setupStream());
            return;
        }
        if (current) {
            addRetained(samples);
            appendPending(*current, samples);
            if (current->dialect) sendPending(*current, false);
        } else {
            preRoll.insert(preRoll.end(), samples.begin(), samples.end());
            trimFront(preRoll, preRollSamples);
        }
        if (action == CloudStreamGate::Action::close) closeCurrent();
    }

    void startWith(std::vector<float> samples, double t, StreamSetup setup) {
        retained = std::move(preRoll);
        preRoll.clear();
        retained.insert(retained.end(), samples.begin(), samples.end());
        retainedStart = t - double(retained.size()) / sampleRate;
        auto stream = createStream(std::move(setup), retainedStart);
        appendPending(*stream, retained);
        current = stream;
        start(stream, std::nullopt);
    }

    void streamRoom(std::vector<float> samples, double t) {
        if (current) {
            addRetained(samples);
            appendPending(*current, samples);
            if (current->dialect) sendPending(*current, false);
            if (t - current->clock.origin >= maxStreamDuration) closeCurrent();
            return;
        }
        startWith(std::move(samples), t, setupStream());
    }

    static void trimFront(std::vector<float>& samples, std::size_t limit) {
        if (samples.size() > limit) samples.erase(samples.begin(), samples.end() - std::ptrdiff_t(limit));
    }

    StreamSetup setupStream() {
        CloudStreamOptions chosen = options;
        const QStringList terms = liveTerms ? liveTerms() : QStringList();
        if (!terms.isEmpty())
            chosen = CloudStreamOptions(options.languageHints, options.terms + terms, options.language,
                                        options.separatesSpeakers);
        if (inPerson) {
            chosen = CloudStreamOptions(chosen.languageHints, chosen.terms, chosen.language, true);
            return {AudioChannel::room, inPerson->sessions, chosen, inPerson->numbering};
        }
        return {channel, sessions, chosen, nullptr};
    }

    void addRetained(const std::vector<float>& samples) {
        retained.insert(retained.end(), samples.begin(), samples.end());
        if (retained.size() > retainedSamples) {
            const std::size_t removed = retained.size() - retainedSamples;
            retained.erase(retained.begin(), retained.begin() + std::ptrdiff_t(removed));
            retainedStart += double(removed) / sampleRate;
        }
    }

    void confirm(double confirmedUntil) {
        const double exact = std::floor((confirmedUntil - retainedStart) * sampleRate);
        const std::size_t n = exact <= 0 ? 0 : std::min(retained.size(), std::size_t(exact));
        if (n == 0) return;
        retained.erase(retained.begin(), retained.begin() + std::ptrdiff_t(n));
        retainedStart += double(n) / sampleRate;
    }

    void giveUpRetained() {
        preRoll.assign(retained.end() - std::ptrdiff_t(std::min(retained.size(), preRollSamples)), retained.end());
        retained.clear();
    }

    // ---- Streams -------------------------------------------------------------------------------

    StreamPtr createStream(StreamSetup setup, double origin) {
        auto numbering = setup.numbering;
        auto stream = std::make_shared<Stream>(std::move(setup));
        stream->clock = StreamClock{origin};
        if (numbering) stream->speakers = numbering->stream();
        stream->lastSentAt = now();
        return stream;
    }

    static void appendPending(Stream& stream, const std::vector<float>& samples) {
        stream.pending.reserve(stream.pending.size() + samples.size());
        for (float x : samples) stream.pending.push_back(wireSample(x));
    }

    void sendPending(Stream& stream, bool final) {
        std::size_t offset = 0;
        const std::size_t count = stream.pending.size();
        while (count - offset >= frameSamples || (final && count > offset)) {
            const std::size_t take = std::min(frameSamples, count - offset);
            QByteArray bytes(qsizetype(take * 2), Qt::Uninitialized);
            for (std::size_t i = 0; i < take; ++i) {
                const auto v = static_cast<std::uint16_t>(stream.pending[offset + i]);
                bytes[qsizetype(2 * i)] = char(v & 0xFF);
                bytes[qsizetype(2 * i + 1)] = char(v >> 8);
            }
            offset += take;
            if (stream.socket && !stream.done) {
                stream.lastSentAt = now();
                deliver(stream, bytes);
            }
        }
        stream.pending.erase(stream.pending.begin(), stream.pending.begin() + std::ptrdiff_t(offset));
    }

    void sendText(Stream& stream, const QString& text) {
        if (!stream.socket || stream.done) return;
        stream.lastSentAt = now();
        deliver(stream, text);
    }

    static void deliver(Stream& stream, std::variant<QString, QByteArray> message) {
        if (!stream.connected) {
            stream.outbox.push_back(std::move(message));
            return;
        }
        if (auto* text = std::get_if<QString>(&message)) stream.socket->sendTextMessage(*text);
        else stream.socket->sendBinaryMessage(std::get<QByteArray>(message));
    }

    // Asks the stream's grant source on the sessions actor's thread; the answer comes back here.
    void start(const StreamPtr& stream, std::optional<QString> replacing) {
        auto actor = stream->setup.sessions;
        QObject* context = actor->context() ? actor->context() : home;
        std::weak_ptr<CloudChannelTranscriber> self = weak;
        QMetaObject::invokeMethod(context, [self, stream, actor, replacing] {
            auto task = fetchGrant(self, stream, actor, replacing);
            Q_UNUSED(task);  // runs on; the coroutine frees itself when done
        }, Qt::QueuedConnection);
    }

    static QCoro::Task<void> fetchGrant(std::weak_ptr<CloudChannelTranscriber> self, StreamPtr stream,
                                        std::shared_ptr<CloudTranscriptionSessions> actor,
                                        std::optional<QString> replacing) {
        std::optional<TranscriptionSession> grant;
        std::exception_ptr error;
        try {
            if (replacing) {
                QCoro::Task<TranscriptionSession> asked = actor->replacement(*replacing);
                grant = co_await asked;
            } else {
                QCoro::Task<TranscriptionSession> asked = actor->session(actor->clock().now());
                grant = co_await asked;
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (auto owner = self.lock()) {
            owner->post([stream, grant, error](State& state) {
                if (grant) state.opening(stream, *grant);
                else state.failing(stream, error);
            });
        }
    }

    void opening(const StreamPtr& stream, const TranscriptionSession& grant) {
        if (stream->done) return;
        stream->slug = grant.endpointSlug;
        try {
            stream->dialect = CloudStreamDialect::make(grant, stream->setup.options);
        } catch (...) {
            failing(stream, std::current_exception());
            return;
        }
        if (stream->dialect->provider == TranscriptionSession::Provider::soniox)
            stream->assembler = SonioxLineAssembler(stream->setup.channel, stream->clock, stream->speakers);
        else
            stream->assembler = DeepgramLineAssembler(stream->setup.channel, stream->clock, stream->setup.options.language);

        auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, worker);
        stream->socket = socket;
        std::weak_ptr<CloudChannelTranscriber> self = weak;
        std::weak_ptr<Stream> weakStream = stream;
        auto onState = [self, weakStream](auto step) {
            return [self, weakStream, step](auto... args) {
                auto owner = self.lock();
                auto s = weakStream.lock();
                if (!owner || !s || s->done) return;
                step(*owner->state_, s, args...);
            };
        };
        QObject::connect(socket, &QWebSocket::connected, worker, onState([](State& state, const StreamPtr& s) {
            s->connected = true;
            while (!s->outbox.empty() && !s->done) {
                auto message = std::move(s->outbox.front());
                s->outbox.pop_front();
                deliver(*s, std::move(message));
            }
            Q_UNUSED(state);
        }));
        QObject::connect(socket, &QWebSocket::textMessageReceived, worker,
                         onState([](State& state, const StreamPtr& s, const QString& text) { state.handle(s, text); }));
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), worker,
                         onState([](State& state, const StreamPtr& s, QAbstractSocket::SocketError code) {
                             const char* key = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(code);
                             state.failing(s, std::make_exception_ptr(StreamError(
                                                  StreamError::Kind::socket, QString::fromLatin1(key ? key : "?"))));
                         }));
        QObject::connect(socket, &QWebSocket::disconnected, worker, onState([](State& state, const StreamPtr& s) {
            state.failing(s, std::make_exception_ptr(StreamError(StreamError::Kind::closed, QString())));
        }));
        socket->open(stream->dialect->request);
        stream->openedAt = now();
        qCInfo(cloudTranscriptionLog, "%s: stream open on %s from %.*f s", qUtf8Printable(channelName(stream->setup.channel)),
               qUtf8Printable(grant.endpointSlug), 1, stream->clock.origin);
        if (stream->dialect->firstMessage) sendText(*stream, *stream->dialect->firstMessage);
        sendPending(*stream, stream->ending);
        if (stream->ending) sendText(*stream, stream->dialect->end);
    }

    void handle(const StreamPtr& stream, const QString& text) {
        if (stream->done || !stream->dialect) return;
        const QByteArray utf8 = text.toUtf8();
        std::vector<TranscriptUpdate> updates;
        std::optional<QString> vendorError;
        bool finished = false;
        bool metadata = false;
        double confirmedUntil = stream->clock.origin;
        if (auto* soniox = std::get_if<SonioxLineAssembler>(&stream->assembler)) {
            const auto response = SonioxResponse::decode(utf8);
            if (!response) return;
            if (response->errorCode) {
                vendorError = QStringLiteral("Soniox ") + *response->errorCode + QStringLiteral(": ") +
                              response->errorMessage.value_or(QString());
            } else {
                updates = soniox->ingest(response->tokens, response->finalAudioProcMs);
                finished = response->finished;
            }
            confirmedUntil = soniox->confirmedUntil();
        } else if (auto* deepgram = std::get_if<DeepgramLineAssembler>(&stream->assembler)) {
            const auto message = DeepgramMessage::decode(utf8);
            if (!message) return;
            updates = deepgram->ingest(*message);
            metadata = message->type == QStringLiteral("Metadata");
            confirmedUntil = deepgram->confirmedUntil();
        }
        for (auto& update : updates) emitUpdate(*stream, std::move(update));
        if (stream == current) confirm(confirmedUntil);
        if (vendorError) {
            failing(stream, std::make_exception_ptr(StreamError(StreamError::Kind::vendor, *vendorError)));
            return;
        }
        if (finished || (metadata && stream->ending)) ending(stream);
    }

    void flushAssembler(Stream& stream) {
        std::optional<TranscriptUpdate> last;
        if (auto* soniox = std::get_if<SonioxLineAssembler>(&stream.assembler)) last = soniox->flush();
        else if (auto* deepgram = std::get_if<DeepgramLineAssembler>(&stream.assembler)) last = deepgram->flush();
        if (last) emitUpdate(stream, std::move(*last));
    }

    static void cancel(Stream& stream, QWebSocketProtocol::CloseCode code) {
        QWebSocket* socket = stream.socket;
        if (!socket) return;
        stream.socket = nullptr;
        stream.outbox.clear();
        if (socket->state() == QAbstractSocket::ConnectedState) {
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            socket->close(code);
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }

    void closeLog(const Stream& stream) {
        if (!stream.openedAt || !stream.slug) return;
        const auto elapsed = std::chrono::duration<double, std::milli>(now() - *stream.openedAt).count();
        qCInfo(cloudTranscriptionLog, "%s: stream on %s closed after %ld ms", qUtf8Printable(name()),
               qUtf8Printable(*stream.slug), long(std::lround(elapsed)));
    }

    void ending(const StreamPtr& stream) {
        if (stream->done) return;
        stream->done = true;
        flushAssembler(*stream);
        cancel(*stream, QWebSocketProtocol::CloseCodeNormal);
        closeLog(*stream);
        std::erase(closing, stream);
        if (stream == current) {
            current.reset();
            gate.reset();
            giveUpRetained();
        }
        checkDrained();
    }

    void closeCurrent() {
        if (!current) return;
        StreamPtr stream = std::move(current);
        current.reset();
        stream->ending = true;
        closing.push_back(stream);
        if (stream->dialect) {
            sendPending(*stream, true);
            sendText(*stream, stream->dialect->end);
        }
        std::weak_ptr<CloudChannelTranscriber> self = weak;
        QTimer::singleShot(tuning.closingGrace, worker, [self, stream] {
            auto owner = self.lock();
            if (!owner || stream->done) return;
            qCInfo(cloudTranscriptionLog, "%s: a closing stream didn't finish in time", qUtf8Printable(owner->state_->name()));
            owner->state_->ending(stream);
        });
        giveUpRetained();
    }

    void tick() {
        const auto idle = std::chrono::duration_cast<Clockwork>(std::chrono::duration<double>(keepAliveIdle));
        auto visit = [&](const StreamPtr& stream) {
            if (stream && stream->dialect && now() - stream->lastSentAt >= idle) sendText(*stream, stream->dialect->keepalive);
        };
        visit(current);
        const auto all = closing;
        for (const auto& stream : all) visit(stream);
    }

    void failing(const StreamPtr& stream, std::exception_ptr error) {
        if (stream->done) return;
        qCWarning(cloudTranscriptionLog, "%s: stream on %s failed: %s", qUtf8Printable(name()),
                  qUtf8Printable(stream->slug.value_or(QStringLiteral("?"))), qUtf8Printable(describe(error)));
        if (stream != current) {
            ending(stream);
            return;
        }
        stream->done = true;
        flushAssembler(*stream);
        cancel(*stream, QWebSocketProtocol::CloseCodeGoingAway);
        closeLog(*stream);
        current.reset();
        if (stream->slug && !finishing) {
            auto replacement = createStream(stream->setup, retainedStart);
            appendPending(*replacement, retained);
            current = replacement;
            start(replacement, *stream->slug);
            return;
        }
        moveToDevice(error);
    }

    void abandonCurrent() {
        StreamPtr stream = std::move(current);
        current.reset();
        stream->done = true;
        flushAssembler(*stream);
        cancel(*stream, QWebSocketProtocol::CloseCodeGoingAway);
        closeLog(*stream);
    }

    // ---- The device model ----------------------------------------------------------------------

    void moveToDevice(std::exception_ptr cause) {
        if (onDevice) return;
        onDevice = true;
        {
            std::lock_guard guard(owner->stateLock_);
            owner->movedToDevice_ = true;
        }
        if (cause)
            qCInfo(cloudTranscriptionLog, "%s: moving to the device model (%s)", qUtf8Printable(name()),
                   qUtf8Printable(describe(cause)));
        else
            qCInfo(cloudTranscriptionLog, "%s: moving to the device model with the other channel", qUtf8Printable(name()));

        std::vector<float> audio;
        double start = 0;
        if (current) {
            abandonCurrent();
            audio = std::move(retained);
            start = retainedStart;
        } else if (gate.isOpen()) {
            audio = std::move(retained);
            start = retainedStart;
        } else {
            audio = std::move(preRoll);
            start = double(samplesSeen) / sampleRate - double(audio.size()) / sampleRate;
        }
        gate.reset();
        retained.clear();
        preRoll.clear();
        if (!audio.empty()) held.push_back(audio::PcmBuffer::mono(std::move(audio), sampleRate));
        checkDrained();
        if (onFallback) onFallback(channel);

        deviceSetup = std::make_shared<Latch>();
        std::weak_ptr<CloudChannelTranscriber> self = weak;
        auto latch = deviceSetup;
        auto factory = makeFallback;
        const AudioChannel which = channel;
        QMetaObject::invokeMethod(home, [self, latch, factory, which, start] {
            auto task = setUpDevice(self, latch, factory, which, start);
            Q_UNUSED(task);
        }, Qt::QueuedConnection);
    }

    static QCoro::Task<void> setUpDevice(std::weak_ptr<CloudChannelTranscriber> self, std::shared_ptr<Latch> latch,
                                         MakeFallback factory, AudioChannel which, double start) {
        std::shared_ptr<LiveTranscriber> made;
        std::exception_ptr error;
        try {
            if (!factory) throw std::runtime_error("no device model");
            QCoro::Task<std::shared_ptr<LiveTranscriber>> making = factory(which, start);
            made = co_await making;
            if (!made) throw std::runtime_error("no device model");
        } catch (...) {
            error = std::current_exception();
        }
        if (auto owner = self.lock()) {
            if (error) {
                qCCritical(cloudTranscriptionLog, "%s: the device model couldn't take over: %s",
                           qUtf8Printable(channelName(which)), qUtf8Printable(describe(error)));
                owner->state_->runSync([](State& state) {
                    state.held.clear();
                    state.deviceFailed = true;
                });
                owner->stream_->fail(error);
            } else {
                owner->state_->runSync([made](State& state) { state.adopt(made); });
            }
        }
        latch->open();
    }

    void adopt(const std::shared_ptr<LiveTranscriber>& transcriber) {
        TranscriptUpdates updates = transcriber->updates();
        forwarding = std::make_shared<Latch>();
        std::weak_ptr<CloudChannelTranscriber> self = weak;
        auto latch = forwarding;
        auto out = owner->stream_;
        QMetaObject::invokeMethod(home, [self, latch, updates, out] {
            auto task = forward(self, latch, updates, out);
            Q_UNUSED(task);
        }, Qt::QueuedConnection);
        for (const auto& buffer : held) transcriber->append(buffer);
        held.clear();
        device = transcriber;
    }

    static QCoro::Task<void> forward(std::weak_ptr<CloudChannelTranscriber> self, std::shared_ptr<Latch> latch,
                                     TranscriptUpdates updates, TranscriptUpdates out) {
        try {
            while (true) {
                QCoro::Task<std::optional<TranscriptUpdate>> nextUpdate = updates->next();
                std::optional<TranscriptUpdate> update = co_await nextUpdate;
                if (!update) break;
                if (auto owner = self.lock()) {
                    std::optional<AudioChannel> relabel;
                    {
                        std::lock_guard guard(owner->stateLock_);
                        relabel = owner->deviceChannel_;
                    }
                    if (relabel && update->channel != *relabel) update->channel = *relabel;
                }
                out->yield(*update);
            }
        } catch (...) {
            out->fail(std::current_exception());
        }
        latch->open();
    }

    void feedDevice(std::vector<float> samples) {
        if (samples.empty()) return;
        if (deviceFailed) {
            // Nothing can take this audio any more; keeping it would only grow without bound.
            if (!droppingLogged) {
                droppingLogged = true;
                qCWarning(cloudTranscriptionLog, "%s: dropping audio, the device model couldn't take over",
                          qUtf8Printable(name()));
            }
            return;
        }
        auto buffer = audio::PcmBuffer::mono(std::move(samples), sampleRate);
        if (device) device->append(buffer);
        else held.push_back(std::move(buffer));
    }

    // ---- Finishing -----------------------------------------------------------------------------

    void checkDrained() {
        if (!finishing || current || !closing.empty()) return;
        auto waiting = std::move(drained);
        drained.clear();
        for (auto& resume : waiting) resume();
    }

    void runSync(std::function<void(State&)> job) {
        if (QThread::currentThread() == thread) {
            job(*this);
            return;
        }
        QMetaObject::invokeMethod(worker, [this, job] { job(*this); }, Qt::BlockingQueuedConnection);
    }
};

// ---------------------------------------------------------------------------------------------

namespace {

// Runs a job on the transcriber's thread; the awaiting coroutine resumes on its own thread.
struct QueueAwaiter {
    QObject* worker;
    std::function<void(std::function<void()> resume)> job;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        QObject* context = core::detail::resumeContext();
        auto resume = [handle, context] {
            if (context) core::detail::resumeOn(context, handle);
            else handle.resume();
        };
        QMetaObject::invokeMethod(worker, [job = job, resume] { job(resume); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

}  // namespace

std::shared_ptr<CloudChannelTranscriber> CloudChannelTranscriber::make(
    AudioChannel channel, std::shared_ptr<CloudTranscriptionSessions> sessions, CloudStreamOptions options,
    LiveTerms liveTerms, MakeFallback makeFallback, double silenceSpan, OnFallback onFallback, Tuning tuning) {
    std::shared_ptr<CloudChannelTranscriber> made(new CloudChannelTranscriber(
        channel, std::move(sessions), std::move(options), std::move(liveTerms), std::move(makeFallback), silenceSpan,
        std::move(onFallback), tuning));
    made->state_->weak = made;
    return made;
}

CloudChannelTranscriber::CloudChannelTranscriber(AudioChannel channel,
                                                 std::shared_ptr<CloudTranscriptionSessions> sessions,
                                                 CloudStreamOptions options, LiveTerms liveTerms,
                                                 MakeFallback makeFallback, double silenceSpan, OnFallback onFallback,
                                                 Tuning tuning)
    : channel_(channel), stream_(TranscriptUpdateStream::make()),
      state_(std::make_unique<State>(this, channel, std::move(sessions), std::move(options), std::move(liveTerms),
                                     std::move(makeFallback), silenceSpan, std::move(onFallback), tuning)),
      converter_(std::make_unique<Converter>()), deviceChannel_(channel) {
    state_->home = core::detail::resumeContext();
    state_->thread = new QThread;
    state_->thread->setObjectName(QStringLiteral("velto.cloud-transcriber"));
    state_->worker = new QObject;
    state_->worker->moveToThread(state_->thread);
    // A creator without an event loop gets the fall-back made on the transcriber's own thread.
    if (!state_->home) state_->home = state_->worker;
    state_->thread->start();
}

CloudChannelTranscriber::~CloudChannelTranscriber() {
    State* state = state_.get();
    auto cleanup = [state] {
        if (state->keepalive) state->keepalive->stop();
        // Deleting the worker deletes the sockets and timers it parents.
        state->worker->deleteLater();
    };
    QThread* thread = state->thread;
    if (QThread::currentThread() == thread) {
        // The last reference went away on the transcriber's own thread.
        cleanup();
        thread->quit();
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    } else {
        QMetaObject::invokeMethod(state->worker, cleanup, Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        delete thread;
    }
}

void CloudChannelTranscriber::post(std::function<void(State&)> job) const {
    // The job holds the transcriber while it runs, and finds nothing to do once it is gone.
    std::weak_ptr<CloudChannelTranscriber> self = state_->weak;
    QMetaObject::invokeMethod(
        state_->worker,
        [self, job = std::move(job)] {
            if (auto owner = self.lock()) job(*owner->state_);
        },
        Qt::QueuedConnection);
}

void CloudChannelTranscriber::sync() { state_->runSync([](State&) {}); }

QCoro::Task<void> CloudChannelTranscriber::prepare() {
    post([](State& state) {
        if (state.keepalive) return;
        state.keepalive = new QTimer(state.worker);
        state.keepalive->setTimerType(Qt::PreciseTimer);
        state.keepalive->setInterval(state.tuning.keepAliveInterval);
        std::weak_ptr<CloudChannelTranscriber> self = state.weak;
        QObject::connect(state.keepalive, &QTimer::timeout, state.worker, [self] {
            if (auto owner = self.lock()) owner->state_->tick();
        });
        state.keepalive->start();
    });
    co_return;
}

void CloudChannelTranscriber::keepAliveTick() {
    post([](State& state) { state.tick(); });
}

void CloudChannelTranscriber::append(const audio::PcmBuffer& buffer) {
    std::vector<float> samples;
    if (buffer.format() == audio::PcmFormat::speech()) {
        const auto plane = buffer.channel(0);
        samples.assign(plane.begin(), plane.end());
    } else {
        std::lock_guard guard(convertMutex_);
        try {
            const auto converted = converter_->converter.convert(buffer);
            const auto plane = converted.channel(0);
            samples.assign(plane.begin(), plane.end());
        } catch (const std::exception&) {
            return;  // a buffer that cannot be converted is dropped; the clock does not move
        }
    }
    post([samples = std::move(samples)](State& state) mutable { state.take(std::move(samples)); });
}

QCoro::Task<void> CloudChannelTranscriber::finish() {
    auto self = shared_from_this();
    State* state = state_.get();
    QueueAwaiter drainedAwaiter{state->worker, [state](std::function<void()> resume) {
                                    state->finishing = true;
                                    if (!state->onDevice) state->closeCurrent();
                                    state->drained.push_back(std::move(resume));
                                    state->checkDrained();
                                }};
    co_await drainedAwaiter;

    std::shared_ptr<Latch> setup;
    state->runSync([&setup](State& s) { setup = s.deviceSetup; });
    if (setup) {
        Latch::Awaiter waiting{setup};
        co_await waiting;
    }
    std::shared_ptr<LiveTranscriber> device;
    std::shared_ptr<Latch> forwarding;
    state->runSync([&](State& s) {
        device = s.device;
        forwarding = s.forwarding;
    });
    if (device) {
        QCoro::Task<void> finishing = device->finish();
        co_await finishing;
    }
    if (forwarding) {
        Latch::Awaiter waiting{forwarding};
        co_await waiting;
    }
    state->runSync([](State& s) {
        if (s.keepalive) {
            s.keepalive->stop();
            s.keepalive->deleteLater();
            s.keepalive = nullptr;
        }
    });
    stream_->finish();
}

void CloudChannelTranscriber::forceLanguage(std::optional<QString> code) {
    post([code](State& state) {
        if (state.device) state.device->forceLanguage(code);
    });
}

void CloudChannelTranscriber::setInPerson(std::optional<InPerson> inPerson) {
    post([inPerson](State& state) {
        if (state.finishing) return;
        const bool toggled = state.inPerson.has_value() != inPerson.has_value();
        state.inPerson = inPerson;
        {
            std::lock_guard guard(state.owner->stateLock_);
            state.owner->deviceChannel_ = inPerson ? AudioChannel::room : state.channel;
        }
        if (!toggled || state.onDevice) return;
        const bool hadStream = state.current != nullptr;
        state.closeCurrent();
        if (hadStream) state.preRoll.clear();
        state.gate.reset();
    });
}

void CloudChannelTranscriber::setSuspended(bool suspended) {
    post([suspended](State& state) {
        if (state.finishing || state.suspended == suspended) return;
        state.suspended = suspended;
        if (!state.onDevice) state.closeCurrent();
        state.preRoll.clear();
        state.gate.reset();
    });
}

void CloudChannelTranscriber::moveToDevice() {
    post([](State& state) { state.moveToDevice(nullptr); });
}

bool CloudChannelTranscriber::movedToDevice() const {
    std::lock_guard guard(stateLock_);
    return movedToDevice_;
}

}  // namespace velto::transcription::cloud
