#include "ui/meeting/HomeCardListModel.h"

#include "core/Strings.h"

namespace velto::ui::meeting {

HomeCardListModel::HomeCardListModel(QObject* parent)
    : QAbstractListModel(parent), fallbackTitle_(core::strings::appText("mac.home.timeline.row.untitled")) {}

void HomeCardListModel::setCards(std::vector<MeetingCard> cards) {
    const int before = count();
    beginResetModel();
    cards_ = std::move(cards);
    endResetModel();
    if (before != count()) emit countChanged();
}

void HomeCardListModel::setFallbackTitle(const QString& title) {
    if (title == fallbackTitle_) return;
    fallbackTitle_ = title;
    emit fallbackTitleChanged();
    if (!cards_.empty()) emit dataChanged(index(0), index(count() - 1), {TitleRole});
}

int HomeCardListModel::indexOfKey(const QString& rowKey) const {
    for (int i = 0; i < count(); ++i) {
        if (cards_[static_cast<size_t>(i)].rowKey() == rowKey) return i;
    }
    return -1;
}

int HomeCardListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant HomeCardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const MeetingCard& card = cards_[static_cast<size_t>(index.row())];
    switch (role) {
    case RowKeyRole: return card.rowKey();
    case TitleRole: return card.displayTitle(fallbackTitle_);
    case DetailRole: return card.detail;
    case TimeRole: return card.time;
    case DurationRole: return card.duration;
    case PeopleRole: return card.people;
    case StateRole: return static_cast<int>(card.state);
    case AccentRole: return card.accent;
    case MeetingIdRole: return meetingIdText(card.meetingId);
    case WorkspaceIdRole: return card.workspaceId.value_or(QString());
    case IsVoiceNoteRole: return card.isVoiceNote;
    case NothingTranscribedRole: return card.nothingTranscribed;
    case ProcessingRole: return card.state == MeetingCard::State::processing;
    default: return {};
    }
}

QHash<int, QByteArray> HomeCardListModel::roleNames() const {
    return {{RowKeyRole, "rowKey"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {TimeRole, "time"},
            {DurationRole, "duration"},
            {PeopleRole, "people"},
            {StateRole, "cardState"},
            {AccentRole, "accent"},
            {MeetingIdRole, "meetingId"},
            {WorkspaceIdRole, "workspaceId"},
            {IsVoiceNoteRole, "isVoiceNote"},
            {NothingTranscribedRole, "nothingTranscribed"},
            {ProcessingRole, "processing"}};
}

}  // namespace velto::ui::meeting
