// The page and the readiness screen over the real speech model library: the built-in
// recogniser from the fake speech recognition, and the Whisper model downloaded from the fake
// model hub on 127.0.0.1, through to ready and cancelled part-way.
#include "../../transcription/ondevice/FakeWhisperEngine.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/modelhub/FakeModelHub.h"
#include "platform/speech/FakeSpeechRecognition.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"
#include "ui/speechmodels/LibraryPorts.h"
#include "ui/speechmodels/ModelsSettingsModel.h"
#include "ui/speechmodels/ModelsStandIns.h"
#include "ui/kit/Formats.h"
#include "ui/speechmodels/ReadinessModel.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::speechmodels;
using velto::transcription::ondevice::ModelLibrary;

namespace {

const QString repository = QStringLiteral("velto-test/whisper");

class OverTheLibrary : public ::testing::Test {
protected:
    OverTheLibrary() {
        content = QByteArray(300000, 'w');
        manifest.repository = repository;
        manifest.variant = QStringLiteral("tiny-test");
        manifest.files.push_back({QStringLiteral("model.bin"), content.size(),
                                  QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex(), {}});
        manifest.engineFile = QStringLiteral("model.bin");
        manifest.totalBytes = content.size();
        hub.serve(repository, QStringLiteral("model.bin"), content);
        account.setAccountKey(QStringLiteral("user-1/org-1"));
        account.setPolicy(accounts::model::PolicyState::current(cloudTranscriptionPolicy(true), QDateTime::currentDateTimeUtc()));
    }

    void make() {
        ModelLibrary::Environment env;
        env.root = dir.path();
        env.whisperManifest = manifest;
        env.hubEndpoint = hub.endpoint();
        env.speech = speech;
        env.preferences = &prefs;
        env.preferredLanguages = [] { return QStringList{QStringLiteral("en-US")}; };
        env.progressInterval = std::chrono::milliseconds(10);
        env.createEngine = [](const QString&) -> std::shared_ptr<transcription::ondevice::WhisperEngine> {
            return std::make_shared<test::FakeWhisperEngine>();
        };
        library = std::make_unique<ModelLibrary>(env);
        ports = std::make_unique<LibrarySpeechModels>(*library);
        page = std::make_unique<ModelsSettingsModel>(*ports, account);
        screen = std::make_unique<ReadinessModel>(*ports, ReadinessModel::Machine{}, [] { return QString(); });
    }

    void refreshLanguages() { QCoro::waitFor(library->refreshBuiltInLanguages()); }

    test::TempDir dir;
    Preferences prefs;
    test::FakeModelHub hub;
    std::shared_ptr<platform::speech::FakeSpeechRecognition> speech =
        std::make_shared<platform::speech::FakeSpeechRecognition>();
    transcription::ondevice::WhisperModelManifest manifest;
    QByteArray content;
    MemoryModelsAccount account;
    std::unique_ptr<ModelLibrary> library;
    std::unique_ptr<LibrarySpeechModels> ports;
    std::unique_ptr<ModelsSettingsModel> page;
    std::unique_ptr<ReadinessModel> screen;
};

}  // namespace

TEST_F(OverTheLibrary, WithoutTheBuiltInRecogniserOnlyTheEnhancedSectionShows) {
    speech->available = false;
    make();
    page->appeared();
    EXPECT_FALSE(page->showsStandard());
    EXPECT_FALSE(page->showsLanguagePicker());
    EXPECT_EQ(page->enhancedControl(), QStringLiteral("download"));
    // The readiness screen lets the user go on before any download.
    EXPECT_FALSE(screen->builtInAvailable());
    // It names the variant the library downloads, at its pinned size.
    EXPECT_EQ(screen->rowTitle(), QStringLiteral("Whisper Tiny Test"));
    EXPECT_EQ(screen->rowDetail(), strings::format("mac.models.whisper.offer", {ui::kit::fileSizeText(content.size())}));
    EXPECT_TRUE(screen->continueEnabled());
}

