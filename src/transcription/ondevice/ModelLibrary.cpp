#include "transcription/ondevice/ModelLibrary.h"

#include "core/Paths.h"
#include "core/SerialQueue.h"
#include "core/Strings.h"
#include "transcription/ondevice/BuiltInRecogniserSetupError.h"
#include "transcription/ondevice/WhisperModelDownloader.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QSysInfo>
#include <qcoro/qcorosignal.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcModels, "velto.models", QtInfoMsg)

namespace velto::transcription::ondevice {

namespace {

const char* errorKey(ModelError::Kind kind) {
    switch (kind) {
    case ModelError::Kind::notDownloaded: return "mac.models.error.not_downloaded";
    case ModelError::Kind::incompleteDownload: return "mac.models.error.incomplete_download";
    case ModelError::Kind::damagedDownload: return "mac.models.error.damaged_download";
    }
    return "";
}

// The meeting languages the built-in recogniser is assumed to have until it is asked.
bool assumedBuiltIn(MeetingLanguage language) {
    switch (language.value) {
    case MeetingLanguage::english:
    case MeetingLanguage::chinese:
    case MeetingLanguage::french:
    case MeetingLanguage::german:
    case MeetingLanguage::italian:
    case MeetingLanguage::japanese:
    case MeetingLanguage::portuguese:
    case MeetingLanguage::spanish: return true;
    default: return false;
    }
}

std::optional<MeetingLanguage> meetingLanguageOfLocale(const QString& identifier) {
    const QString code = QLocale(identifier).name().section(QLatin1Char('_'), 0, 0);
    if (code.isEmpty() || code == QLatin1String("C")) return std::nullopt;
    return MeetingLanguage::fromRawValue(code);
}

}  // namespace

WhisperModelPin whisperPinOf(const core::Preferences& preferences) {
    WhisperModelPin pin;
    if (const auto digest = preferences.value(WhisperModelPin::sha256Key); digest && digest->is_string()) {
        const QByteArray hex = QByteArray::fromStdString(digest->get<std::string>()).trimmed().toLower();
        // Only a whole SHA-256 counts; anything else leaves the published digest in place.
        if (hex.size() == 64 && QByteArray::fromHex(hex).toHex() == hex) pin.sha256 = hex;
    }
    if (const auto bytes = preferences.value(WhisperModelPin::bytesKey); bytes && bytes->is_number_integer()) {
        if (const auto n = bytes->get<qint64>(); n > 0) pin.bytes = n;
    }
    return pin;
}

ModelError::ModelError(Kind kind) : std::runtime_error(errorKey(kind)), kind_(kind) {}

QString ModelError::localizedDescription() const { return core::strings::text(errorKey(kind_)); }

// --- start-up ---------------------------------------------------------------------------------------

ModelLibrary::ModelLibrary(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)),
      prefs_(env_.preferences ? *env_.preferences : core::Preferences::shared()),
      loadQueue_(std::make_shared<core::SerialQueue>(QStringLiteral("velto.model-load"))) {
    processors_ = std::max(1, env_.processors.value_or(allowedProcessors()));
    if (!env_.whisperManifest) {
        const auto recommended = recommendedWhisperVariant(processors_);
        whisperKeepsUp_ = recommended.has_value();
        env_.whisperManifest = WhisperModelManifest::of(recommended.value_or(WhisperVariant::tiny), whisperPinOf(prefs_));
    }
    root_ = env_.root.isEmpty() ? QDir(core::paths::appSupportDirectory()).filePath(QStringLiteral("Models")) : env_.root;
    if (!env_.speech) env_.speech = platform::speech::SpeechRecognition::system();
    if (!env_.preferredLanguages) env_.preferredLanguages = [] { return QLocale::system().uiLanguages(); };
    if (!env_.network) {
        ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        env_.network = ownNetwork_.get();
    }
    progress_.setInterval(env_.progressInterval);
    connect(&progress_, &QTimer::timeout, this, &ModelLibrary::measureDownload);

    // 1–4. The built-in recogniser is usable exactly when a model of it is installed.
    builtInAvailable_ = env_.speech->isAvailable();
    const auto storedModel = prefs_.stringValue(selectedKey);
    selected_ = storedModel && QString::fromStdString(*storedModel) ==
                                   TranscriptionModel(TranscriptionModel::whisperLargeTurbo).rawValue()
                    ? TranscriptionModel::whisperLargeTurbo
                    : TranscriptionModel::builtIn;
    const auto storedLanguage = prefs_.stringValue(languageKey);
    const auto parsedLanguage =
        storedLanguage ? MeetingLanguage::fromRawValue(QString::fromStdString(*storedLanguage)) : std::nullopt;
    language_ = parsedLanguage.value_or(MeetingLanguage::english);
    states_[TranscriptionModel::builtIn] =
        DownloadState::of(builtInAvailable_ ? DownloadState::ready : DownloadState::notDownloaded);

    // 5. The Whisper model.
    if (const auto folder = findInstalledWhisperFolder()) {
        prefs_.setValue(savedFolderKey, folder->toStdString());
        states_[TranscriptionModel::whisperLargeTurbo] = DownloadState::of(DownloadState::ready);
    } else {
        removeWhisperDownloads();
        states_[TranscriptionModel::whisperLargeTurbo] = DownloadState::of(DownloadState::notDownloaded);
    }

    // 6. A selected model that is not ready gives way.
    if (downloadState(selected_).kind != DownloadState::ready) {
        setSelected(builtInAvailable_ ? TranscriptionModel::builtIn : TranscriptionModel::whisperLargeTurbo);
    }

    // 7. The language.
    if (!parsedLanguage) {
        const QStringList preferred = env_.preferredLanguages();
        const auto systemLanguage = preferred.isEmpty() ? std::nullopt : meetingLanguageOfLocale(preferred.front());
        if (systemLanguage && *systemLanguage != MeetingLanguage::english) chooseLanguage(*systemLanguage);
    } else {
        const auto supported = supportedLanguages(selected_);
        if (std::find(supported.begin(), supported.end(), language_) == supported.end()) {
            setLanguage(MeetingLanguage::english);
        }
    }
}

