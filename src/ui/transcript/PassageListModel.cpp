#include "ui/transcript/PassageListModel.h"

#include <QSet>
#include <cmath>

namespace velto::ui::transcript {

QString elapsedText(double seconds) {
    const qint64 total = std::max<qint64>(0, static_cast<qint64>(std::floor(seconds)));
    const qint64 h = total / 3600, m = (total / 60) % 60, s = total % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(two(m), two(s)) : QStringLiteral("%1:%2").arg(m).arg(two(s));
}

PassageRow passageRow(const Passage<recorder::Line>& p) {
    return {p.id(), p.text, p.isFinal, p.presentationKey(), p.first.speaker.value_or(QString()),
            p.first.speakerId.value_or(QString()), p.first.channel == velto::store::model::AudioChannel::microphone,
            p.startsTurn, p.endsTurn, elapsedText(p.first.start)};
}

int PassageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PassageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const PassageRow& r = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole: return r.id.toString(QUuid::WithoutBraces);
    case TextRole: return r.text;
    case IsFinalRole: return r.isFinal;
    case PresentationKeyRole: return r.presentationKey;
    case SpeakerNameRole: return r.speakerName;
    case SpeakerIdRole: return r.speakerId;
    case IsMeRole: return r.isMe;
    case StartsTurnRole: return r.startsTurn;
    case EndsTurnRole: return r.endsTurn;
    case TimeRole: return r.time;
    case IsUnnamedVoiceRole: return r.isUnnamedVoice;
    case IsRightToLeftRole: return r.isRightToLeft;
    default: return {};
    }
}

QHash<int, QByteArray> PassageListModel::roleNames() const {
    return {{IdRole, "passageId"}, {TextRole, "text"}, {IsFinalRole, "isFinal"},
            {PresentationKeyRole, "presentationKey"}, {SpeakerNameRole, "speakerName"}, {SpeakerIdRole, "speakerId"},
            {IsMeRole, "isMe"}, {StartsTurnRole, "startsTurn"}, {EndsTurnRole, "endsTurn"}, {TimeRole, "time"},
            {IsUnnamedVoiceRole, "isUnnamedVoice"}, {IsRightToLeftRole, "isRightToLeft"}};
}

void PassageListModel::apply(std::vector<PassageRow> next) {
    const int before = count();
    // 1. Rows that went, removed in contiguous ranges from the back.
    QSet<QUuid> kept;
    kept.reserve(static_cast<qsizetype>(next.size()));
    for (const auto& r : next) kept.insert(r.id);
    for (int i = count() - 1; i >= 0;) {
        if (kept.contains(rows_[static_cast<size_t>(i)].id)) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !kept.contains(rows_[static_cast<size_t>(first - 1)].id)) --first;
        beginRemoveRows({}, first, i);
        rows_.erase(rows_.begin() + first, rows_.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }
    // 2. The kept rows must stand in the new order; a reordering resets the model.
    size_t at = 0;
    for (const auto& r : next) {
        if (at < rows_.size() && rows_[at].id == r.id) ++at;
    }
    if (at != rows_.size()) {
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        if (count() != before) emit countChanged();
        return;
    }
    // 3. New rows inserted in ranges, kept rows compared field by field.
    size_t i = 0;
    while (i < next.size()) {
        if (i < rows_.size() && rows_[i].id == next[i].id) {
            if (!(rows_[i] == next[i])) {
                rows_[i] = std::move(next[i]);
                const QModelIndex index = createIndex(static_cast<int>(i), 0);
                emit dataChanged(index, index);
            }
            ++i;
            continue;
        }
        size_t end = i;
        while (end < next.size() && !(i < rows_.size() && rows_[i].id == next[end].id)) ++end;
        beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(i)),
                     std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        i = end;
    }
    if (count() != before) emit countChanged();
}

void PassageListModel::applyList(const QVariantList& list) {
    std::vector<PassageRow> rows;
    rows.reserve(static_cast<size_t>(list.size()));
    for (const QVariant& v : list) {
        const QVariantMap m = v.toMap();
        PassageRow r;
        r.id = QUuid::fromString(m.value(QStringLiteral("passageId")).toString());
        r.text = m.value(QStringLiteral("text")).toString();
        r.isFinal = m.value(QStringLiteral("isFinal"), true).toBool();
        r.presentationKey = m.value(QStringLiteral("presentationKey")).toString();
        r.speakerName = m.value(QStringLiteral("speakerName")).toString();
        r.speakerId = m.value(QStringLiteral("speakerId")).toString();
        r.isMe = m.value(QStringLiteral("isMe")).toBool();
        r.startsTurn = m.value(QStringLiteral("startsTurn")).toBool();
        r.endsTurn = m.value(QStringLiteral("endsTurn")).toBool();
        r.time = m.value(QStringLiteral("time")).toString();
        r.isUnnamedVoice = m.value(QStringLiteral("isUnnamedVoice")).toBool();
        r.isRightToLeft = m.value(QStringLiteral("isRightToLeft")).toBool();
        rows.push_back(std::move(r));
    }
    apply(std::move(rows));
}

}  // namespace velto::ui::transcript
