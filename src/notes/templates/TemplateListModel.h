#pragma once
// The store's templates as a list model, in the service's order. Replacing the list with an equal
// one changes nothing and notifies no view.
#include "api/NoteTemplateRecords.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace velto::notes::templates {

class TemplateListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The template store's list")
    Q_PROPERTY(int count READ count NOTIFY templatesChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        ColorRole,
        SlugRole,
        CategoryRole,
        DescriptionRole,
        IsMineRole,
        IsStandardRole,
        OwnerNameRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] const std::vector<api::NoteTemplate>& templates() const { return templates_; }
    // False (and nothing notified) when the list is equal to the current one.
    bool replace(std::vector<api::NoteTemplate> templates);

    [[nodiscard]] int count() const { return static_cast<int>(templates_.size()); }
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // {id, name, icon, color, slug, category, description, isMine, isStandard, ownerName}; absent
    // texts are empty.
    static QVariantMap toMap(const api::NoteTemplate& noteTemplate);

signals:
    void templatesChanged();

private:
    std::vector<api::NoteTemplate> templates_;
};

}  // namespace velto::notes::templates
