// The speech model library: its start-up and choices, and the Whisper model's download,
// verification and loading against a fake model hub on 127.0.0.1.

#include "FakeWhisperEngine.h"
#include "core/Strings.h"
#include "fakes/modelhub/FakeModelHub.h"
#include "platform/speech/FakeSpeechRecognition.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"
#include "transcription/ondevice/BuiltInRecogniserSetupError.h"
#include "transcription/ondevice/ModelLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <thread>

using namespace velto;
using namespace velto::core;
using namespace velto::transcription;
using namespace velto::transcription::ondevice;
using State = ModelLibrary::DownloadState;
using LanguageState = ModelLibrary::LanguageState;

namespace {

const QString repository = QStringLiteral("velto-test/whisper");
const QString variant = QStringLiteral("tiny-test");
const QStringList fileNames{QStringLiteral("MelSpectrogram.bin"), QStringLiteral("AudioEncoder.bin"),
                            QStringLiteral("TextDecoder.bin")};

QByteArray randomBytes(int size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto& b : bytes) b = char(generator.bounded(256));
    return bytes;
}

// QCoro::waitFor never returns when the task throws after suspending: catch inside, rethrow here.
std::shared_ptr<WhisperEngine> awaitLoad(ModelLibrary& library) {
    std::exception_ptr error;
    std::shared_ptr<WhisperEngine> engine;
    auto wrapper = [&]() -> QCoro::Task<void> {
        try {
            auto loading = library.loadWhisper();
            auto loaded = co_await loading;
            engine = loaded;
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(wrapper());
    if (error) std::rethrow_exception(error);
    return engine;
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class ModelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < fileNames.size(); ++i) contents[fileNames[i]] = randomBytes(200000 + i * 1000, quint32(i + 1));
        manifest.repository = repository;
        manifest.variant = variant;
        for (const auto& name : fileNames) {
            manifest.files.push_back({name, contents[name].size(),
                                  QCryptographicHash::hash(contents[name], QCryptographicHash::Sha256).toHex(), {}});
        }
        manifest.engineFile = QStringLiteral("AudioEncoder.bin");
        manifest.totalBytes = 603000;
        for (const auto& name : fileNames) hub.serve(repository, name, contents[name]);
        speech->locales = {QStringLiteral("en-US")};
    }

    // processors: the library chooses the variant to download for that many (no manifest given).
    std::unique_ptr<ModelLibrary> make(std::optional<int> processors = std::nullopt) {
        ModelLibrary::Environment env;
        if (processors) env.processors = processors;
        else env.whisperManifest = manifest;
        env.hubEndpoint = hub.endpoint();
        env.speech = speech;
        env.preferences = &prefs;
        env.preferredLanguages = [this] { return preferred; };
        env.progressInterval = std::chrono::milliseconds(20);
        env.createEngine = [this](const QString& file) -> std::shared_ptr<WhisperEngine> {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++created;
            loadedFiles.push_back(file);
            if (failLoads) throw WhisperEngineError("cannot parse the model");
            return std::make_shared<test::FakeWhisperEngine>();
        };
        return std::make_unique<ModelLibrary>(env);
    }

    // Puts a verified model where a finished download leaves it and saves its folder.
    QString install(const ModelLibrary& library) {
        const QString folder = QDir(library.repositoryFolder()).filePath(variant);
        for (const auto& name : fileNames) writeFile(QDir(folder).filePath(name), contents[name]);
        prefs.setValue(ModelLibrary::savedFolderKey, folder.toStdString());
        return folder;
    }

    bool waitForDownloadEnd(ModelLibrary& library) {
        return QTest::qWaitFor([&] { return !library.isDownloading(); }, 10000);
    }

    test::TempDir dir;
    Preferences prefs;
    test::FakeModelHub hub;
    std::shared_ptr<platform::speech::FakeSpeechRecognition> speech =
        std::make_shared<platform::speech::FakeSpeechRecognition>();
    QStringList preferred{QStringLiteral("en-US")};
    WhisperModelManifest manifest;
    QHash<QString, QByteArray> contents;
    std::atomic<int> created{0};
    std::vector<QString> loadedFiles;
    bool failLoads = false;
};

}  // namespace

