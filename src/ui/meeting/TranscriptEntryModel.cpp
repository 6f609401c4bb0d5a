#include "ui/meeting/TranscriptEntryModel.h"

#include "transcription/TranscriptPassages.h"
#include "ui/meeting/ScreenshotViews.h"

#include <QStringList>
#include <map>

namespace velto::ui::meeting {

TranscriptEntryModel::TranscriptEntryModel(QObject* parent) : QAbstractListModel(parent) {}

TranscriptEntryModel::~TranscriptEntryModel() { clearPassages(); }

void TranscriptEntryModel::clearPassages() {
    for (auto& row : rows_) {
        delete row.passage;
        row.passage = nullptr;
    }
}

void TranscriptEntryModel::setInputs(Inputs inputs) {
    const int before = count();
    beginResetModel();
    // A passage that is still there (by its first line, of the same meeting) keeps its model: an
    // open sheet and a failure shown stay with it across the reload a correction asks for.
    std::map<QString, transcript::CorrectablePassageModel*> kept;
    const bool sameMeeting = inputs_.meeting && inputs.meeting && inputs_.meeting->id == inputs.meeting->id;
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto*& passage = rows_[i].passage;
        if (!passage) continue;
        if (!sameMeeting || !kept.emplace(inputs_.entries[i].id(), passage).second) passage->deleteLater();
        passage = nullptr;
    }
    inputs_ = std::move(inputs);
    std::vector<std::optional<QString>> keys;
    keys.reserve(inputs_.entries.size());
    for (const auto& entry : inputs_.entries) keys.push_back(entry.speakerKey(inputs_.transcript.speakers));
    const auto flags = turnFlags(keys);
    rows_.assign(inputs_.entries.size(), Row{});
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].turns = flags[i];
        rows_[i].marked = markFor(i);
        if (!inputs_.entries[i].segments()) continue;
        const auto found = kept.find(inputs_.entries[i].id());
        if (found == kept.end()) continue;
        rows_[i].passage = found->second;
        kept.erase(found);
        rows_[i].passage->setInputs(passageInputs(i));
        const bool holds = heard_ && inputs_.entries[i].matches(*heard_);
        rows_[i].passage->setHeardId(holds ? *heard_ : QString());
    }
    // The passages that went may be the ones whose correction asked for this reload.
    for (auto& [id, passage] : kept) passage->deleteLater();
    endResetModel();
    if (count() != before) emit countChanged();
}

void TranscriptEntryModel::setCanCorrect(bool canCorrect) {
    if (inputs_.canCorrect == canCorrect) return;
    inputs_.canCorrect = canCorrect;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].passage) rows_[i].passage->setInputs(passageInputs(i));
}

bool TranscriptEntryModel::markFor(size_t row) const {
    const auto& entry = inputs_.entries[row];
    if (landedOn_ && entry.matches(*landedOn_)) return true;
    return heard_ && entry.matches(*heard_);
}

void TranscriptEntryModel::setMarks(std::optional<QString> landedOn, std::optional<QString> heard) {
    if (landedOn == landedOn_ && heard == heard_) return;
    const bool heardChanged = heard != heard_;
    landedOn_ = std::move(landedOn);
    heard_ = std::move(heard);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const bool marked = markFor(i);
        if (heardChanged && rows_[i].passage) {
            const auto* segments = inputs_.entries[i].segments();
            const bool holds = heard_ && segments && inputs_.entries[i].matches(*heard_);
            rows_[i].passage->setHeardId(holds ? *heard_ : QString());
        }
        if (marked == rows_[i].marked) continue;
        rows_[i].marked = marked;
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at, {MarkedRole});
    }
}

int TranscriptEntryModel::rowOf(const QString& reference) const {
    for (size_t i = 0; i < inputs_.entries.size(); ++i)
        if (inputs_.entries[i].matches(reference)) return int(i);
    return -1;
}

