#include "ui/transcript/CorrectableLineModel.h"

#include "core/Strings.h"

namespace velto::ui::transcript {

using store::model::StoredMeeting;
using store::model::TranscriptSegment;

CorrectableLineModel::CorrectableLineModel(CorrectableLineInputs inputs, CorrectionServices services, QObject* parent)
    : CorrectionViewModel(std::move(services), parent), inputs_(std::move(inputs)) {
    setTranscript(inputs_.meeting, inputs_.transcript);
    speakerMenu()->assign = [this](SpeakerChoice choice) { assign(std::move(choice)); };
    updateMenu();
    connect(this, &CorrectionViewModel::isSavingChanged, this, &CorrectableLineModel::canSaveChanged);
}

void CorrectableLineModel::setInputs(CorrectableLineInputs inputs) {
    inputs_ = std::move(inputs);
    setTranscript(inputs_.meeting, inputs_.transcript);
    updateMenu();
    emit inputsChanged();
}

void CorrectableLineModel::setPlaying(bool on) {
    if (on == inputs_.isPlaying) return;
    inputs_.isPlaying = on;
    emit inputsChanged();
}

QString CorrectableLineModel::editedTooltip() const {
    if (!inputs_.segment.originalText) return {};
    return core::strings::format("mac.transcript.line.originally", {*inputs_.segment.originalText});
}

QString CorrectableLineModel::speakerKey() const { return inputs_.segment.speakerKey(inputs_.transcript.speakers); }

QString CorrectableLineModel::speakerName() const {
    return store::model::SpeakerLabel::localizedName(inputs_.segment.speakerName(inputs_.transcript.speakers));
}

void CorrectableLineModel::setDraft(const QString& draft) {
    if (draft == draft_) return;
    const bool could = canSave();
    draft_ = draft;
    emit draftChanged();
    if (canSave() != could) emit canSaveChanged();
}

void CorrectableLineModel::beginEditing() {
    setDraft(inputs_.segment.text);
    setFailure({});
    setEditing(true);
}

void CorrectableLineModel::cancelEditing() {
    setEditing(false);
    setFailure({});
}

void CorrectableLineModel::save() {
    const QString draft = draft_;
    const TranscriptSegment line = inputs_.segment;
    const StoredMeeting meeting = inputs_.meeting;
    QPointer<CorrectableLineModel> self(this);
    runCorrection([this, self, draft, line, meeting]() -> QCoro::Task<> {
        auto pending = store().correctLineText(draft, line, meeting);
        co_await pending;
        if (self) setEditing(false);
    });
}

void CorrectableLineModel::submit() {
    if (isSaving()) return;
    save();
}

void CorrectableLineModel::restoreOriginal() {
    const TranscriptSegment line = inputs_.segment;
    const StoredMeeting meeting = inputs_.meeting;
    runCorrection([this, line, meeting]() { return store().restoreOriginalText(line, meeting); });
}

void CorrectableLineModel::copyText() { services_.copyText(inputs_.segment.text); }

void CorrectableLineModel::play() {
    if (inputs_.play) inputs_.play();
}

void CorrectableLineModel::assign(SpeakerChoice choice) {
    const TranscriptSegment line = inputs_.segment;
    const StoredMeeting meeting = inputs_.meeting;
    runCorrection([this, choice, line, meeting]() { return store().reassignLineSpeaker(choice, line, meeting); });
}

QCoro::Task<> CorrectableLineModel::assignToPerson(api::DirectoryPerson person) {
    auto pending = store().reassignLineSpeaker(SpeakerChoice::person(person), inputs_.segment, inputs_.meeting);
    co_await pending;
}

}  // namespace velto::ui::transcript
