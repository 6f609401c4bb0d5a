#pragma once
// The speech models the application keeps, one instance for the process, on the main thread:
// whether each transcription model can be used, which languages the built-in recogniser has,
// the selected model and meeting language (per device) and the account's cloud preference
// (per account), and the on-device Whisper engine, which it downloads, verifies and loads once.
//
// Layout under the "Models" folder of the application's data folder:
//   huggingface/                       the download area
//   huggingface/models/<owner>/<name>/ the repository folder, one folder per installed variant
//   huggingface/incoming/<variant>/    a download in progress; swapped in only once verified
// The saved-folder preference names the installed variant folder; it is only used while it lies
// inside the repository folder.

#include "core/Clock.h"
#include "core/Preferences.h"
#include "platform/speech/SpeechRecognizer.h"
#include "transcription/MeetingLanguage.h"
#include "transcription/ondevice/WhisperEngine.h"
#include "transcription/ondevice/WhisperModelFiles.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>

class QNetworkAccessManager;

namespace velto::core {
class SerialQueue;
}

namespace velto::transcription::ondevice {

class WhisperModelDownloader;

// An error of the model library, described by its catalog text.
class ModelError : public std::runtime_error {
public:
    enum class Kind { notDownloaded, incompleteDownload, damagedDownload };
    explicit ModelError(Kind kind);
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] QString localizedDescription() const;
    bool operator==(const ModelError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

// The model file's pin as the preferences set it (WhisperModelPin's keys); a digest that is not a
// whole SHA-256 and a size that is not positive are ignored.
WhisperModelPin whisperPinOf(const core::Preferences& preferences);

class ModelLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool builtInAvailable READ builtInAvailable NOTIFY builtInAvailableChanged)
    Q_PROPERTY(bool prefersCloud READ prefersCloud WRITE setPrefersCloud NOTIFY prefersCloudChanged)
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY downloadTaskChanged)
public:
    struct DownloadState {
        enum Kind { notDownloaded, downloading, optimizing, ready, failed };
        Kind kind = notDownloaded;
        qint64 bytes = 0;
        qint64 total = 0;
        QString message;
        static DownloadState of(Kind k) { return {k, 0, 0, {}}; }
        static DownloadState progress(qint64 bytes, qint64 total) { return {downloading, bytes, total, {}}; }
        static DownloadState failure(QString message) { return {failed, 0, 0, std::move(message)}; }
        bool operator==(const DownloadState&) const = default;
    };

    struct LanguageState {
        enum Kind { unknown, unsupported, needsDownload, downloading, ready, failed };
        Kind kind = unknown;
        double fraction = 0;
        QString message;
        static LanguageState of(Kind k) { return {k, 0, {}}; }
        bool operator==(const LanguageState&) const = default;
    };

    // Creates the engine from a verified model file; runs off the main thread.
    using EngineFactory = std::function<std::shared_ptr<WhisperEngine>(const QString& modelFile)>;

    struct Environment {
        QString root;  // the "Models" folder; default: appSupportDirectory()/Models
        // The variant a download fetches. Default: the one recommended for `processors`
        // (recommendedWhisperVariant) with the pin the preferences hold (WhisperModelPin); when
        // none keeps up on them, nothing is downloaded.
        std::optional<WhisperModelManifest> whisperManifest;
        // Default: the processors this process may run on.
        std::optional<int> processors;
        QUrl hubEndpoint = QUrl(QStringLiteral("https://huggingface.co"));
        EngineFactory createEngine;
        std::shared_ptr<platform::speech::SpeechRecognition> speech;  // default: the system's
        core::Preferences* preferences = nullptr;                           // default: Preferences::shared()
        QNetworkAccessManager* network = nullptr;                     // default: one of its own
        // The user's preferred languages, most preferred first (default: the system's).
        std::function<QStringList()> preferredLanguages;
        std::chrono::milliseconds progressInterval{500};
    };

    explicit ModelLibrary(Environment environment, QObject* parent = nullptr);
    ~ModelLibrary() override;

    // --- models, languages, preferences
    [[nodiscard]] DownloadState downloadState(TranscriptionModel model) const;
    [[nodiscard]] std::vector<MeetingLanguage> supportedLanguages(TranscriptionModel model) const;
    [[nodiscard]] TranscriptionModel selected() const { return selected_; }
    void setSelected(TranscriptionModel model);
    [[nodiscard]] MeetingLanguage language() const { return language_; }
    void setLanguage(MeetingLanguage language);
    [[nodiscard]] bool prefersCloud() const { return prefersCloud_; }
    void setPrefersCloud(bool value);
    [[nodiscard]] std::optional<MeetingLanguage> wantedLanguage() const { return wantedLanguage_; }
    [[nodiscard]] bool builtInAvailable() const { return builtInAvailable_; }
    [[nodiscard]] std::optional<QString> account() const { return account_; }

    void setAccount(std::optional<QString> account);
    void chooseLanguage(MeetingLanguage language);
    void selectModel(TranscriptionModel model);
    void useBuiltInRecogniser();

    // --- the Whisper model
    [[nodiscard]] QString root() const { return root_; }
    [[nodiscard]] QString downloadArea() const;
    [[nodiscard]] QString repositoryFolder() const;
    [[nodiscard]] bool isCompleteWhisperFolder(const QString& folder) const;
    [[nodiscard]] std::optional<QString> savedWhisperFolder() const;
    [[nodiscard]] std::optional<QString> findInstalledWhisperFolder() const;
    void removeWhisperDownloads();
    [[nodiscard]] std::shared_ptr<WhisperEngine> whisper() const { return whisper_; }
    [[nodiscard]] bool isLoadingWhisper() const { return bool(load_); }
    // The variant a download fetches (its folder's name), and whether live decoding keeps up with
    // a two-sided call on this machine with it (false: download() does nothing).
    [[nodiscard]] QString downloadVariant() const { return env_.whisperManifest->variant; }
    // Its pinned size; 0 when only the hub's answer will tell.
    [[nodiscard]] qint64 downloadTotal() const { return env_.whisperManifest->totalBytes; }
    [[nodiscard]] bool whisperKeepsUp() const { return whisperKeepsUp_; }
    [[nodiscard]] int processors() const { return processors_; }
    // The installed variant (the saved folder's name) and the bytes its files take; none and 0
    // without one.
    [[nodiscard]] std::optional<QString> installedVariant() const;
    [[nodiscard]] qint64 installedBytes() const;

    // The loaded engine; concurrent callers share one load. Throws ModelError or the engine's error.
    QCoro::Task<std::shared_ptr<WhisperEngine>> loadWhisper();
    void preloadWhisper();
    void download(TranscriptionModel model);
    // Ends the running download (the settings page and readiness screen cancel through this).
    void cancelDownload();
    [[nodiscard]] bool isDownloading() const { return downloading_; }

    // --- the built-in recogniser's languages (PocketSphinx, platform/speech)
    [[nodiscard]] LanguageState builtInLanguageState(MeetingLanguage language) const;
    QCoro::Task<void> refreshBuiltInRecogniser();
    QCoro::Task<void> refreshBuiltInLanguages();
    void installBuiltInLanguage(MeetingLanguage language);
    [[nodiscard]] bool isInstallingBuiltInLanguage(MeetingLanguage language) const;
    // The description of a set-up failure of the built-in transcriber; none for other errors.
    static std::optional<QString> builtInSetupErrorMessage(std::exception_ptr error);

    // Preference keys.
    static constexpr const char* selectedKey = "models.selected";
    static constexpr const char* languageKey = "meetings.language";
    static constexpr const char* savedFolderKey = "models.whisperFolder";
    static constexpr const char* verifiedKey = "models.whisperVerified";
    static constexpr const char* cloudKey = "models.cloud";