// --- download, verification, loading -----------------------------------------------------------

TEST_F(ModelLibraryTest, ADownloadIsVerifiedInstalledAndLoaded) {
    auto library = make();
    ASSERT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::notDownloaded);
    std::vector<State::Kind> seen;
    QObject::connect(library.get(), &ModelLibrary::statesChanged, [&] {
        const auto kind = library->downloadState(TranscriptionModel::whisperLargeTurbo).kind;
        if (seen.empty() || seen.back() != kind) seen.push_back(kind);
    });
    library->download(TranscriptionModel::whisperLargeTurbo);
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo), State::progress(0, 603000));
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
    EXPECT_EQ(seen.back(), State::ready);
    EXPECT_NE(std::find(seen.begin(), seen.end(), State::optimizing), seen.end());
    const auto saved = library->savedWhisperFolder();
    ASSERT_TRUE(saved);
    EXPECT_EQ(QFileInfo(*saved).fileName(), variant);
    EXPECT_FALSE(QDir(QDir(library->downloadArea()).filePath("incoming")).exists());
    EXPECT_EQ(created.load(), 1);
    ASSERT_TRUE(library->whisper());
    EXPECT_EQ(awaitLoad(*library), library->whisper());
    for (const auto& request : hub.requests()) EXPECT_TRUE(request.path.startsWith("/" + repository + "/resolve/main/"));
}

TEST_F(ModelLibraryTest, ADownloadMissingAFileFailsWithTheIncompleteTextAndRemovesTheArea) {
    hub.failWith(repository, "TextDecoder.bin", 404);
    auto library = make();
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo),
              State::failure(strings::text("mac.models.error.incomplete_download")));
    EXPECT_FALSE(QDir(library->downloadArea()).exists());
    EXPECT_FALSE(prefs.contains(ModelLibrary::savedFolderKey));
    EXPECT_EQ(created.load(), 0);
    EXPECT_FALSE(library->whisper());
}

TEST_F(ModelLibraryTest, AFileThatDoesNotMatchItsDigestIsNeverLoaded) {
    QByteArray altered = contents["AudioEncoder.bin"];
    altered[1000] = char(altered[1000] ^ 0x5a);
    hub.serve(repository, "AudioEncoder.bin", altered);
    auto library = make();
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo),
              State::failure(strings::text("mac.models.error.damaged_download")));
    EXPECT_EQ(created.load(), 0);
    EXPECT_FALSE(QDir(library->downloadArea()).exists());
}

TEST_F(ModelLibraryTest, AServerErrorFailsWithItsMessage) {
    hub.failWith(repository, "MelSpectrogram.bin", 500);
    auto library = make();
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(waitForDownloadEnd(*library));
    const auto state = library->downloadState(TranscriptionModel::whisperLargeTurbo);
    EXPECT_EQ(state.kind, State::failed);
    EXPECT_FALSE(state.message.isEmpty());
    EXPECT_FALSE(QDir(library->downloadArea()).exists());
}

TEST_F(ModelLibraryTest, CancellingMidDownloadReturnsToNotDownloadedWithTheAreaGone) {
    hub.throttle(8192, 5);
    auto library = make();
    library->download(TranscriptionModel::whisperLargeTurbo);
    library->download(TranscriptionModel::whisperLargeTurbo);  // a second call while one runs does nothing
    library->download(TranscriptionModel::builtIn);            // only the Whisper model is downloaded
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto s = library->downloadState(TranscriptionModel::whisperLargeTurbo);
        return s.kind == State::downloading && s.bytes > 0;
    }, 10000));
    library->cancelDownload();
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo), State::of(State::notDownloaded));
    EXPECT_FALSE(QDir(library->downloadArea()).exists());
    EXPECT_EQ(hub.requests().size(), 1);
}