transcript::CorrectablePassageInputs TranscriptEntryModel::passageInputs(size_t row) const {
    transcript::CorrectablePassageInputs in;
    in.meeting = *inputs_.meeting;
    in.segments = *inputs_.entries[row].segments();
    in.transcript = inputs_.transcript;
    in.play = inputs_.play;
    in.canCorrect = inputs_.canCorrect;
    in.startsTurn = rows_[row].turns.startsTurn;
    in.endsTurn = rows_[row].turns.endsTurn;
    return in;
}

QObject* TranscriptEntryModel::passageAt(int row) const {
    if (row < 0 || row >= count() || !inputs_.meeting || !inputs_.entries[size_t(row)].segments()) return nullptr;
    auto& slot = rows_[size_t(row)];
    if (!slot.passage) {
        slot.passage = new transcript::CorrectablePassageModel(passageInputs(size_t(row)), services_);
        QQmlEngine::setObjectOwnership(slot.passage, QQmlEngine::CppOwnership);
        connect(slot.passage, &transcript::CorrectionViewModel::changed, this, &TranscriptEntryModel::corrected);
        if (heard_ && inputs_.entries[size_t(row)].matches(*heard_)) slot.passage->setHeardId(*heard_);
    }
    return slot.passage;
}

int TranscriptEntryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TranscriptEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const size_t i = size_t(index.row());
    const auto& entry = inputs_.entries[i];
    const auto* segments = entry.segments();
    switch (role) {
    case KindRole:
        return entry.kind() == TranscriptEntry::Kind::passage      ? QStringLiteral("passage")
               : entry.kind() == TranscriptEntry::Kind::screenshot ? QStringLiteral("screenshot")
                                                                   : QStringLiteral("note");
    case EntryIdRole: return entry.id();
    case StartsTurnRole: return rows_[i].turns.startsTurn;
    case EndsTurnRole: return rows_[i].turns.endsTurn;
    case MarkedRole: return rows_[i].marked;
    case PassageRole: return QVariant::fromValue(passageAt(index.row()));
    case SpeakerRole:
        return segments ? store::model::SpeakerLabel::localizedName(segments->front().speakerName(inputs_.transcript.speakers))
                        : QVariant();
    case TimeRole:
        if (segments) return transcript::lineTime(segments->front().start);
        if (const auto* shot = entry.screenshot()) return screenshotTimeLabel(shot->at);
        return entry.note()->timeLabel();
    case TextRole: {
        if (const auto* note = entry.note()) return note->text;
        if (!segments) return {};
        QStringList texts;
        for (const auto& s : *segments) texts << s.text;
        return transcription::TranscriptPassages::joinedText(texts);
    }
    case IsMeRole: return segments && entry.speakerKey(inputs_.transcript.speakers) == u"me";
    case PathRole: return entry.screenshot() ? entry.screenshot()->fileURL.toLocalFile() : QVariant();
    case WaitingRole: {
        const auto* shot = entry.screenshot();
        return shot && shot->belongsToCloudMeeting && !shot->uploadedAt && !shot->uploadError;
    }
    case UploadErrorRole:
        return entry.screenshot() && entry.screenshot()->uploadError ? uploadErrorText(*entry.screenshot()->uploadError)
                                                                     : QString();
    default: return {};
    }
}

QHash<int, QByteArray> TranscriptEntryModel::roleNames() const {
    return {{KindRole, "kind"},         {EntryIdRole, "entryId"}, {StartsTurnRole, "startsTurn"},
            {EndsTurnRole, "endsTurn"}, {MarkedRole, "marked"},   {PassageRole, "passage"},
            {SpeakerRole, "speaker"},   {TimeRole, "time"},       {TextRole, "text"},
            {IsMeRole, "isMe"},         {PathRole, "path"},       {WaitingRole, "waiting"},
            {UploadErrorRole, "uploadError"}};
}

}  // namespace velto::ui::meeting
