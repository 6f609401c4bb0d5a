#include "ui/speechmodels/ModelsPreviewFixture.h"

#include <QDateTime>

namespace velto::ui::speechmodels {

ModelsFixture::ModelsFixture(QObject* parent)
    : QObject(parent), models_(std::make_unique<MemorySpeechModels>()), account_(std::make_unique<MemoryModelsAccount>()),
      settings_(std::make_unique<ModelsSettingsModel>(*models_, *account_)),
      readiness_(std::make_unique<ReadinessModel>(
          *models_, ReadinessModel::Machine{QStringLiteral("Intel(R) Core(TM) i7-1185G7 @ 3.00GHz"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                            QStringLiteral("16 GB memory")},
          [] { return QStringLiteral("Audio is recorded only when you press Record."); })) {}

ModelsFixture::~ModelsFixture() {
    auto& env = ModelsEnvironment::shared();
    if (env.settings() == settings_.get()) env.setModels(nullptr, nullptr);
}

void ModelsFixture::show(const QString& scenario) {
    ModelsSnapshot s = builtInEnglishSnapshot();
    account_->setAccountKey(QStringLiteral("user-1/org-1"));
    account_->setPolicy(accounts::model::PolicyState::current(cloudTranscriptionPolicy(true), QDateTime::currentDateTimeUtc()));
    if (scenario == QLatin1String("downloading")) {
        s.prefersCloud = false;
        s.downloading = true;
        s.enhanced = DownloadState::progress(48168862, 77691713);  // the tiny variant, 62 % of it
    } else if (scenario == QLatin1String("failed")) {
        s.prefersCloud = false;
        s.enhanced = DownloadState::failure(QStringLiteral("The speech model download is incomplete. Please try again."));
    } else if (scenario == QLatin1String("checking")) {
        for (auto& state : s.builtInLanguages) state = LanguageState::of(LanguageState::unknown);
        s.standardLanguages.clear();
    } else if (scenario == QLatin1String("whisper")) {
        s.wantedLanguage = transcription::MeetingLanguage::dutch;
        s.downloading = true;
        s.enhanced = DownloadState::progress(23307514, 77691713);  // the tiny variant, 30 % of it
    }
    models_->set(s);
    ModelsEnvironment::shared().setModels(settings_.get(), readiness_.get());
    settings_->appeared();
}

}  // namespace velto::ui::speechmodels