TEST_F(ModelLibraryTest, ReDownloadingKeepsTheWorkingModelUntilTheNewOneIsVerified) {
    { auto first = make(); install(*first); }
    auto library = make();
    ASSERT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
    const QString installed = *library->savedWhisperFolder();
    // A cancelled re-download leaves the installed model usable.
    hub.throttle(8192, 5);
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.bytesSent() > 0; }, 10000));
    library->cancelDownload();
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
    EXPECT_EQ(library->savedWhisperFolder(), installed);
    EXPECT_TRUE(library->isCompleteWhisperFolder(installed));
    // So does a failed one.
    hub.throttle(0, 0);
    hub.failWith(repository, "TextDecoder.bin", 404);
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
    EXPECT_TRUE(library->isCompleteWhisperFolder(installed));
    EXPECT_NO_THROW(awaitLoad(*library));
}

TEST_F(ModelLibraryTest, ProgressWithoutAPinnedTotalIsMeasuredAgainstTheFilesTheHubSends) {
    for (auto& file : manifest.files) file.size.reset();
    manifest.totalBytes = 0;
    auto library = make();
    // Resumed from a partial file: the whole file still counts, not the rest the hub sends.
    writeFile(QDir(library->downloadArea()).filePath("incoming/" + variant + "/MelSpectrogram.bin.part"),
              contents["MelSpectrogram.bin"].left(50000));
    hub.throttle(20000, 5);
    qint64 lastTotal = -1;
    bool overshot = false;
    QObject::connect(library.get(), &ModelLibrary::statesChanged, [&] {
        const auto state = library->downloadState(TranscriptionModel::whisperLargeTurbo);
        if (state.kind != State::downloading) return;
        if (state.total > 0 && state.bytes > state.total) overshot = true;
        lastTotal = state.total;
    });
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastTotal > 0 || !library->isDownloading(); }, 10000));
    qint64 all = 0;
    for (const auto& name : fileNames) all += contents[name].size();
    EXPECT_EQ(lastTotal, all) << "the sizes the hub gave for every file";
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_FALSE(overshot);
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
}

TEST(WhisperModelPin, TheSettingReplacesTheSha1WithASha256AndASize) {
    const QByteArray digest(64, 'a');
    struct Case {
        std::optional<nlohmann::json> sha256, bytes;
        WhisperModelPin pin;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, {}},
        {std::string(64, 'A'), 1624555275, {digest, 1624555275}},  // upper case is read as lower
        {std::string(63, 'a'), 0, {}},                             // not a whole digest, no size
        {std::string(64, 'z'), -5, {}},                            // not hex
        {42, std::string("big"), {}},
    };
    for (const auto& c : cases) {
        Preferences prefs;
        if (c.sha256) prefs.setValue(WhisperModelPin::sha256Key, *c.sha256);
        if (c.bytes) prefs.setValue(WhisperModelPin::bytesKey, *c.bytes);
        EXPECT_EQ(whisperPinOf(prefs), c.pin) << (c.sha256 ? c.sha256->dump() : "-");
    }
    const auto published = WhisperModelManifest::largeV3Turbo();
    ASSERT_EQ(published.files.size(), 1u);
    EXPECT_TRUE(published.files[0].sha256.isEmpty());
    EXPECT_EQ(published.files[0].sha1.size(), 40);
    EXPECT_FALSE(published.files[0].size.has_value());
    EXPECT_EQ(published.totalBytes, 0) << "no made-up total: the hub's answer gives it";
    const auto pinned = WhisperModelManifest::largeV3Turbo({digest, 1624555275});
    EXPECT_EQ(pinned.files[0].sha256, digest);
    EXPECT_TRUE(pinned.files[0].sha1.isEmpty()) << "the SHA-256 takes the SHA-1's place";
    EXPECT_EQ(pinned.files[0].size, 1624555275);
    EXPECT_EQ(pinned.totalBytes, 1624555275);
}

TEST_F(ModelLibraryTest, APartialFileIsResumedWithARangeRequest) {
    auto library = make();
    const QString partial = QDir(library->downloadArea()).filePath("incoming/" + variant + "/MelSpectrogram.bin.part");
    writeFile(partial, contents["MelSpectrogram.bin"].left(50000));
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
    ASSERT_FALSE(hub.requests().isEmpty());
    EXPECT_EQ(hub.requests().front().range, QByteArray("bytes=50000-"));
}

