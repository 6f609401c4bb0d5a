#include "ask/views/AskSample.h"

#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "ask/views/AskEnvironment.h"
#include "ask/views/AskPreviewService.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace velto::ask::views {

using store::model::AudioChannel;

using velto::ask::AskSession;
using velto::ask::dictation::DictationSink;
using Microphone = recorder::DictationMicrophone;

class SampleDictationRecorder final : public velto::ask::dictation::DictationRecorder {
public:
    Microphone mic{Microphone::Kind::free, Microphone::Reason::none};
    std::function<void()> changed;
    Microphone microphone() override { return mic; }
    void observe(std::function<void()> f) override { changed = std::move(f); }
    bool beginEchoDictation(DictationSink) override { return true; }
    void endEchoDictation() override {}
    bool isMuted() override { return false; }
    void setMuted(bool) override {}
    std::uint64_t muteChanges() override { return 0; }
    std::optional<QString> forcedLanguage() override { return std::nullopt; }
};

namespace {

class SampleCapture final : public velto::ask::dictation::DictationCapture {
public:
    void stop() override {}
};

class SampleAudio final : public velto::ask::dictation::DictationAudio {
public:
    explicit SampleAudio(const bool& denied) : denied_(denied) {}
    QCoro::Task<bool> authorize() override { co_return !denied_; }
    std::unique_ptr<velto::ask::dictation::DictationCapture> start(DictationSink, std::function<void()>) override {
        return std::make_unique<SampleCapture>();
    }

private:
    const bool& denied_;
};

class SampleEngine final : public transcription::LiveTranscriber {
public:
    transcription::TranscriptUpdates stream = transcription::TranscriptUpdateStream::make();
    AudioChannel channel() const override { return AudioChannel::microphone; }
    QCoro::Task<void> prepare() override { co_return; }
    transcription::TranscriptUpdates updates() override { return stream; }
    void append(const audio::PcmBuffer&) override {}
    QCoro::Task<void> finish() override {
        stream->finish();
        co_return;
    }
    void forceLanguage(std::optional<QString>) override {}
};

}  // namespace

class SampleDictationEngines final : public velto::ask::dictation::DictationEngines {
public:
    std::weak_ptr<SampleEngine> last;
    bool prefersCloud() override { return false; }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeCloud(std::optional<QString>, Fallback) override {
        co_return std::shared_ptr<transcription::LiveTranscriber>();
    }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeDevice(std::optional<QString>) override {
        auto engine = std::make_shared<SampleEngine>();
        last = engine;
        std::shared_ptr<transcription::LiveTranscriber> made = engine;
        co_return made;
    }
    QString correct(const QString& text) override { return text; }
};

AskSample::AskSample(QObject* parent)
    : QObject(parent),
      session_(std::make_unique<AskSession>(api::AskScope::all(), QStringLiteral("All meetings"))),
      other_(std::make_unique<AskSession>(api::AskScope::all(), QStringLiteral("Another"))),
      recorder_(std::make_shared<SampleDictationRecorder>()),
      engines_(std::make_shared<SampleDictationEngines>()) {
    velto::ask::dictation::AskDictation::Services services;
    services.recorder = recorder_;
    services.audio = std::make_shared<SampleAudio>(denied_);
    services.engines = engines_;
    dictation_ = velto::ask::dictation::AskDictation::make(std::move(services));
    connect(dictation_.get(), &velto::ask::dictation::AskDictation::microphoneChanged, this, &AskSample::microphoneChanged);
}

AskSample::~AskSample() {
    if (dictation_) dictation_->stop();
    if (installs_) {
        auto& environment = AskEnvironment::shared();
        if (environment.client() == client_.get()) environment.setClient(nullptr);
    }
    // The client cancels what it still has open as it goes; the service stays a moment longer, so
    // that a cancelled request is not also failed by its connection closing on the network thread.
    client_.reset();
    if (service_ && QCoreApplication::instance()) {
        AskPreviewService* service = service_.release();
        service->setParent(QCoreApplication::instance());
        QTimer::singleShot(1000, service, &QObject::deleteLater);
    }
}

api::VeltoClient& AskSample::client() {
    if (!client_) {
        service_ = std::make_unique<AskPreviewService>();
        client_ = service_->makeClient();
    }
    return *client_;
}

