#include "ask/views/AskHistoryModel.h"

#include <QSet>

namespace velto::ask::views {

using velto::ask::AskDockStore;
using velto::ask::AskSession;

AskHistoryModel::AskHistoryModel(QObject* parent) : QAbstractListModel(parent) {}

void AskHistoryModel::setSurface(AskChatSurfaceModel* surface) {
    if (surface_ == surface) return;
    surface_ = surface;
    watch();
    emit surfaceChanged();
}

void AskHistoryModel::watch() {
    for (const auto& c : watches_) disconnect(c);
    watches_.clear();
    store_ = surface_ ? surface_->store() : nullptr;
    if (surface_) {
        watches_.append(connect(surface_, &AskChatSurfaceModel::historyChanged, this, &AskHistoryModel::rebuild));
        watches_.append(connect(surface_, &AskChatSurfaceModel::loadingHistoryChanged, this, &AskHistoryModel::rebuild));
        watches_.append(connect(surface_, &AskChatSurfaceModel::sourcesChanged, this, &AskHistoryModel::watch));
    }
    if (store_) watches_.append(connect(store_, &AskDockStore::recentSessionsChanged, this, &AskHistoryModel::rebuild));
    rebuild();
}

QList<AskHistoryModel::Row> AskHistoryModel::build() const {
    QList<Row> rows;
    if (!surface_) return rows;
    QSet<QString> openChats;
    if (store_) {
        for (AskSession* session : store_->recentSessions()) {
            if (session->chatId()) openChats.insert(*session->chatId());
            if (!session->isEmpty() || !session->draft().isEmpty())
                rows.append({Row::Kind::session, session->id(), session->title()});
        }
    }
    for (const auto& chat : surface_->history())
        if (!openChats.contains(chat.id)) rows.append({Row::Kind::chat, chat.id, chat.title});
    return rows;
}

void AskHistoryModel::rebuild() {
    // The sessions' titles, drafts and chats change the rows too.
    for (const auto& c : sessionWatches_) disconnect(c);
    sessionWatches_.clear();
    if (store_) {
        for (AskSession* session : store_->recentSessions())
            for (auto signal : {&AskSession::conversationChanged, &AskSession::draftChanged, &AskSession::chatIdChanged})
                sessionWatches_.append(connect(session, signal, this, &AskHistoryModel::rebuild));
    }
    QList<Row> rows = build();
    if (rows != rows_) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        emit rowsChanged();
    } else {
        // The chat rows' enabled flag follows the loading.
        if (!rows_.isEmpty()) emit dataChanged(index(0), index(int(rows_.size()) - 1), {EnabledRole});
    }
    emit stateChanged();
}

bool AskHistoryModel::showsEmpty() const {
    return surface_ && rows_.isEmpty() && !surface_->loadingHistory() && !surface_->hasHistoryError();
}

int AskHistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant AskHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_.size()) return {};
    const Row& row = rows_[index.row()];
    switch (role) {
    case KindRole: return row.kind == Row::Kind::session ? QStringLiteral("session") : QStringLiteral("chat");
    case RowIdRole: return row.id;
    case Qt::DisplayRole:
    case LabelRole: return row.label;
    case EnabledRole: return row.kind == Row::Kind::session || !loading();
    default: return {};
    }
}

QHash<int, QByteArray> AskHistoryModel::roleNames() const {
    return {{KindRole, "kind"}, {RowIdRole, "rowId"}, {LabelRole, "label"}, {EnabledRole, "rowEnabled"}};
}

void AskHistoryModel::choose(int row) {
    if (!surface_ || row < 0 || row >= rows_.size()) return;
    const Row chosen = rows_[row];
    if (chosen.kind == Row::Kind::session) {
        surface_->openSession(chosen.id);
        return;
    }
    if (loading()) return;
    surface_->openStoredChat(chosen.id);
}

}  // namespace velto::ask::views