TEST_F(ModelLibraryTest, TwoConcurrentLoadsCreateTheEngineOnce) {
    { auto first = make(); install(*first); }
    auto library = make();
    std::shared_ptr<WhisperEngine> a, b;
    // Each awaits a named task: g++ 12 mishandles a temporary awaited inside a larger expression.
    auto first = [&]() -> QCoro::Task<void> {
        auto loading = library->loadWhisper();
        auto engine = co_await loading;
        a = engine;
    };
    auto second = [&]() -> QCoro::Task<void> {
        auto loading = library->loadWhisper();
        auto engine = co_await loading;
        b = engine;
    };
    auto one = first();
    auto two = second();
    QCoro::waitFor(one);
    QCoro::waitFor(two);
    EXPECT_EQ(created.load(), 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(loadedFiles.front(), QDir(*library->savedWhisperFolder()).filePath("AudioEncoder.bin"));
}

TEST_F(ModelLibraryTest, AFailedLoadIsTriedAgainByTheNextCall) {
    { auto first = make(); install(*first); }
    auto library = make();
    failLoads = true;
    EXPECT_THROW(awaitLoad(*library), WhisperEngineError);
    EXPECT_FALSE(library->isLoadingWhisper());
    failLoads = false;
    EXPECT_TRUE(awaitLoad(*library));
    EXPECT_EQ(created.load(), 2);
}

// The app can close while the model loads on its own queue: the load still hands back its
// engine, and leaves the library that is gone alone.
TEST_F(ModelLibraryTest, ALoadThatEndsAfterTheLibraryIsGoneStillHandsBackItsEngine) {
    { auto first = make(); install(*first); }
    auto library = make();
    auto loading = library->loadWhisper();
    library.reset();
    ASSERT_TRUE(test::spinUntil([&] { return loading.isReady(); }, 5000));
    EXPECT_TRUE(test::waitOrThrow(std::move(loading)));
    EXPECT_EQ(created.load(), 1);
}

TEST_F(ModelLibraryTest, WithoutAModelLoadingThrowsNotDownloaded) {
    auto library = make();
    try {
        awaitLoad(*library);
        FAIL() << "no error";
    } catch (const ModelError& error) {
        EXPECT_EQ(error.kind(), ModelError::Kind::notDownloaded);
        EXPECT_EQ(error.localizedDescription(), strings::text("mac.models.error.not_downloaded"));
    }
}

TEST_F(ModelLibraryTest, AnInstalledFileAlteredOnDiskIsCaughtBeforeTheEngineParsesIt) {
    { auto first = make(); install(*first); }
    auto library = make();
    QByteArray altered = contents["TextDecoder.bin"];
    altered[0] = char(altered[0] ^ 1);
    writeFile(QDir(*library->savedWhisperFolder()).filePath("TextDecoder.bin"), altered);
    try {
        awaitLoad(*library);
        FAIL() << "no error";
    } catch (const ModelError& error) {
        EXPECT_EQ(error.kind(), ModelError::Kind::damagedDownload);
    }
    EXPECT_EQ(created.load(), 0);
}

TEST_F(ModelLibraryTest, ASavedFolderOutsideTheModelsFolderIsIgnored) {
    const QString elsewhere = dir.file("elsewhere/" + variant);
    for (const auto& name : fileNames) writeFile(QDir(elsewhere).filePath(name), contents[name]);
    prefs.setValue(ModelLibrary::savedFolderKey, elsewhere.toStdString());
    auto library = make();
    EXPECT_EQ(library->savedWhisperFolder(), std::nullopt);
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::notDownloaded);
    EXPECT_THROW(awaitLoad(*library), ModelError);
    EXPECT_EQ(created.load(), 0);
    // A path that climbs out of the repository folder is refused the same way.
    prefs.setValue(ModelLibrary::savedFolderKey, (library->repositoryFolder() + "/../../../../elsewhere/" + variant).toStdString());
    EXPECT_EQ(library->savedWhisperFolder(), std::nullopt);
}

TEST_F(ModelLibraryTest, StartUpFindsAVariantFolderWhenTheSavedOneIsGone) {
    {
        auto first = make();
        install(*first);
    }
    prefs.setValue(ModelLibrary::savedFolderKey, std::string("/nonexistent/folder"));
    auto library = make();
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
    EXPECT_EQ(QFileInfo(QString::fromStdString(*prefs.stringValue(ModelLibrary::savedFolderKey))).fileName(), variant);
}