ModelLibrary::~ModelLibrary() {
    if (downloader_) downloader_->cancel();
}

// --- plain state ----------------------------------------------------------------------------------

ModelLibrary::DownloadState ModelLibrary::downloadState(TranscriptionModel model) const {
    const auto it = states_.find(model.value);
    return it == states_.end() ? DownloadState::of(DownloadState::notDownloaded) : it->second;
}

void ModelLibrary::setState(TranscriptionModel model, DownloadState state) {
    const bool changed = downloadState(model) != state;
    states_[model.value] = std::move(state);
    if (changed) emit statesChanged();
}

std::vector<MeetingLanguage> ModelLibrary::supportedLanguages(TranscriptionModel model) const {
    std::vector<MeetingLanguage> languages;
    if (model == TranscriptionModel::whisperLargeTurbo) {
        const auto& all = MeetingLanguage::allCases();
        return {all.begin(), all.end()};
    }
    if (!builtInAvailable_) return languages;
    for (const MeetingLanguage language : MeetingLanguage::allCases()) {
        const auto state = builtInLanguageState(language);
        if (state.kind == LanguageState::unsupported) continue;
        if (state.kind == LanguageState::unknown && !assumedBuiltIn(language)) continue;
        languages.push_back(language);
    }
    return languages;
}

void ModelLibrary::setSelected(TranscriptionModel model) {
    const bool changed = selected_ != model;
    selected_ = model;
    prefs_.setValue(selectedKey, model.rawValue().toStdString());
    if (changed) emit selectedChanged();
}

void ModelLibrary::setLanguage(MeetingLanguage language) {
    const bool changed = language_ != language;
    language_ = language;
    prefs_.setValue(languageKey, language.rawValue().toStdString());
    if (changed) emit languageChanged();
    if (selected_ == TranscriptionModel::builtIn) installBuiltInLanguage(language);
}

void ModelLibrary::setPrefersCloud(bool value) {
    const bool changed = prefersCloud_ != value;
    prefersCloud_ = value;
    if (account_) prefs_.setValue("account." + account_->toStdString() + "." + cloudKey, value);
    if (changed) emit prefersCloudChanged();
}

void ModelLibrary::setWanted(std::optional<MeetingLanguage> language) {
    const bool changed = wantedLanguage_.has_value() != language.has_value() ||
                         (language && wantedLanguage_ && *language != *wantedLanguage_);
    wantedLanguage_ = language;
    if (changed) emit wantedLanguageChanged();
}

void ModelLibrary::setAccount(std::optional<QString> account) {
    if (account == account_) return;
    account_ = std::move(account);
    std::optional<bool> stored;
    if (account_) stored = prefs_.boolValue("account." + account_->toStdString() + "." + cloudKey);
    setPrefersCloud(stored.value_or(true));
}

