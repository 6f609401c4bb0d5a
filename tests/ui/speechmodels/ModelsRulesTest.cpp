// The rules of the model rows, the download progress block and the readiness screen, case by
// case over snapshots; the readiness model's texts and actions over the stand-in models.
#include "core/AppStrings.h"
#include "core/Strings.h"
#include "ui/kit/Formats.h"
#include "ui/speechmodels/DownloadProgress.h"
#include "ui/speechmodels/ModelRules.h"
#include "ui/speechmodels/ModelsSettingsModel.h"
#include "ui/speechmodels/ModelsStandIns.h"
#include "ui/speechmodels/ReadinessModel.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::speechmodels;
using Kind = TranscriptionReadiness::Kind;

namespace {

ModelsSnapshot onDevice() {
    auto s = builtInEnglishSnapshot();
    s.prefersCloud = false;
    return s;
}

ReadinessModel::Machine machine() { return {QStringLiteral("Chip"), QStringLiteral("Debian 12"), QStringLiteral("16 GB memory")}; }

}  // namespace

TEST(ModelRules, LanguageNamesAreEnglishAndJoinedByMiddleDots) {
    EXPECT_EQ(languageName(transcription::MeetingLanguage::english), QStringLiteral("English"));
    EXPECT_EQ(languageName(transcription::MeetingLanguage::persian), QStringLiteral("Persian"));
    EXPECT_EQ(languageName(QStringLiteral("xq")), QStringLiteral("XQ"));
    EXPECT_EQ(joinNames({transcription::MeetingLanguage::english, transcription::MeetingLanguage::french}), QStringLiteral("English \u00B7 French"));
    const QString all = ModelsSettingsModel::supportedLanguages();
    EXPECT_EQ(all.count(QStringLiteral(" \u00B7 ")), 12);
    EXPECT_TRUE(all.startsWith(QStringLiteral("English \u00B7 Chinese \u00B7 Dutch"))) << all.toStdString();
    EXPECT_TRUE(all.endsWith(QStringLiteral("Spanish \u00B7 Turkish"))) << all.toStdString();
}

TEST(ModelRules, StandardRowAndPicker) {
    auto s = onDevice();
    EXPECT_TRUE(standardInUse(s));
    EXPECT_TRUE(showsLanguagePicker(s));

    // The meeting language not ready while another one is: an enabled "use".
    s.builtInLanguages[transcription::MeetingLanguage::german] = LanguageState::of(LanguageState::ready);
    s.builtInLanguages[transcription::MeetingLanguage::english] = LanguageState::of(LanguageState::needsDownload);
    s.language = transcription::MeetingLanguage::english;
    EXPECT_FALSE(standardInUse(s));
    EXPECT_TRUE(standardUseEnabled(s));
    EXPECT_EQ(readyBuiltInLanguages(s), std::vector<transcription::MeetingLanguage>{transcription::MeetingLanguage::german});

    // Nothing ready: a disabled "use" and no picker.
    s.builtInLanguages[transcription::MeetingLanguage::german] = LanguageState::of(LanguageState::downloading);
    EXPECT_FALSE(standardUseEnabled(s));
    EXPECT_FALSE(showsLanguagePicker(s));

    // Preferring the cloud: never in use, no picker.
    auto cloud = builtInEnglishSnapshot();
    EXPECT_FALSE(standardInUse(cloud));
    EXPECT_FALSE(showsLanguagePicker(cloud));
}

TEST(ModelRules, EnhancedRowFollowsTheDownloadState) {
    struct Case {
        DownloadState state;
        transcription::TranscriptionModel selected;
        bool prefersCloud;
        EnhancedControl control;
        EnhancedStatus status;
    };
    const auto whisper = transcription::TranscriptionModel::whisperLargeTurbo;
    const auto builtIn = transcription::TranscriptionModel::builtIn;
    const Case cases[] = {
        {DownloadState::of(DownloadState::notDownloaded), builtIn, false, EnhancedControl::download, EnhancedStatus::none},
        {DownloadState::progress(5, 10), builtIn, false, EnhancedControl::none, EnhancedStatus::progress},
        {DownloadState::of(DownloadState::optimizing), builtIn, false, EnhancedControl::none, EnhancedStatus::preparing},
        {DownloadState::of(DownloadState::ready), whisper, false, EnhancedControl::inUse, EnhancedStatus::none},
        {DownloadState::of(DownloadState::ready), whisper, true, EnhancedControl::use, EnhancedStatus::none},
        {DownloadState::of(DownloadState::ready), builtIn, false, EnhancedControl::use, EnhancedStatus::none},
        {DownloadState::failure(QStringLiteral("broken")), builtIn, false, EnhancedControl::download, EnhancedStatus::failed},
    };
    for (const Case& c : cases) {
        auto s = onDevice();
        s.enhanced = c.state;
        s.selected = c.selected;
        s.prefersCloud = c.prefersCloud;
        EXPECT_EQ(enhancedControl(s), c.control) << int(c.state.kind);
        EXPECT_EQ(enhancedStatus(s), c.status) << int(c.state.kind);
    }
}

