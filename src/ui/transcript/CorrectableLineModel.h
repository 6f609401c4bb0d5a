#pragma once
// One stored transcript line while its passage is being corrected: its time, speaker, text and
// edited mark, and every correction of the line alone (the text in an inline editor, its restore,
// the speaker, copying and playing from it). Corrections go through the store; the line shows
// them only once the page hands it the reloaded line (setInputs).

#include "ui/transcript/CorrectionViewModel.h"

namespace velto::ui::transcript {

struct CorrectableLineInputs {
    store::model::StoredMeeting meeting;
    store::model::TranscriptSegment segment;
    store::model::MeetingTranscript transcript;
    QString time;
    std::function<void()> play;  // none when the line cannot be played
    bool isPlaying = false;
};

class CorrectableLineModel : public CorrectionViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its passage")
    Q_PROPERTY(QString lineId READ lineId NOTIFY inputsChanged)
    Q_PROPERTY(QString time READ time NOTIFY inputsChanged)
    Q_PROPERTY(QString text READ text NOTIFY inputsChanged)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY inputsChanged)
    // "Originally: …" for an edited line.
    Q_PROPERTY(QString editedTooltip READ editedTooltip NOTIFY inputsChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY inputsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY inputsChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    CorrectableLineModel(CorrectableLineInputs inputs, CorrectionServices services, QObject* parent = nullptr);

    void setInputs(CorrectableLineInputs inputs);
    [[nodiscard]] const CorrectableLineInputs& inputs() const { return inputs_; }
    [[nodiscard]] QString lineId() const { return inputs_.segment.id.toString(QUuid::WithoutBraces); }
    [[nodiscard]] const QString& time() const { return inputs_.time; }
    [[nodiscard]] const QString& text() const { return inputs_.segment.text; }
    [[nodiscard]] bool isEdited() const { return inputs_.segment.originalText.has_value(); }
    [[nodiscard]] QString editedTooltip() const;
    [[nodiscard]] bool canPlay() const { return static_cast<bool>(inputs_.play); }
    [[nodiscard]] bool isPlaying() const { return inputs_.isPlaying; }
    void setPlaying(bool on);
    [[nodiscard]] const QString& draft() const { return draft_; }
    void setDraft(const QString& draft);
    // The save button: a draft with more than white space, while no correction runs.
    [[nodiscard]] bool canSave() const { return !draft_.trimmed().isEmpty() && !isSaving(); }
    [[nodiscard]] QString speakerKey() const override;
    [[nodiscard]] QString speakerName() const override;

    Q_INVOKABLE void beginEditing();
    Q_INVOKABLE void cancelEditing();
    // The save button: saves the draft; the editor closes when the store has answered.
    Q_INVOKABLE void save();
    // Return in the editor: as save, but ignored while a correction of the line runs.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void restoreOriginal();
    Q_INVOKABLE void copyText();
    Q_INVOKABLE void play();
    void assign(SpeakerChoice choice);

signals:
    void draftChanged();
    void canSaveChanged();

protected:
    QCoro::Task<> assignToPerson(api::DirectoryPerson person) override;

private:
    CorrectableLineInputs inputs_;
    QString draft_;
};

}  // namespace velto::ui::transcript
