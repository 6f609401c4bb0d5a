#include "ui/transcript/CorrectablePassageModel.h"

#include "transcription/TranscriptPassages.h"
#include "ui/transcript/PassageListModel.h"

#include <cmath>

namespace velto::ui::transcript {

using store::model::StoredMeeting;
using store::model::TranscriptSegment;

QString lineTime(double start) { return elapsedText(std::round(start)); }

CorrectablePassageModel::CorrectablePassageModel(CorrectablePassageInputs inputs, CorrectionServices services, QObject* parent)
    : CorrectionViewModel(std::move(services), parent), inputs_(std::move(inputs)) {
    setTranscript(inputs_.meeting, inputs_.transcript);
    speakerMenu()->assign = [this](SpeakerChoice choice) { assignSpeaker(std::move(choice)); };
    updateMenu();
}

void CorrectablePassageModel::setInputs(CorrectablePassageInputs inputs) {
    inputs_ = std::move(inputs);
    setTranscript(inputs_.meeting, inputs_.transcript);
    updateMenu();
    if (isEditing()) syncLines();
    emit inputsChanged();
}

QString CorrectablePassageModel::speakerKey() const {
    return inputs_.segments.empty() ? QString() : inputs_.segments.front().speakerKey(inputs_.transcript.speakers);
}

QString CorrectablePassageModel::speakerName() const {
    return inputs_.segments.empty()
               ? QString()
               : store::model::SpeakerLabel::localizedName(inputs_.segments.front().speakerName(inputs_.transcript.speakers));
}

bool CorrectablePassageModel::needsName() const { return inputs_.canCorrect && CorrectionViewModel::needsName(); }

QString CorrectablePassageModel::time() const {
    return inputs_.segments.empty() ? QString() : lineTime(inputs_.segments.front().start);
}

QString CorrectablePassageModel::text() const {
    QStringList texts;
    for (const auto& s : inputs_.segments) texts << s.text;
    return transcription::TranscriptPassages::joinedText(texts);
}

bool CorrectablePassageModel::isEdited() const {
    for (const auto& s : inputs_.segments)
        if (s.originalText) return true;
    return false;
}

std::function<void()> CorrectablePassageModel::firstPlay() const {
    if (!inputs_.play) return {};
    for (const auto& s : inputs_.segments)
        if (auto action = inputs_.play(s)) return action;
    return {};
}

void CorrectablePassageModel::setHeardId(const QString& id) {
    if (id == heardId_) return;
    heardId_ = id;
    const QUuid heard = QUuid::fromString(heardId_);
    for (auto* line : lines_) line->setPlaying(!heard.isNull() && line->inputs().segment.id == heard);
    emit heardIdChanged();
}

QList<QObject*> CorrectablePassageModel::lineObjects() const {
    QList<QObject*> out;
    for (auto* line : lines_) out.push_back(line);
    return out;
}

CorrectableLineInputs CorrectablePassageModel::lineInputs(const TranscriptSegment& segment) const {
    const QUuid heard = QUuid::fromString(heardId_);
    const bool playing = !heard.isNull() && heard == segment.id;
    return {inputs_.meeting, segment, inputs_.transcript, lineTime(segment.start),
            inputs_.play ? inputs_.play(segment) : std::function<void()>(), playing};
}

// The line models while editing, one per segment: kept by id across reloads, so an open editor
// stays open; lines that went are dropped.
void CorrectablePassageModel::syncLines() {
    std::vector<CorrectableLineModel*> next;
    std::vector<CorrectableLineModel*> old = lines_;
    for (const auto& segment : inputs_.segments) {
        CorrectableLineModel* kept = nullptr;
        for (auto*& line : old)
            if (line && line->inputs().segment.id == segment.id) {
                kept = line;
                line = nullptr;
                break;
            }
        if (kept) {
            kept->setInputs(lineInputs(segment));
        } else {
            kept = new CorrectableLineModel(lineInputs(segment), services_, this);
            connect(kept, &CorrectionViewModel::changed, this, &CorrectionViewModel::changed);
        }
        next.push_back(kept);
    }
    for (auto* line : old)
        if (line) line->deleteLater();
    lines_ = std::move(next);
    emit linesChanged();
}

void CorrectablePassageModel::beginEditing() {
    if (!inputs_.canCorrect || isEditing()) return;
    syncLines();
    setEditing(true);
}

void CorrectablePassageModel::endEditing() {
    if (!isEditing()) return;
    setEditing(false);
    // The lines' editors end with the editing mode, unsaved text with them.
    for (auto* line : lines_) line->deleteLater();
    lines_.clear();
    emit linesChanged();
}

void CorrectablePassageModel::copyText() { services_.copyText(text()); }

void CorrectablePassageModel::playFirst() {
    if (auto action = firstPlay()) action();
}

// A failure midway leaves the lines before it changed: the page reloads either way.
void CorrectablePassageModel::assignSpeaker(SpeakerChoice choice) {
    const auto segments = inputs_.segments;
    const StoredMeeting meeting = inputs_.meeting;
    runCorrection([this, choice, segments, meeting]() { return store().reassignPassageSpeaker(choice, segments, meeting); },
                  true);
}

QCoro::Task<> CorrectablePassageModel::assignToPerson(api::DirectoryPerson person) {
    auto pending = store().reassignPassageSpeaker(SpeakerChoice::person(person), inputs_.segments, inputs_.meeting);
    co_await pending;
}

}  // namespace velto::ui::transcript