// The Whisper row on a machine of 4 processors: what is offered, what is installed, and whether
// either keeps up with a two-sided call there (tiny does, large-v3-turbo does not; on a machine
// too slow for every variant none is offered).
TEST(ModelRules, EnhancedRowFollowsWhatKeepsUpOnThisMachine) {
    struct Case {
        const char* what;
        DownloadState state;
        QString installed;
        qint64 installedBytes;
        bool keepsUp;
        EnhancedControl control;
        const char* title;
        const char* detailStarts;
    };
    const auto ready = DownloadState::of(DownloadState::ready);
    const auto none = DownloadState::of(DownloadState::notDownloaded);
    const QString turbo = QStringLiteral("large-v3-turbo");
    const Case cases[] = {
        {"offered", none, {}, 0, true, EnhancedControl::download, "Enhanced: Whisper Tiny",
         "More accurate, in thirteen languages. A 78.6 MB download, chosen for this computer: while both sides of a call "
         "talk it takes about 25 % of its processor time."},
        {"nothing keeps up", none, {}, 0, false, EnhancedControl::none, "Enhanced: Whisper Tiny",
         "This computer is too slow for Whisper to keep up with both sides of a call"},
        {"installed, keeps up", ready, QStringLiteral("tiny"), 77691713, true, EnhancedControl::use, "Enhanced: Whisper Tiny",
         "More accurate, in thirteen languages. Installed: Whisper Tiny, 77.7 MB on disk. While both sides of a call talk "
         "it takes about 25 % of this computer's processor time."},
        {"installed, too slow", ready, turbo, 1624555275, true, EnhancedControl::download, "Enhanced: Whisper Large v3 Turbo",
         "More accurate, in thirteen languages. Installed: Whisper Large v3 Turbo, 1.62 GB on disk."},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        auto s = onDevice();
        s.enhanced = c.state;
        s.installedVariant = c.installed;
        s.installedBytes = c.installedBytes;
        s.offeredVariant = QStringLiteral("tiny");
        s.whisperKeepsUp = c.keepsUp;
        s.processors = 4;
        EXPECT_EQ(enhancedControl(s), c.control) << c.what;
        MemorySpeechModels models;
        models.set(s);
        MemoryModelsAccount account;
        ModelsSettingsModel page(models, account);
        EXPECT_TRUE(page.enhancedDetail().startsWith(QString::fromUtf8(c.detailStarts)))
            << c.what << ": " << page.enhancedDetail().toStdString();
        EXPECT_EQ(page.enhancedTitle(), QString::fromUtf8(c.title)) << c.what;
    }
    auto s = onDevice();
    s.enhanced = ready;
    s.installedVariant = turbo;
    s.offeredVariant = QStringLiteral("tiny");
    s.processors = 4;
    MemorySpeechModels models;
    models.set(s);
    MemoryModelsAccount account;
    ModelsSettingsModel page(models, account);
    EXPECT_TRUE(page.enhancedDetail().endsWith(QStringLiteral("download Whisper Tiny instead."))) << page.enhancedDetail().toStdString();
}

TEST(ModelRules, ProgressFractionPercentagesAndFill) {
    struct Case {
        qint64 bytes, total;
        double fraction;
        const char* visible;
        int spoken;
    };
    const Case cases[] = {
        {0, 0, 0, "0%", 0},          {5, 0, 1, "100%", 100},       {-3, 10, 0, "0%", 0},
        {20, 10, 1, "100%", 100},     {996, 1000, 0.996, "100%", 99}, {1, 3, 1.0 / 3, "33%", 33},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        DownloadProgress p;
        p.setBytes(c.bytes);
        p.setTotal(c.total);
        EXPECT_DOUBLE_EQ(p.fraction(), c.fraction) << c.bytes << "/" << c.total;
        EXPECT_EQ(p.percent(), QString::fromLatin1(c.visible)) << c.bytes << "/" << c.total;
        EXPECT_EQ(p.spokenPercent(), c.spoken) << c.bytes << "/" << c.total;
    }
    DownloadProgress empty;
    EXPECT_DOUBLE_EQ(empty.fillWidth(300), 4);
    empty.setBytes(5);
    EXPECT_DOUBLE_EQ(empty.fillWidth(300), 300);
    // The amounts as reported, zero as a word.
    EXPECT_EQ(empty.amounts(), AppStrings::settingsModelsProgress(QStringLiteral("5 bytes"), strings::text("mac.formats.file_size.zero")));
}