// A person who downloaded the large model before the variant was chosen by the machine's
// processors keeps it: start-up finds it installed and ready (nothing of it is removed), and a
// download fetches the variant chosen for the machine, beside it. On a machine too slow for every
// variant nothing is downloaded.
TEST_F(ModelLibraryTest, AVariantDownloadedBeforeStaysInstalledWhenAnotherIsChosenForTheMachine) {
    const auto chosen = recommendedWhisperVariant(4);
    ASSERT_TRUE(chosen.has_value());
    ASSERT_NE(*chosen, WhisperVariant::largeV3Turbo) << "four processors do not keep up with the large model";
    QString file;
    {
        auto first = make(4);
        file = QDir(first->repositoryFolder()).filePath(QStringLiteral("large-v3-turbo/ggml-large-v3-turbo.bin"));
    }
    writeFile(file, contents["AudioEncoder.bin"]);
    prefs.setValue(ModelLibrary::savedFolderKey, QFileInfo(file).absolutePath().toStdString());
    auto library = make(4);
    EXPECT_EQ(library->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::ready);
    EXPECT_EQ(library->installedVariant(), QStringLiteral("large-v3-turbo"));
    EXPECT_EQ(library->installedBytes(), contents["AudioEncoder.bin"].size());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(library->downloadVariant(), QLatin1String(whisperVariantInfo(*chosen).name));
    EXPECT_TRUE(library->whisperKeepsUp());

    library.reset();
    prefs.remove(ModelLibrary::savedFolderKey);
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
    auto slow = make(1);
    EXPECT_FALSE(slow->whisperKeepsUp());
    slow->download(TranscriptionModel::whisperLargeTurbo);
    EXPECT_FALSE(slow->isDownloading());
    EXPECT_EQ(slow->downloadState(TranscriptionModel::whisperLargeTurbo).kind, State::notDownloaded);
    EXPECT_TRUE(hub.requests().isEmpty());
}

// --- start-up, choices, preferences ---------------------------------------------------------------

TEST_F(ModelLibraryTest, FirstStartWithoutAnyModelSelectsWhisperAndWritesIt) {
    speech->available = false;
    auto library = make();
    EXPECT_FALSE(library->builtInAvailable());
    EXPECT_EQ(library->downloadState(TranscriptionModel::builtIn).kind, State::notDownloaded);
    EXPECT_EQ(library->selected(), TranscriptionModel::whisperLargeTurbo);
    EXPECT_EQ(prefs.stringValue(ModelLibrary::selectedKey),
              TranscriptionModel(TranscriptionModel::whisperLargeTurbo).rawValue().toStdString());
    EXPECT_TRUE(library->supportedLanguages(TranscriptionModel::builtIn).empty());
}

TEST_F(ModelLibraryTest, FirstStartWithTheBuiltInRecogniserFollowsTheSystemLanguage) {
    preferred = {QStringLiteral("fr-FR")};
    auto library = make();
    EXPECT_EQ(library->selected(), TranscriptionModel::builtIn);
    EXPECT_FALSE(prefs.contains(ModelLibrary::selectedKey));
    EXPECT_EQ(library->language(), MeetingLanguage::french);  // assumed until the recogniser is asked
    EXPECT_EQ(prefs.stringValue(ModelLibrary::languageKey), std::string("fr"));

    preferred = {QStringLiteral("nl-NL")};
    prefs.remove(ModelLibrary::languageKey);
    auto dutch = make();
    EXPECT_EQ(dutch->wantedLanguage(), MeetingLanguage::dutch);
    EXPECT_EQ(dutch->language(), MeetingLanguage::english);
    EXPECT_FALSE(prefs.contains(ModelLibrary::languageKey));
}