signals:
    void statesChanged();
    void builtInLanguagesChanged();
    void builtInAvailableChanged();
    void selectedChanged();
    void languageChanged();
    void prefersCloudChanged();
    void wantedLanguageChanged();
    void whisperChanged();
    void downloadTaskChanged();
    void whisperLoadFinished();

private:
    void setState(TranscriptionModel model, DownloadState state);
    void setBuiltInLanguage(MeetingLanguage language, LanguageState state);
    void setWanted(std::optional<MeetingLanguage> language);
    QCoro::Task<void> runDownload();
    void measureDownload();
    QString incomingFolder() const;
    QString installedVariantFolder() const;
    QString stampOf(const QString& folder) const;
    // The manifest of the files a variant folder holds: the download's for its own folder, else
    // the known variant of the folder's name (a variant downloaded when another was recommended
    // stays usable); none for another folder.
    std::optional<WhisperModelManifest> manifestFor(const QString& folder) const;
    LanguageState queryBuiltInLanguageState(MeetingLanguage language, const QStringList& supported) const;
    QCoro::Task<void> runBuiltInLanguageInstall(MeetingLanguage language);
    QCoro::Task<void> refreshLanguagesOnly();

    Environment env_;
    core::Preferences& prefs_;
    QString root_;
    std::map<TranscriptionModel::Value, DownloadState> states_;
    std::map<MeetingLanguage::Value, LanguageState> builtInLanguages_;
    bool builtInAvailable_ = false;
    std::optional<MeetingLanguage> wantedLanguage_;
    TranscriptionModel selected_ = TranscriptionModel::builtIn;
    bool prefersCloud_ = true;
    std::optional<QString> account_;
    MeetingLanguage language_ = MeetingLanguage::english;
    std::shared_ptr<WhisperEngine> whisper_;

    struct Load {
        std::shared_ptr<WhisperEngine> engine;
        std::exception_ptr error;
        bool done = false;
    };
    std::shared_ptr<Load> load_;
    bool downloading_ = false;
    bool whisperKeepsUp_ = true;
    int processors_ = 1;
    bool cancelRequested_ = false;
    std::unique_ptr<WhisperModelDownloader> downloader_;
    QTimer progress_;
    std::set<MeetingLanguage::Value> builtInInstalls_;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    std::shared_ptr<core::SerialQueue> loadQueue_;
};

// The short description of this machine on the readiness screen.
QString thisProcessor();
QString thisSystemVersion();
QString thisMemory();

}  // namespace velto::transcription::ondevice