void ModelLibrary::chooseLanguage(MeetingLanguage language) {
    auto supports = [this, language](TranscriptionModel model) {
        const auto languages = supportedLanguages(model);
        return std::find(languages.begin(), languages.end(), language) != languages.end();
    };
    if (supports(selected_)) {
        setWanted(std::nullopt);
        setLanguage(language);
        return;
    }
    for (const TranscriptionModel model : {TranscriptionModel::builtIn, TranscriptionModel::whisperLargeTurbo}) {
        if (downloadState(model).kind == DownloadState::ready && supports(model)) {
            setWanted(std::nullopt);
            selectModel(model);
            setLanguage(language);
            return;
        }
    }
    setWanted(language);
}

void ModelLibrary::selectModel(TranscriptionModel model) {
    if (downloadState(model).kind != DownloadState::ready) return;
    setSelected(model);
    const auto languages = supportedLanguages(model);
    if (std::find(languages.begin(), languages.end(), language_) == languages.end()) {
        setLanguage(MeetingLanguage::english);
    }
    if (model == TranscriptionModel::builtIn) installBuiltInLanguage(language_);
    preloadWhisper();
}

void ModelLibrary::useBuiltInRecogniser() {
    std::vector<MeetingLanguage> ready;
    for (const MeetingLanguage language : MeetingLanguage::allCases()) {
        if (builtInLanguageState(language).kind == LanguageState::ready) ready.push_back(language);
    }
    if (ready.empty()) return;
    if (std::find(ready.begin(), ready.end(), language_) == ready.end()) setLanguage(ready.front());
    if (downloadState(TranscriptionModel::builtIn).kind == DownloadState::ready) {
        setPrefersCloud(false);
        selectModel(TranscriptionModel::builtIn);
    }
}

// --- folders ------------------------------------------------------------------------------------

QString ModelLibrary::downloadArea() const { return QDir(root_).filePath(QStringLiteral("huggingface")); }

QString ModelLibrary::repositoryFolder() const {
    return QDir(downloadArea()).filePath(QStringLiteral("models/") + env_.whisperManifest->repository);
}

QString ModelLibrary::incomingFolder() const { return QDir(downloadArea()).filePath(QStringLiteral("incoming")); }

QString ModelLibrary::installedVariantFolder() const {
    return QDir(repositoryFolder()).filePath(env_.whisperManifest->variant);
}

std::optional<WhisperModelManifest> ModelLibrary::manifestFor(const QString& folder) const {
    const QString name = QFileInfo(folder).fileName();
    if (name == env_.whisperManifest->variant) return *env_.whisperManifest;
    const auto variant = whisperVariantNamed(name);
    if (!variant) return std::nullopt;
    WhisperModelManifest manifest = WhisperModelManifest::of(*variant);
    manifest.repository = env_.whisperManifest->repository;
    return manifest;
}

bool ModelLibrary::isCompleteWhisperFolder(const QString& folder) const {
    const auto manifest = manifestFor(folder);
    return manifest && hasPinnedFiles(folder, *manifest);
}

std::optional<QString> ModelLibrary::installedVariant() const {
    const auto folder = savedWhisperFolder();
    if (!folder) return std::nullopt;
    return QFileInfo(*folder).fileName();
}

qint64 ModelLibrary::installedBytes() const {
    const auto folder = savedWhisperFolder();
    const auto manifest = folder ? manifestFor(*folder) : std::nullopt;
    if (!manifest) return 0;
    qint64 bytes = 0;
    for (const auto& file : manifest->files) bytes += QFileInfo(QDir(*folder).filePath(file.path)).size();
    return bytes;
}

std::optional<QString> ModelLibrary::savedWhisperFolder() const {
    const auto saved = prefs_.stringValue(savedFolderKey);
    if (!saved) return std::nullopt;
    const QString folder = QString::fromStdString(*saved);
    // A path read back from the preferences is used only inside the repository folder.
    if (!isInside(folder, repositoryFolder())) return std::nullopt;
    if (!isCompleteWhisperFolder(folder)) return std::nullopt;
    return QFileInfo(folder).canonicalFilePath();
}

std::optional<QString> ModelLibrary::findInstalledWhisperFolder() const {
    if (auto saved = savedWhisperFolder()) return saved;
    const QDir repository(repositoryFolder());
    for (const QString& name : repository.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = repository.filePath(name);
        if (isCompleteWhisperFolder(folder)) return folder;
    }
    return std::nullopt;
}