TEST_F(ModelLibraryTest, RefreshingLearnsThatOnlyEnglishIsInstalled) {
    prefs.setValue(ModelLibrary::languageKey, std::string("es"));
    auto library = make();
    EXPECT_EQ(library->language(), MeetingLanguage::spanish);
    QCoro::waitFor(library->refreshBuiltInRecogniser());
    EXPECT_EQ(library->builtInLanguageState(MeetingLanguage::english), LanguageState::of(LanguageState::ready));
    EXPECT_EQ(library->builtInLanguageState(MeetingLanguage::spanish), LanguageState::of(LanguageState::unsupported));
    EXPECT_EQ(library->supportedLanguages(TranscriptionModel::builtIn), std::vector<MeetingLanguage>{MeetingLanguage::english});
    EXPECT_EQ(library->language(), MeetingLanguage::english);
    EXPECT_EQ(prefs.stringValue(ModelLibrary::languageKey), std::string("en"));
    // Installing a language that is ready or unsupported does nothing.
    library->installBuiltInLanguage(MeetingLanguage::english);
    library->installBuiltInLanguage(MeetingLanguage::spanish);
    EXPECT_FALSE(library->isInstallingBuiltInLanguage(MeetingLanguage::english));
    EXPECT_EQ(library->builtInLanguageState(MeetingLanguage::spanish).kind, LanguageState::unsupported);
}

TEST_F(ModelLibraryTest, ChoosingALanguageOnlyWhisperHasSelectsWhisperWhenItIsReady) {
    auto library = make();
    QCoro::waitFor(library->refreshBuiltInRecogniser());
    library->chooseLanguage(MeetingLanguage::turkish);
    EXPECT_EQ(library->wantedLanguage(), MeetingLanguage::turkish);
    EXPECT_EQ(library->language(), MeetingLanguage::english);
    // The download takes the wanted language up once the model is ready.
    library->download(TranscriptionModel::whisperLargeTurbo);
    ASSERT_TRUE(waitForDownloadEnd(*library));
    EXPECT_EQ(library->selected(), TranscriptionModel::whisperLargeTurbo);
    EXPECT_EQ(library->language(), MeetingLanguage::turkish);
    EXPECT_EQ(library->wantedLanguage(), std::nullopt);
}

TEST_F(ModelLibraryTest, TheCloudPreferenceFollowsTheAccount) {
    auto library = make();
    library->setAccount(QStringLiteral("U1"));
    EXPECT_TRUE(library->prefersCloud());
    EXPECT_EQ(prefs.boolValue("account.U1.models.cloud"), true);  // stored at once
    library->setPrefersCloud(false);
    EXPECT_EQ(prefs.boolValue("account.U1.models.cloud"), false);
    library->setAccount(QStringLiteral("U2"));
    EXPECT_TRUE(library->prefersCloud());
    library->setAccount(QStringLiteral("U1"));
    EXPECT_FALSE(library->prefersCloud());
    library->setAccount(std::nullopt);
    EXPECT_TRUE(library->prefersCloud());
    EXPECT_EQ(prefs.keys("account.").size(), 2u);
}

TEST_F(ModelLibraryTest, UseBuiltInRecogniserNeedsAnInstalledLanguage) {
    auto library = make();
    library->setPrefersCloud(true);
    library->useBuiltInRecogniser();  // nothing known to be installed yet
    EXPECT_TRUE(library->prefersCloud());
    QCoro::waitFor(library->refreshBuiltInLanguages());
    library->useBuiltInRecogniser();
    EXPECT_FALSE(library->prefersCloud());
    EXPECT_EQ(library->selected(), TranscriptionModel::builtIn);
}

TEST(ModelLibrarySetupErrors, AreWordedFromTheCatalog) {
    const auto error = std::make_exception_ptr(
        BuiltInRecogniserSetupError(BuiltInRecogniserSetupError::Kind::unsupportedLanguage, QStringLiteral("sv-SE")));
    const auto message = ModelLibrary::builtInSetupErrorMessage(error);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(QStringLiteral("sv-SE")));
    EXPECT_EQ(ModelLibrary::builtInSetupErrorMessage(std::make_exception_ptr(std::runtime_error("x"))), std::nullopt);
    EXPECT_FALSE(thisProcessor().isEmpty());
    EXPECT_TRUE(thisMemory().contains(QStringLiteral("GB")));
}
