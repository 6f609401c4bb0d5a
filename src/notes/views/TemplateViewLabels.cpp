#include "notes/views/TemplateViewLabels.h"

#include "notes/templates/TemplateLabels.h"
#include "notes/templates/TemplateStore.h"

namespace velto::notes::views {

QString TemplateViewLabels::tint(const QString& colorName) { return templates::tintToken(templates::drawnColor(colorName)); }
QString TemplateViewLabels::fill(const QString& colorName) { return templates::fillToken(templates::drawnColor(colorName)); }
QString TemplateViewLabels::colorTitle(const QString& colorName) { return notes::templates::colorTitle(templates::drawnColor(colorName)); }

QObject* NoteTemplateMenuModel::storeObject() const { return store_.data(); }

void NoteTemplateMenuModel::setStore(QObject* object) {
    auto* store = qobject_cast<templates::TemplateStore*>(object);
    if (store_ == store) return;
    QObject::disconnect(listening_);
    store_ = store;
    if (store_)
        listening_ = connect(store_->templatesModel(), &templates::TemplateListModel::templatesChanged, this,
                             &NoteTemplateMenuModel::sectionsChanged);
    emit storeChanged();
    emit sectionsChanged();
}

void NoteTemplateMenuModel::setCurrentId(const QString& id) {
    if (currentId_ == id) return;
    currentId_ = id;
    emit currentIdChanged();
    emit sectionsChanged();
}

QVariantList NoteTemplateMenuModel::sections() const {
    QVariantList out;
    if (!store_) return out;
    int index = 0;
    for (const auto& [group, members] : templates::NoteTemplateGroup::grouped(store_->templates())) {
        QVariantList rows;
        for (const templates::NoteTemplate& t : members)
            rows.append(QVariantMap{{QStringLiteral("id"), t.id},
                                    {QStringLiteral("name"), t.name},
                                    {QStringLiteral("icon"), t.icon},
                                    {QStringLiteral("color"), t.color},
                                    {QStringLiteral("current"), !currentId_.isEmpty() && t.id == currentId_}});
        out.append(QVariantMap{{QStringLiteral("title"), templates::groupTitle(group).value_or(QString())},
                               {QStringLiteral("key"), QString::number(index++)},
                               {QStringLiteral("templates"), rows}});
    }
    return out;
}

QVariantMap NoteTemplateMenuModel::templateById(const QString& id) const {
    return store_ ? store_->templateById(id) : QVariantMap{};
}

void NoteTemplateMenuModel::ensureLoaded() {
    if (store_) store_->requestEnsureLoaded();
}

}  // namespace velto::notes::views