void ModelLibrary::removeWhisperDownloads() {
    QDir(downloadArea()).removeRecursively();
    prefs_.remove(savedFolderKey);
    prefs_.remove(verifiedKey);
}

QString ModelLibrary::stampOf(const QString& folder) const {
    QStringList parts;
    const auto manifest = manifestFor(folder);
    for (const auto& file : manifest ? manifest->files : std::vector<PinnedFile>{}) {
        const QFileInfo info(QDir(folder).filePath(file.path));
        parts << QStringLiteral("%1:%2:%3")
                     .arg(info.absoluteFilePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return parts.join(QLatin1Char('|'));
}

// --- loading ------------------------------------------------------------------------------------

QCoro::Task<std::shared_ptr<WhisperEngine>> ModelLibrary::loadWhisper() {
    // co_return moves its operand: hand back copies, never the members themselves.
    if (whisper_) {
        std::shared_ptr<WhisperEngine> loaded = whisper_;
        co_return loaded;
    }
    // Named locals only around co_await here: g++ 12 mishandles some temporaries in coroutines.
    const std::shared_ptr<Load> running = load_;
    if (running) {
        while (!running->done) {
            auto finished = qCoro(this, &ModelLibrary::whisperLoadFinished);
            co_await finished;
        }
        if (running->error) std::rethrow_exception(running->error);
        std::shared_ptr<WhisperEngine> shared = running->engine;
        co_return shared;
    }
    const auto folder = savedWhisperFolder();
    if (!folder) throw ModelError(ModelError::Kind::notDownloaded);

    auto load = std::make_shared<Load>();
    load_ = load;
    const QString stamp = stampOf(*folder);
    const bool verified = prefs_.stringValue(verifiedKey) == stamp.toStdString();
    const WhisperModelManifest manifest = manifestFor(*folder).value_or(*env_.whisperManifest);
    const EngineFactory factory = env_.createEngine;
    const QString modelFile = QDir(*folder).filePath(manifest.engineFile);
    const QString where = *folder;
    QPointer<ModelLibrary> self(this);
    auto creating = loadQueue_->run([manifest, factory, modelFile, where, verified]() -> std::shared_ptr<WhisperEngine> {
        // The engine parses only files whose size and digest match their pins.
        if (!verified) {
            if (const auto problem = verifyPinnedFiles(where, manifest)) {
                throw ModelError(problem->problem == FileProblem::missing ? ModelError::Kind::incompleteDownload
                                                                          : ModelError::Kind::damagedDownload);
            }
        }
        if (!factory) throw WhisperEngineError("no Whisper engine is available in this build");
        auto engine = factory(modelFile);
        if (!engine) throw WhisperEngineError("the Whisper engine could not be created");
        return engine;
    });
    try {
        std::shared_ptr<WhisperEngine> engine = co_await creating;
        load->engine = engine;
    } catch (...) {
        load->error = std::current_exception();
    }
    load->done = true;
    // The library can be gone by now (the app closing while the model loads): the caller still
    // gets what was loaded, and nothing of the library is touched.
    if (self) {
        if (load_ == load) load_.reset();
        if (!load->error) {
            prefs_.setValue(verifiedKey, stamp.toStdString());
            whisper_ = load->engine;
            emit whisperChanged();
        }
        emit whisperLoadFinished();
    }
    if (load->error) std::rethrow_exception(load->error);
    std::shared_ptr<WhisperEngine> result = load->engine;
    co_return result;
}

void ModelLibrary::preloadWhisper() {
    if (selected_ != TranscriptionModel::whisperLargeTurbo) return;
    if (downloadState(selected_).kind != DownloadState::ready || whisper_ || load_) return;
    [](ModelLibrary* self) -> QCoro::Task<void> {
        QPointer<ModelLibrary> guard(self);
        try {
            auto loading = self->loadWhisper();
            co_await loading;
        } catch (...) {
            if (guard) qCWarning(lcModels) << "preloading the Whisper model failed";
        }
    }(this);
}

// --- downloading --------------------------------------------------------------------------------

void ModelLibrary::download(TranscriptionModel model) {
    if (model != TranscriptionModel::whisperLargeTurbo) return;
    if (downloading_ || !whisperKeepsUp_) return;
    setState(model, DownloadState::progress(0, env_.whisperManifest->totalBytes));
    downloading_ = true;
    cancelRequested_ = false;
    emit downloadTaskChanged();
    runDownload();
}

void ModelLibrary::cancelDownload() {
    if (!downloading_) return;
    cancelRequested_ = true;
    if (downloader_) downloader_->cancel();
}

void ModelLibrary::measureDownload() {
    const auto state = downloadState(TranscriptionModel::whisperLargeTurbo);
    if (state.kind != DownloadState::downloading) return;
    qint64 sum = 0;
    QDirIterator it(incomingFolder(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        sum += it.fileInfo().size();
    }
    // Against the real file: the pinned total, else what the hub said the file holds.
    qint64 total = env_.whisperManifest->totalBytes;
    if (total <= 0 && downloader_) total = downloader_->expectedBytes();
    setState(TranscriptionModel::whisperLargeTurbo,
             DownloadState::progress(total > 0 ? std::min(total, sum) : sum, std::max<qint64>(total, 0)));
}

QCoro::Task<void> ModelLibrary::runDownload() {
    QPointer<ModelLibrary> guard(this);
    const TranscriptionModel model = TranscriptionModel::whisperLargeTurbo;
    // A working model stays installed and usable until a new one is verified.
    const bool hadWorkingModel = savedWhisperFolder().has_value();
    const QString staging = QDir(incomingFolder()).filePath(env_.whisperManifest->variant);
    const WhisperModelManifest manifest = *env_.whisperManifest;
    downloader_ = std::make_unique<WhisperModelDownloader>(*env_.network, env_.hubEndpoint);
    progress_.start();
    measureDownload();
    try {
        auto downloading = downloader_->download(manifest, staging);
        const QString folder = co_await downloading;
        if (!guard) co_return;
        progress_.stop();
        if (cancelRequested_) throw DownloadCancelled();
        auto verifying = loadQueue_->run([folder, manifest] { return verifyPinnedFiles(folder, manifest); });
        const auto problem = co_await verifying;
        if (!guard) co_return;
        if (cancelRequested_) throw DownloadCancelled();
        if (problem) {
            qCWarning(lcModels) << "downloaded model file" << problem->path << "failed verification";
            throw ModelError(problem->problem == FileProblem::missing ? ModelError::Kind::incompleteDownload
                                                                      : ModelError::Kind::damagedDownload);
        }
        // Swap the verified folder in for the installed one.
        const QString installed = installedVariantFolder();
        QDir().mkpath(repositoryFolder());
        QDir(installed).removeRecursively();
        if (!QDir().rename(folder, installed)) throw DownloadFailed("cannot move the model into place");
        QDir(incomingFolder()).removeRecursively();
        prefs_.setValue(savedFolderKey, QFileInfo(installed).canonicalFilePath().toStdString());
        prefs_.setValue(verifiedKey, stampOf(QFileInfo(installed).canonicalFilePath()).toStdString());
        whisper_.reset();  // the new files are the ones to load
        setState(model, DownloadState::of(DownloadState::optimizing));
        auto loading = loadWhisper();
        co_await loading;
        if (!guard) co_return;
        setState(model, DownloadState::of(DownloadState::ready));
        if (wantedLanguage_) {
            const MeetingLanguage wanted = *wantedLanguage_;
            setWanted(std::nullopt);
            selectModel(model);
            setLanguage(wanted);
        }
    } catch (const DownloadCancelled&) {
        if (!guard) co_return;
        if (hadWorkingModel && savedWhisperFolder()) {
            QDir(incomingFolder()).removeRecursively();
            setState(model, DownloadState::of(DownloadState::ready));
        } else {
            removeWhisperDownloads();
            setState(model, DownloadState::of(DownloadState::notDownloaded));
        }
    } catch (const std::exception& error) {
        if (!guard) co_return;
        const auto* modelError = dynamic_cast<const ModelError*>(&error);
        const QString message = modelError ? modelError->localizedDescription() : QString::fromUtf8(error.what());
        qCWarning(lcModels) << "the Whisper model download failed:" << message;
        if (hadWorkingModel && savedWhisperFolder()) {
            QDir(incomingFolder()).removeRecursively();
            setState(model, DownloadState::of(DownloadState::ready));
        } else {
            removeWhisperDownloads();
            whisper_.reset();
            emit whisperChanged();
            setState(model, DownloadState::failure(message));
        }
    }
    progress_.stop();
    downloader_.reset();
    downloading_ = false;
    emit downloadTaskChanged();
}

// --- the built-in recogniser's languages ----------------------------------------------------------

ModelLibrary::LanguageState ModelLibrary::builtInLanguageState(MeetingLanguage language) const {
    const auto it = builtInLanguages_.find(language.value);
    return it == builtInLanguages_.end() ? LanguageState::of(LanguageState::unknown) : it->second;
}

void ModelLibrary::setBuiltInLanguage(MeetingLanguage language, LanguageState state) {
    const bool changed = builtInLanguageState(language) != state;
    builtInLanguages_[language.value] = std::move(state);
    if (changed) emit builtInLanguagesChanged();
}

bool ModelLibrary::isInstallingBuiltInLanguage(MeetingLanguage language) const {
    return builtInInstalls_.count(language.value) > 0;
}

ModelLibrary::LanguageState ModelLibrary::queryBuiltInLanguageState(MeetingLanguage language,
                                                                  const QStringList& supported) const {
    if (!env_.speech->isAvailable()) return LanguageState::of(LanguageState::unsupported);
    const auto equivalent = env_.speech->supportedLocale(language.localeIdentifier());
    if (!equivalent || !supported.contains(*equivalent)) return LanguageState::of(LanguageState::unsupported);
    switch (env_.speech->assetStatus(*equivalent)) {
    case platform::speech::AssetStatus::unsupported: return LanguageState::of(LanguageState::unsupported);
    case platform::speech::AssetStatus::installed: return LanguageState::of(LanguageState::ready);
    }
    return LanguageState::of(LanguageState::needsDownload);
}

QCoro::Task<void> ModelLibrary::refreshLanguagesOnly() {
    const bool available = env_.speech->isAvailable();
    if (available != builtInAvailable_) {
        builtInAvailable_ = available;
        emit builtInAvailableChanged();
    }
    const QStringList supported = env_.speech->supportedLocales();
    for (const MeetingLanguage language : MeetingLanguage::allCases()) {
        if (builtInLanguageState(language).kind == LanguageState::downloading) continue;
        setBuiltInLanguage(language, queryBuiltInLanguageState(language, supported));
    }
    co_return;
}

QCoro::Task<void> ModelLibrary::refreshBuiltInLanguages() {
    auto refreshing = refreshLanguagesOnly();
    co_await refreshing;
}

QCoro::Task<void> ModelLibrary::refreshBuiltInRecogniser() {
    auto refreshing = refreshLanguagesOnly();
    co_await refreshing;
    const auto languages = supportedLanguages(selected_);
    if (std::find(languages.begin(), languages.end(), language_) == languages.end()) {
        setLanguage(MeetingLanguage::english);
    }
    if (selected_ == TranscriptionModel::builtIn) installBuiltInLanguage(language_);
}

void ModelLibrary::installBuiltInLanguage(MeetingLanguage language) {
    const auto kind = builtInLanguageState(language).kind;
    if (kind != LanguageState::needsDownload && kind != LanguageState::failed) return;
    if (isInstallingBuiltInLanguage(language)) return;
    setBuiltInLanguage(language, {LanguageState::downloading, 0, {}});
    builtInInstalls_.insert(language.value);
    runBuiltInLanguageInstall(language);
}

QCoro::Task<void> ModelLibrary::runBuiltInLanguageInstall(MeetingLanguage language) {
    // The installed recognisers need nothing downloaded: a supported language is asked again.
    const auto equivalent = env_.speech->supportedLocale(language.localeIdentifier());
    if (!equivalent) {
        setBuiltInLanguage(language, LanguageState::of(LanguageState::unsupported));
    } else {
        setBuiltInLanguage(language, queryBuiltInLanguageState(language, env_.speech->supportedLocales()));
    }
    builtInInstalls_.erase(language.value);
    co_return;
}

std::optional<QString> ModelLibrary::builtInSetupErrorMessage(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const BuiltInRecogniserSetupError& setup) {
        return setup.localizedDescription();
    } catch (...) {
        return std::nullopt;
    }
}

// --- this machine -------------------------------------------------------------------------------

QString thisProcessor() {
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                const QString name = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                if (!name.isEmpty()) return name;
            }
        }
    }
    return core::strings::text("mac.models.this_mac.chip_fallback");
}

QString thisSystemVersion() { return QSysInfo::prettyProductName(); }

QString thisMemory() {
    const long long pages = sysconf(_SC_PHYS_PAGES);
    const long long pageSize = sysconf(_SC_PAGE_SIZE);
    const long long bytes = pages > 0 && pageSize > 0 ? pages * pageSize : 0;
    return core::strings::format("mac.models.this_mac.memory", bytes >> 30);
}

}  // namespace velto::transcription::ondevice
