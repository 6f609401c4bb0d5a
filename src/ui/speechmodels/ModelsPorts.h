#pragma once
// What the transcription settings page and the readiness screen read and drive: the speech model
// library, seen as one snapshot of its observable state plus its operations, and the signed-in
// account with its organisation policy. The application adapts its models to these
// (LibraryPorts.h); ModelsStandIns.h serves previews and view tests. Main thread.
#include "accounts/model/Policy.h"
#include "transcription/MeetingLanguage.h"
#include "transcription/ondevice/ModelLibrary.h"

#include <QObject>
#include <array>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ui::speechmodels {

using DownloadState = transcription::ondevice::ModelLibrary::DownloadState;
using LanguageState = transcription::ondevice::ModelLibrary::LanguageState;

// The library's state at one moment.
struct ModelsSnapshot {
    bool builtInAvailable = false;
    // The built-in recogniser's state of each meeting language, in declaration order.
    std::array<LanguageState, 13> builtInLanguages{};
    DownloadState standard;  // the built-in recogniser's download state
    DownloadState enhanced;  // the Whisper model's download state
    transcription::TranscriptionModel selected = transcription::TranscriptionModel::builtIn;
    transcription::MeetingLanguage language = transcription::MeetingLanguage::english;
    std::optional<transcription::MeetingLanguage> wantedLanguage;
    bool prefersCloud = true;
    bool downloading = false;  // a Whisper download task runs
    // The languages the built-in recogniser serves (the library's rule), in declaration order.
    std::vector<transcription::MeetingLanguage> standardLanguages;
    // The Whisper variants: the installed one (empty: none) and the bytes its files take, the one
    // a download fetches and its pinned size (0: not pinned), whether that one keeps up with a
    // two-sided call here, and the processors it was chosen for.
    QString installedVariant;
    qint64 installedBytes = 0;
    QString offeredVariant = QStringLiteral("tiny");
    qint64 offeredBytes = 0;
    bool whisperKeepsUp = true;
    int processors = 4;

    [[nodiscard]] const LanguageState& builtInLanguage(transcription::MeetingLanguage l) const { return builtInLanguages[std::size_t(l.value)]; }
    [[nodiscard]] const DownloadState& state(transcription::TranscriptionModel m) const {
        return m == transcription::TranscriptionModel::builtIn ? standard : enhanced;
    }
    bool operator==(const ModelsSnapshot&) const = default;
};

class SpeechModels : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual ModelsSnapshot snapshot() const = 0;
    virtual void chooseLanguage(transcription::MeetingLanguage language) = 0;
    virtual void selectModel(transcription::TranscriptionModel model) = 0;
    // The settings page's "use the built-in recogniser".
    virtual void useBuiltInRecogniser() = 0;
    virtual void setPrefersCloud(bool value) = 0;
    // The Whisper model's download, and its cancellation.
    virtual void download() = 0;
    virtual void cancelDownload() = 0;
    virtual void installBuiltInLanguage(transcription::MeetingLanguage language) = 0;
    virtual QCoro::Task<void> refreshBuiltInRecogniser() = 0;
    virtual QCoro::Task<void> refreshBuiltInLanguages() = 0;
signals:
    // Any part of the snapshot may have changed.
    void changed();
};

class ModelsAccount : public QObject {
    Q_OBJECT
public:
    using Feature = accounts::model::OrganizationPolicy::Feature;
    using QObject::QObject;
    // The user's identifier, "/", the organisation's identifier; each empty when there is none.
    [[nodiscard]] virtual QString accountKey() const = 0;
    [[nodiscard]] virtual accounts::model::PolicyState policy() const = 0;
    // The known policy's message for an unavailable feature; none otherwise.
    [[nodiscard]] virtual std::optional<QString> blockedMessage(Feature feature) const = 0;
    // Fetches the policy or joins the fetch in flight; never throws.
    virtual QCoro::Task<void> refreshPolicy() = 0;
signals:
    void accountKeyChanged();
    void policyChanged();
};

// Whether meetings are transcribed in the cloud: the user prefers it and no known policy blocks
// cloud transcription (an unknown policy, or a stale one that allows it, counts as allowing).
bool usesCloud(bool prefersCloud, const accounts::model::PolicyState& policy);
bool usesCloud(const ModelsSnapshot& models, const accounts::model::PolicyState& policy);

}  // namespace velto::ui::speechmodels
