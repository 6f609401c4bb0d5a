#pragma once
// The list models through which the Ask views read a session's answered turns and composer files.
// The session owns both and changes them in place (a row added, removed or changed) or whole.
#include "api/AskRecords.h"
#include "ask/AskComposerFile.h"

#include <QAbstractListModel>
#include <vector>

namespace velto::ask {

template <class T>
class ValueListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(items_.size());
    }
    [[nodiscard]] const std::vector<T>& items() const { return items_; }

    void append(T item) {
        const int row = int(items_.size());
        beginInsertRows({}, row, row);
        items_.push_back(std::move(item));
        endInsertRows();
    }
    void removeAt(int row) {
        beginRemoveRows({}, row, row);
        items_.erase(items_.begin() + row);
        endRemoveRows();
    }
    void replaceAt(int row, T item) {
        items_[size_t(row)] = std::move(item);
        emit dataChanged(index(row), index(row));
    }
    void replaceAll(std::vector<T> items) {
        beginResetModel();
        items_ = std::move(items);
        endResetModel();
    }

private:
    std::vector<T> items_;
};

class AskTurnListModel : public ValueListModel<api::AskTurn> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, QuestionRole, AnswerRole, StatusRole, ErrorRole, CoverageRole, ModelLabelRole,
                AttachmentCountRole, ActionCountRole, CitationCountRole };
    using ValueListModel::ValueListModel;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};

class AskComposerFileListModel : public ValueListModel<AskComposerFile> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, UploadingRole, ReadyRole, FailedRole, ErrorRole, UsedAgainRole,
                KindRole, AttachmentIdRole };
    using ValueListModel::ValueListModel;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};

}  // namespace velto::ask