int AskSample::menuRequests() const { return service_ ? service_->menuRequests() : 0; }
bool AskSample::menuFails() const { return service_ && service_->menuFails; }
void AskSample::setMenuFails(bool fails) {
    static_cast<void>(client());
    service_->menuFails = fails;
}

void AskSample::setInstalls(bool on) {
    installs_ = on;
    if (!on) return;
    auto& environment = AskEnvironment::shared();
    environment.setClient(&client());
    environment.setDictation(dictation_.get());
}

void AskSample::attach(const QString& name) {
    session_->attachData(QByteArrayLiteral("sample"), name, api::AskAttachment::mimeType(name), client());
}

void AskSample::attachUnreadable(const QString& name) {
    session_->attachFile(QUrl(QStringLiteral("https://127.0.0.1/unreadable/") + name), client());
}

void AskSample::loadModels() { session_->loadModels(client()); }

AskSession* AskSample::chatSession(const QString& model) {
    api::AskChat chat{QStringLiteral("chat-1"), QStringLiteral("Budget"), api::AskScope::all(), model, QDateTime::currentDateTimeUtc(),
                      std::nullopt, {}};
    chat_ = std::make_unique<AskSession>(chat, QStringLiteral("Budget"));
    return chat_.get();
}

QVariantList AskSample::turnAttachments() const {
    const auto file = [](const char* id, const char* name, const char* type, const char* kind, bool preview, bool removed) {
        QVariantMap map{{QStringLiteral("id"), QString::fromLatin1(id)},
                        {QStringLiteral("name"), QString::fromLatin1(name)},
                        {QStringLiteral("type"), QString::fromLatin1(type)},
                        {QStringLiteral("kind"), QString::fromLatin1(kind)},
                        {QStringLiteral("size_bytes"), 2048},
                        {QStringLiteral("removed"), removed}};
        if (preview) map.insert(QStringLiteral("preview_url"), QStringLiteral("https://127.0.0.1/preview/") + QString::fromLatin1(id));
        return QVariant(map);
    };
    return {file("t-report", "Quarterly report for the board meeting.pdf", "application/pdf", "pdf", true, false),
            file("t-budget", "Budget.csv", "text/csv", "text", true, false),
            file("t-photo", "Whiteboard.png", "image/png", "image", true, false),
            file("t-old", "Old notes.txt", "text/plain", "text", true, true),
            file("gone-1", "Minutes.md", "text/markdown", "text", true, false)};
}

int AskSample::microphoneKind() const { return static_cast<int>(recorder_->mic.kind); }
int AskSample::microphoneReason() const { return static_cast<int>(recorder_->mic.reason); }

void AskSample::setMicrophoneKind(int kind) {
    recorder_->mic.kind = static_cast<Microphone::Kind>(kind);
    if (recorder_->mic.kind != Microphone::Kind::typingOnly) recorder_->mic.reason = Microphone::Reason::none;
    if (recorder_->changed) recorder_->changed();
}

void AskSample::setMicrophoneReason(int reason) {
    recorder_->mic.reason = static_cast<Microphone::Reason>(reason);
    if (recorder_->changed) recorder_->changed();
}

void AskSample::listen(AskSession* session, const QString& owner) {
    if (dictation_->listeningSession() != session) dictation_->toggle(session, owner);
}

void AskSample::say(const QString& text, bool isFinal) {
    if (auto engine = engines_->last.lock()) engine->stream->yield(transcription::TranscriptUpdate(AudioChannel::microphone, text, 0, 1, isFinal));
}

void AskSample::ask() {
    // The question waits in its preparation until endAsking refuses it: nothing is sent.
    QPointer<AskSample> self(this);
    const QString question =
        session_->draft().trimmed().isEmpty() ? QStringLiteral("What did we decide?") : session_->draft();
    session_->send(question, client(), std::nullopt, std::nullopt, [self]() -> QCoro::Task<std::optional<QString>> {
        if (self) co_await qCoro(self.data(), &AskSample::askingEnded);
        co_return QStringLiteral("Stopped in the sample.");
    });
}

void AskSample::endAsking() { emit askingEnded(); }

}  // namespace velto::ask::views