TEST(ModelRules, FileSizesAreDecimalWithZeroAsAWord) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<qint64, const char*> cases[] = {
        {0, "Zero KB"},          {1, "1 byte"},         {999, "999 bytes"},      {1000, "1 KB"},
        {1499, "1 KB"},          {999999, "1 MB"},      {1500000, "1.5 MB"},     {1638463474, "1.64 GB"},
        {2000000000, "2 GB"},    {-1600, "-2 KB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ui::kit::fileSizeText(bytes), QString::fromUtf8(text)) << bytes;
}

TEST(Readiness, TheOrderOfTheRules) {
    // Whisper selected and ready wins over a ready built-in recogniser.
    auto s = builtInEnglishSnapshot();
    s.selected = transcription::TranscriptionModel::whisperLargeTurbo;
    s.enhanced = DownloadState::of(DownloadState::ready);
    auto r = readinessOf(s);
    EXPECT_EQ(r.kind, Kind::whisper);
    EXPECT_FALSE(r.fallback);
    EXPECT_TRUE(r.isReady());

    // An unknown asset state is checking, and Continue waits.
    s = builtInEnglishSnapshot();
    s.builtInLanguages[transcription::MeetingLanguage::english] = LanguageState::of(LanguageState::unknown);
    EXPECT_EQ(readinessOf(s).kind, Kind::checking);
    EXPECT_FALSE(continueEnabled(s));

    // The built-in recogniser serving the chosen language.
    s = builtInEnglishSnapshot();
    r = readinessOf(s);
    EXPECT_EQ(r.kind, Kind::builtIn);
    EXPECT_TRUE(r.isReady());
    EXPECT_TRUE(continueEnabled(s));

    // A wanted language it does not serve: the Whisper model, as a fallback, Continue disabled.
    s.wantedLanguage = transcription::MeetingLanguage::dutch;
    r = readinessOf(s);
    EXPECT_EQ(r.kind, Kind::whisper);
    EXPECT_TRUE(r.fallback);
    EXPECT_FALSE(continueEnabled(s));

    // Without the built-in recogniser: Continue before any download.
    ModelsSnapshot none;
    none.builtInAvailable = false;
    r = readinessOf(none);
    EXPECT_EQ(r.kind, Kind::whisper);
    EXPECT_TRUE(r.fallback);
    EXPECT_TRUE(continueEnabled(none));
}

// Without the built-in recogniser the row names the Whisper variant chosen for this machine and
// the size of its download, as Settings → Meetings offers it, and the installed one once ready.
TEST(Readiness, WhisperRowNamesTheVariantChosenForThisMachine) {
    struct Case {
        const char* what;
        QString offered;
        qint64 pinnedBytes;
        bool keepsUp;
        DownloadState state;
        QString installed;
        const char* title;
        QString detail;
    };
    const auto none = DownloadState::of(DownloadState::notDownloaded);
    const auto offer = [](const char* size) { return strings::format("mac.models.whisper.offer", {QString::fromUtf8(size)}); };
    const Case cases[] = {
        {"tiny on few processors", QStringLiteral("tiny"), 0, true, none, {}, "Whisper Tiny", offer("78.6 MB")},
        {"base", QStringLiteral("base"), 0, true, none, {}, "Whisper Base", offer("148.9 MB")},
        {"a pinned size", QStringLiteral("small"), 487601967, true, none, {}, "Whisper Small", offer("487.6 MB")},
        {"the hub's total while it downloads", QStringLiteral("tiny"), 0, true, DownloadState::progress(10, 77691713), {},
         "Whisper Tiny", offer("77.7 MB")},
        {"nothing keeps up", QStringLiteral("tiny"), 0, false, none, {}, "Whisper Tiny",
         strings::text("mac.settings.models.enhanced_too_slow")},
        {"installed", QStringLiteral("base"), 0, true, DownloadState::of(DownloadState::ready), QStringLiteral("large-v3-turbo"),
         "Whisper Large v3 Turbo", strings::text("mac.readiness.whisper_ready")},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    MemorySpeechModels speech;
    ReadinessModel screen(speech, machine(), [] { return QString(); });
    for (const Case& c : cases) {
        ModelsSnapshot s;
        s.offeredVariant = c.offered;
        s.offeredBytes = c.pinnedBytes;
        s.whisperKeepsUp = c.keepsUp;
        s.enhanced = c.state;
        s.installedVariant = c.installed;
        speech.set(s);
        EXPECT_EQ(screen.rowTitle(), QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(screen.rowDetail(), c.detail) << c.what << ": " << screen.rowDetail().toStdString();
        EXPECT_FALSE(screen.rowDetail().contains(QStringLiteral("1.6 GB"))) << c.what;
    }
}

TEST(Readiness, RowNoticesAndActions) {
    MemorySpeechModels speech;
    ReadinessModel screen(speech, machine(), [] { return QStringLiteral("statement"); });
    EXPECT_EQ(screen.machineSummary(), QStringLiteral("Chip \u00B7 Debian 12 \u00B7 16 GB memory"));
    EXPECT_EQ(screen.languages().size(), 13);

    // No built-in recogniser.
    speech.set(ModelsSnapshot{});
    EXPECT_FALSE(screen.builtInAvailable());
    EXPECT_EQ(screen.rowTitle(), QStringLiteral("Whisper Tiny"));
    EXPECT_EQ(screen.trailing(), QStringLiteral("download"));
    EXPECT_TRUE(screen.continueEnabled());
    screen.downloadWhisper();
    EXPECT_EQ(speech.calls().back(), QStringLiteral("download"));
    EXPECT_EQ(screen.trailing(), QStringLiteral("downloading"));
    screen.cancelDownload();
    EXPECT_EQ(speech.calls().back(), QStringLiteral("cancelDownload"));
    EXPECT_EQ(screen.trailing(), QStringLiteral("download"));

    // Checking.
    auto s = builtInEnglishSnapshot();
    s.builtInLanguages[transcription::MeetingLanguage::english] = LanguageState::of(LanguageState::unknown);
    speech.set(s);
    EXPECT_EQ(screen.readinessName(), QStringLiteral("checking"));
    EXPECT_EQ(screen.rowTitle(), strings::text("mac.readiness.transcription"));
    EXPECT_EQ(screen.rowDetail(), strings::text("mac.readiness.checking"));
    EXPECT_EQ(screen.trailing(), QStringLiteral("spinner"));
    EXPECT_EQ(screen.offlineNotice(), strings::text("mac.readiness.offline_checking"));
    EXPECT_EQ(screen.offlineSymbol(), QStringLiteral("arrow.down.circle"));
    EXPECT_FALSE(screen.continueEnabled());

    // The built-in recogniser: failed, then ready.
    s.builtInLanguages[transcription::MeetingLanguage::english] = {LanguageState::failed, 0, QStringLiteral("could not install")};
    speech.set(s);
    EXPECT_EQ(screen.trailing(), QStringLiteral("tryAgain"));
    EXPECT_EQ(screen.failureMessage(), QStringLiteral("could not install"));
    EXPECT_EQ(screen.rowDetail(), AppStrings::readinessLanguageNeedsDownload(QStringLiteral("English")));
    screen.installLanguage();
    EXPECT_EQ(speech.calls().back(), QStringLiteral("installBuiltInLanguage:en"));
    s.builtInLanguages[transcription::MeetingLanguage::english] = LanguageState::of(LanguageState::ready);
    speech.set(s);
    EXPECT_EQ(screen.trailing(), QStringLiteral("ready"));
    EXPECT_EQ(screen.rowDetail(), AppStrings::readinessLanguageReady(QStringLiteral("English")));
    EXPECT_EQ(screen.offlineNotice(), AppStrings::readinessOfflineReady(QStringLiteral("English")));
    EXPECT_EQ(screen.offlineSymbol(), QStringLiteral("wifi.slash"));
    EXPECT_TRUE(screen.failureMessage().isEmpty());

    // A wanted language only the Whisper model serves names that language everywhere.
    s.wantedLanguage = transcription::MeetingLanguage::dutch;
    s.enhanced = DownloadState::failure(QStringLiteral("hub unreachable"));
    speech.set(s);
    EXPECT_EQ(screen.chosenLanguageCode(), QStringLiteral("nl"));
    EXPECT_EQ(screen.rowDetail(), AppStrings::readinessWhisperOnly(QStringLiteral("Dutch")));
    EXPECT_EQ(screen.offlineNotice(), AppStrings::readinessOfflineAfterDownload(QStringLiteral("Dutch")));
    EXPECT_EQ(screen.trailing(), QStringLiteral("download")) << "a failed Whisper download offers Download, not Try again";
    EXPECT_EQ(screen.failureMessage(), QStringLiteral("hub unreachable"));
    s.enhanced = DownloadState::of(DownloadState::optimizing);
    speech.set(s);
    EXPECT_EQ(screen.trailing(), QStringLiteral("optimizing"));

    screen.chooseLanguage(QStringLiteral("fr"));
    EXPECT_EQ(speech.calls().back(), QStringLiteral("chooseLanguage:fr"));
    screen.chooseLanguage(QStringLiteral("xx"));
    EXPECT_EQ(speech.calls().back(), QStringLiteral("chooseLanguage:fr"));
    screen.appeared();
    EXPECT_EQ(speech.calls().back(), QStringLiteral("refreshBuiltInRecogniser"));
}