TEST_F(OverTheLibrary, AfterTheRefreshEveryLanguageIsKnownAndEnglishIsReady) {
    make();
    EXPECT_EQ(screen->readinessName(), QStringLiteral("checking"));
    EXPECT_FALSE(screen->continueEnabled());
    screen->appeared();
    ASSERT_TRUE(test::spinUntil([&] { return screen->readinessName() != QLatin1String("checking"); }, 2000));
    for (const transcription::MeetingLanguage language : transcription::MeetingLanguage::allCases())
        EXPECT_NE(library->builtInLanguageState(language).kind, LanguageState::unknown) << language.rawValue().toStdString();
    EXPECT_EQ(screen->readinessName(), QStringLiteral("builtIn"));
    EXPECT_EQ(screen->trailing(), QStringLiteral("ready"));
    EXPECT_TRUE(screen->continueEnabled());
}

TEST_F(OverTheLibrary, UsingTheStandardModelMovesToTheFirstReadyLanguage) {
    speech->locales = {QStringLiteral("en-US"), QStringLiteral("de-DE")};
    prefs.setValue(ModelLibrary::languageKey, std::string("fr"));
    make();
    library->setPrefersCloud(false);
    refreshLanguages();
    ASSERT_EQ(library->language(), transcription::MeetingLanguage::french);
    EXPECT_TRUE(page->showsStandard());
    EXPECT_EQ(page->standardDetail(), QStringLiteral("English \u00B7 German"));
    EXPECT_FALSE(page->standardInUse());
    EXPECT_TRUE(page->standardUseEnabled());
    page->useStandard();
    EXPECT_EQ(library->language(), transcription::MeetingLanguage::english);
    EXPECT_TRUE(page->standardInUse());
    EXPECT_TRUE(page->showsLanguagePicker());
    EXPECT_EQ(page->pickerLanguages().size(), 2);
    page->chooseLanguage(QStringLiteral("de"));
    EXPECT_EQ(library->language(), transcription::MeetingLanguage::german);
}

TEST_F(OverTheLibrary, ADownloadFromThePageRunsToReadyAndIsThenUsed) {
    make();
    library->setPrefersCloud(false);
    refreshLanguages();
    page->appeared();
    ASSERT_TRUE(page->showsLocalCard());
    std::vector<QString> seen;
    QObject::connect(page.get(), &ModelsSettingsModel::changed, [&] {
        const QString now = page->enhancedControl() + QLatin1Char('/') + page->enhancedStatus();
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    });
    page->download();
    EXPECT_EQ(page->enhancedStatus(), QStringLiteral("progress"));
    EXPECT_EQ(page->downloadTotal(), content.size());
    ASSERT_TRUE(test::spinUntil([&] { return !library->isDownloading(); }, 10000));
    EXPECT_EQ(page->enhancedControl(), QStringLiteral("use"));
    EXPECT_EQ(seen.front(), QStringLiteral("none/progress"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), QStringLiteral("none/preparing")), seen.end());
    EXPECT_EQ(seen.back(), QStringLiteral("use/"));
    page->useEnhanced();
    EXPECT_EQ(library->selected(), transcription::TranscriptionModel::whisperLargeTurbo);
    EXPECT_EQ(page->enhancedControl(), QStringLiteral("inUse"));
    EXPECT_FALSE(page->standardInUse());
}

TEST_F(OverTheLibrary, ACancelledDownloadOffersTheDownloadAgainWithoutMessage) {
    hub.throttle(4096, 5);
    make();
    library->setPrefersCloud(false);
    page->appeared();
    page->download();
    ASSERT_TRUE(test::spinUntil([&] { return page->downloadBytes() > 0; }, 5000));
    page->cancelDownload();
    ASSERT_TRUE(test::spinUntil([&] { return !library->isDownloading(); }, 5000));
    EXPECT_EQ(page->enhancedControl(), QStringLiteral("download"));
    EXPECT_EQ(page->enhancedStatus(), QString());
    EXPECT_TRUE(page->failureMessage().isEmpty());
}

TEST_F(OverTheLibrary, AFailedDownloadShowsItsMessageAndTheDownloadAgain) {
    hub.failWith(repository, QStringLiteral("model.bin"), 500);
    make();
    page->download();
    ASSERT_TRUE(test::spinUntil([&] { return !library->isDownloading(); }, 5000));
    EXPECT_EQ(page->enhancedControl(), QStringLiteral("download"));
    EXPECT_EQ(page->enhancedStatus(), QStringLiteral("failed"));
    EXPECT_FALSE(page->failureMessage().isEmpty());
}
