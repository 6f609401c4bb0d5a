#pragma once
// One passage of a stored meeting's transcript on the meeting page: a bubble whose speaker can be
// changed for all of its lines at once, and an editing mode that lists its lines one by one as
// correctable lines until the user is done. The page hands it the reloaded transcript through
// setInputs after every changed(); the state (editing, the lines' editors) stays.

#include "ui/transcript/CorrectableLineModel.h"

#include <QList>

namespace velto::ui::transcript {

struct CorrectablePassageInputs {
    store::model::StoredMeeting meeting;
    std::vector<store::model::TranscriptSegment> segments;  // the passage's lines in order; never empty
    store::model::MeetingTranscript transcript;
    // The action that plays the recording from a line; none when that line cannot be played.
    std::function<std::function<void()>(const store::model::TranscriptSegment&)> play;
    bool canCorrect = false;
    bool startsTurn = true;
    bool endsTurn = true;
};

// The time label of a line: its start rounded to the nearest second (halves away from zero).
QString lineTime(double start);

class CorrectablePassageModel : public CorrectionViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting page")
    Q_PROPERTY(bool isMe READ isMe NOTIFY inputsChanged)
    Q_PROPERTY(QString time READ time NOTIFY inputsChanged)
    Q_PROPERTY(QString text READ text NOTIFY inputsChanged)
    Q_PROPERTY(bool isEdited READ isEdited NOTIFY inputsChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY inputsChanged)
    Q_PROPERTY(bool canCorrect READ canCorrect NOTIFY inputsChanged)
    Q_PROPERTY(bool startsTurn READ startsTurn NOTIFY inputsChanged)
    Q_PROPERTY(bool endsTurn READ endsTurn NOTIFY inputsChanged)
    // The line being heard, when it lies in this passage (its id), else empty.
    Q_PROPERTY(QString heardId READ heardId WRITE setHeardId NOTIFY heardIdChanged)
    // While editing: one CorrectableLineModel per line, in order.
    Q_PROPERTY(QList<QObject*> lines READ lineObjects NOTIFY linesChanged)

public:
    CorrectablePassageModel(CorrectablePassageInputs inputs, CorrectionServices services, QObject* parent = nullptr);

    void setInputs(CorrectablePassageInputs inputs);
    [[nodiscard]] const CorrectablePassageInputs& inputs() const { return inputs_; }
    [[nodiscard]] QString speakerKey() const override;
    [[nodiscard]] QString speakerName() const override;
    [[nodiscard]] bool needsName() const override;
    [[nodiscard]] bool isMe() const { return speakerKey() == u"me"; }
    [[nodiscard]] QString time() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool isEdited() const;
    [[nodiscard]] bool canPlay() const { return static_cast<bool>(firstPlay()); }
    [[nodiscard]] std::function<void()> firstPlay() const;
    [[nodiscard]] bool canCorrect() const { return inputs_.canCorrect; }
    [[nodiscard]] bool startsTurn() const { return inputs_.startsTurn; }
    [[nodiscard]] bool endsTurn() const { return inputs_.endsTurn; }
    [[nodiscard]] const QString& heardId() const { return heardId_; }
    void setHeardId(const QString& id);
    [[nodiscard]] QList<QObject*> lineObjects() const;
    [[nodiscard]] const std::vector<CorrectableLineModel*>& lines() const { return lines_; }

    // Double click, the accessibility action, the fix button and the edit item: only with corrections.
    Q_INVOKABLE void beginEditing();
    // The done button and Escape.
    Q_INVOKABLE void endEditing();
    Q_INVOKABLE void copyText();
    Q_INVOKABLE void playFirst();
    // The speaker menu's direct choice, for every line of the passage.
    void assignSpeaker(SpeakerChoice choice);

signals:
    void heardIdChanged();
    void linesChanged();

protected:
    QCoro::Task<> assignToPerson(api::DirectoryPerson person) override;
    [[nodiscard]] bool assignsLineByLine() const override { return true; }

private:
    CorrectableLineInputs lineInputs(const store::model::TranscriptSegment& segment) const;
    void syncLines();

    CorrectablePassageInputs inputs_;
    QString heardId_;
    std::vector<CorrectableLineModel*> lines_;
};

}  // namespace velto::ui::transcript
