#pragma once
// The rows of the meeting page's transcript: one per entry (passage, screenshot, personal note)
// with its identifier, turn flags and mark. The rows are rebuilt only when the page hands in new
// entries (a load, a reload of the transcript, screenshots or notes); marking the landing or the
// line being heard changes only the rows whose mark changes. A passage row's correctable model is
// made when the row is first read; a rebuild keeps it for the passage that still begins with the
// same line, with the new inputs.

#include "ui/meeting/TranscriptEntry.h"
#include "ui/transcript/CorrectablePassageModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::ui::meeting {

class TranscriptEntryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // "passage", "screenshot", "note"
        EntryIdRole,
        StartsTurnRole,
        EndsTurnRole,
        MarkedRole,
        PassageRole,  // the CorrectablePassageModel; null without a stored meeting
        SpeakerRole,  // read-only lines: the speaker's name, the time, the text, "me"
        TimeRole,
        TextRole,
        IsMeRole,
        PathRole,  // screenshots
        WaitingRole,
        UploadErrorRole,
    };

    struct Inputs {
        std::vector<TranscriptEntry> entries;
        store::model::MeetingTranscript transcript;
        std::optional<store::model::StoredMeeting> meeting;  // none: read-only lines
        bool canCorrect = false;
        std::function<std::function<void()>(const store::model::TranscriptSegment&)> play;
    };

    explicit TranscriptEntryModel(QObject* parent = nullptr);
    ~TranscriptEntryModel() override;

    void setCorrectionServices(transcript::CorrectionServices services) { services_ = std::move(services); }
    // Replaces every row (the passages' models kept as above).
    void setInputs(Inputs inputs);
    // Changes what passages may do without rebuilding them.
    void setCanCorrect(bool canCorrect);
    // The reference landed on and the identifier of the line being heard; a row is marked when it
    // matches the landing, or, failing that, the line.
    void setMarks(std::optional<QString> landedOn, std::optional<QString> heard);

    [[nodiscard]] int count() const { return int(rows_.size()); }
    [[nodiscard]] const std::vector<TranscriptEntry>& entries() const { return inputs_.entries; }
    [[nodiscard]] const TurnFlags& turns(int row) const { return rows_[size_t(row)].turns; }
    [[nodiscard]] bool isMarked(int row) const { return rows_[size_t(row)].marked; }
    // The first row that the reference names, or -1.
    Q_INVOKABLE int rowOf(const QString& reference) const;
    // The row's passage model (made now if need be); null for other rows or without a meeting.
    Q_INVOKABLE QObject* passageAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    // A passage's correction succeeded.
    void corrected();

private:
    struct Row {
        TurnFlags turns;
        bool marked = false;
        mutable transcript::CorrectablePassageModel* passage = nullptr;
    };
    [[nodiscard]] transcript::CorrectablePassageInputs passageInputs(size_t row) const;
    [[nodiscard]] bool markFor(size_t row) const;
    void clearPassages();

    transcript::CorrectionServices services_;
    Inputs inputs_;
    std::vector<Row> rows_;
    std::optional<QString> landedOn_, heard_;
};

}  // namespace velto::ui::meeting
