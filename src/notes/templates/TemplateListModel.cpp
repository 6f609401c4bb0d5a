#include "notes/templates/TemplateListModel.h"

namespace velto::notes::templates {

bool TemplateListModel::replace(std::vector<api::NoteTemplate> templates) {
    if (templates == templates_) return false;
    beginResetModel();
    templates_ = std::move(templates);
    endResetModel();
    emit templatesChanged();
    return true;
}

int TemplateListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TemplateListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const api::NoteTemplate& t = templates_[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole: return t.id;
    case Qt::DisplayRole:
    case NameRole: return t.name;
    case IconRole: return t.icon;
    case ColorRole: return t.color;
    case SlugRole: return t.slug.value_or(QString());
    case CategoryRole: return t.category.value_or(QString());
    case DescriptionRole: return t.description.value_or(QString());
    case IsMineRole: return t.isMine;
    case IsStandardRole: return t.isStandard();
    case OwnerNameRole: return t.ownerName.value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> TemplateListModel::roleNames() const {
    return {{IdRole, "templateId"},        {NameRole, "name"},         {IconRole, "icon"},
            {ColorRole, "color"},          {SlugRole, "slug"},         {CategoryRole, "category"},
            {DescriptionRole, "description"}, {IsMineRole, "isMine"},  {IsStandardRole, "isStandard"},
            {OwnerNameRole, "ownerName"}};
}

QVariantMap TemplateListModel::toMap(const api::NoteTemplate& t) {
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("name"), t.name},
            {QStringLiteral("icon"), t.icon},
            {QStringLiteral("color"), t.color},
            {QStringLiteral("slug"), t.slug.value_or(QString())},
            {QStringLiteral("category"), t.category.value_or(QString())},
            {QStringLiteral("description"), t.description.value_or(QString())},
            {QStringLiteral("isMine"), t.isMine},
            {QStringLiteral("isStandard"), t.isStandard()},
            {QStringLiteral("ownerName"), t.ownerName.value_or(QString())}};
}

}  // namespace velto::notes::templates
