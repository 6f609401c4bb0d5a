#include "notes/views/TemplateLibraryModel.h"

#include "core/AppStrings.h"
#include "notes/templates/TemplateLibraryRules.h"
#include "notes/templates/TemplateStore.h"

namespace velto::notes::views {

using api::NoteTemplate;
using api::NoteTemplateGroup;

namespace {

QString groupKey(const templates::NoteTemplateGroup& group) {
    switch (group.kind) {
    case templates::NoteTemplateGroup::Case::general: return QStringLiteral("general");
    case templates::NoteTemplateGroup::Case::mine: return QStringLiteral("mine");
    case templates::NoteTemplateGroup::Case::shared: return QStringLiteral("shared");
    case templates::NoteTemplateGroup::Case::category: return QStringLiteral("category:") + group.category;
    }
    return {};
}

QString menuName(templates::TemplateMenuItem item) {
    switch (item) {
    case templates::TemplateMenuItem::edit: return QStringLiteral("edit");
    case templates::TemplateMenuItem::duplicate: return QStringLiteral("duplicate");
    case templates::TemplateMenuItem::divider: return QStringLiteral("divider");
    case templates::TemplateMenuItem::remove: return QStringLiteral("delete");
    }
    return {};
}

}  // namespace

QVariantMap templateRow(const templates::NoteTemplate& t) {
    QStringList menu;
    for (const templates::TemplateMenuItem item : templates::menuItems(t)) menu << menuName(item);
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("name"), t.name},
            {QStringLiteral("icon"), t.icon},
            {QStringLiteral("color"), t.color},
            {QStringLiteral("badge"), templates::badgeTitle(t).value_or(QString())},
            {QStringLiteral("description"), t.description.value_or(QString())},
            {QStringLiteral("summary"), templates::sectionsSummary(t).value_or(QString())},
            {QStringLiteral("owner"), templates::ownerLine(t).value_or(QString())},
            {QStringLiteral("canEdit"), t.canEdit.available},
            {QStringLiteral("canDelete"), t.canDelete.available},
            {QStringLiteral("primaryTitle"), templates::primaryActionTitle(t)},
            {QStringLiteral("menu"), menu}};
}

QVariantMap templatePreview(const templates::NoteTemplate& t) {
    QVariantList sections;
    int number = 0;
    for (const auto& s : t.sections)
        sections.append(QVariantMap{{QStringLiteral("number"), QLocale().toString(qint64(++number))},
                                    {QStringLiteral("title"), s.title},
                                    {QStringLiteral("description"), s.description}});
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("name"), t.name},
            {QStringLiteral("icon"), t.icon},
            {QStringLiteral("color"), t.color},
            {QStringLiteral("summary"), templates::previewSummary(t)},
            {QStringLiteral("instructions"), t.instructions.value_or(QString())},
            {QStringLiteral("showsInstructions"), templates::showsInstructions(t)},
            {QStringLiteral("sectionsHeading"), templates::sectionsHeading(static_cast<int>(t.sections.size()))},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("canEdit"), t.canEdit.available}};
}

TemplateLibraryModel::TemplateLibraryModel(QObject* parent) : QObject(parent) {}

QObject* TemplateLibraryModel::storeObject() const { return store_.data(); }

void TemplateLibraryModel::setStoreObject(QObject* store) { setStore(qobject_cast<templates::TemplateStore*>(store)); }

void TemplateLibraryModel::setStore(templates::TemplateStore* store) {
    if (store_ == store) return;
    for (const auto& c : listening_) QObject::disconnect(c);
    listening_.clear();
    store_ = store;
    if (store_) {
        listening_.push_back(connect(store_->templatesModel(), &templates::TemplateListModel::templatesChanged, this,
                                     &TemplateLibraryModel::rebuild));
        for (auto signal : {&templates::TemplateStore::problemChanged, &templates::TemplateStore::isLoadingChanged})
            listening_.push_back(connect(store_, signal, this, &TemplateLibraryModel::storeStateChanged));
    }
    emit storeChanged();
    rebuild();
    emit storeStateChanged();
}

void TemplateLibraryModel::setQuery(const QString& query) {
    if (query_ == query) return;
    query_ = query;
    emit queryChanged();
    rebuild();
}

void TemplateLibraryModel::setScope(const QString& scope) {
    const auto found = templates::templateLibraryScopeFromText(scope);
    if (!found || *found == scope_) return;
    scope_ = *found;
    emit scopeChanged();
    rebuild();
}

QVariantList TemplateLibraryModel::scopes() const {
    QVariantList out;
    for (const templates::TemplateLibraryScope s : templates::allTemplateLibraryScopes)
        out.append(QVariantMap{{QStringLiteral("value"), rawText(s)}, {QStringLiteral("title"), notes::templates::scopeTitle(s)}});
    return out;
}

void TemplateLibraryModel::rebuild() {
    static const std::vector<templates::NoteTemplate> none;
    filtered_ = filteredTemplates(store_ ? store_->templates() : none, query_, scope_);
    QVariantList groups;
    for (const auto& [group, members] : templates::NoteTemplateGroup::grouped(filtered_)) {
        QVariantList rows;
        for (const templates::NoteTemplate& t : members) rows.append(templateRow(t));
        groups.append(QVariantMap{{QStringLiteral("key"), groupKey(group)},
                                  {QStringLiteral("title"), templates::groupTitle(group).value_or(QString())},
                                  {QStringLiteral("templates"), rows}});
    }
    groups_ = groups;
    emit groupsChanged();
    emit storeStateChanged();  // the empty message follows the filtered list
}

bool TemplateLibraryModel::isLoading() const { return store_ && store_->isLoading(); }
bool TemplateLibraryModel::hasProblem() const { return store_ && store_->hasProblem(); }
QString TemplateLibraryModel::problem() const { return store_ ? store_->problemText() : QString(); }
bool TemplateLibraryModel::showsLoading() const { return store_ && store_->templates().empty() && store_->isLoading(); }
bool TemplateLibraryModel::showsEmpty() const { return filtered_.empty() && !isLoading() && !hasProblem(); }

QVariantMap TemplateLibraryModel::previewing() const {
    return previewing_ ? templatePreview(*previewing_) : QVariantMap{};
}

QString TemplateLibraryModel::deleteTitle() const {
    return deleting_ ? core::AppStrings::templatesDeleteTitle(deleting_->name) : QString();
}

std::optional<templates::NoteTemplate> TemplateLibraryModel::listed(const QString& id) const {
    return store_ ? store_->templateWithId(id) : std::nullopt;
}

void TemplateLibraryModel::ensureLoaded() {
    if (store_) store_->requestEnsureLoaded();
}

void TemplateLibraryModel::retry() {
    if (store_) store_->requestLoad();
}

void TemplateLibraryModel::newTemplate() { openEditor(templates::TemplateEditorTarget::newTemplate()); }

void TemplateLibraryModel::preview(const QString& id) {
    if (auto found = listed(id)) setPreviewing(std::move(found));
}

void TemplateLibraryModel::edit(const QString& id) {
    if (auto found = listed(id)) openEditor(templates::TemplateEditorTarget::edit(std::move(*found)));
}

void TemplateLibraryModel::duplicate(const QString& id) {
    if (auto found = listed(id)) auto running = duplicateNow(std::move(*found));
}

void TemplateLibraryModel::requestDelete(const QString& id) {
    auto found = listed(id);
    if (!found) return;
    deleting_ = std::move(found);
    emit deletingChanged();
}

void TemplateLibraryModel::closePreview() { setPreviewing(std::nullopt); }

void TemplateLibraryModel::editPreviewed() {
    if (!previewing_) return;
    templates::NoteTemplate shown = *previewing_;
    setPreviewing(std::nullopt);
    openEditor(templates::TemplateEditorTarget::edit(std::move(shown)));
}

void TemplateLibraryModel::duplicatePreviewed() {
    if (!previewing_) return;
    templates::NoteTemplate shown = *previewing_;
    setPreviewing(std::nullopt);
    auto running = duplicateNow(std::move(shown));
}

void TemplateLibraryModel::openEditor(templates::TemplateEditorTarget target) {
    if (editor_) editor_->deleteLater();
    editor_ = new TemplateDraftModel(std::move(target), store_, this);
    TemplateDraftModel* opened = editor_;
    connect(opened, &TemplateDraftModel::dismissed, this, [this, opened] {
        if (editor_ == opened) closeEditor();
    });
    emit editorChanged();
}

void TemplateLibraryModel::closeEditor() {
    if (!editor_) return;
    // A save still running ends in the draft model: it goes once its call has returned.
    TemplateDraftModel* closing = editor_;
    editor_ = nullptr;
    emit editorChanged();
    if (closing->saving()) {
        connect(closing, &TemplateDraftModel::savingChanged, closing, &QObject::deleteLater);
    } else {
        closing->deleteLater();
    }
}

void TemplateLibraryModel::confirmDelete() {
    if (!deleting_) return;
    templates::NoteTemplate doomed = *deleting_;
    dismissDelete();
    if (store_) auto running = store_->remove(std::move(doomed));
}

void TemplateLibraryModel::dismissDelete() {
    if (!deleting_) return;
    deleting_.reset();
    emit deletingChanged();
}

QCoro::Task<> TemplateLibraryModel::duplicateNow(templates::NoteTemplate noteTemplate) {
    if (!duplicating_.isEmpty() || !store_) co_return;
    setDuplicating(noteTemplate.id);
    QPointer<TemplateLibraryModel> self(this);
    auto copying = store_->duplicate(std::move(noteTemplate));
    const std::optional<templates::NoteTemplate> copy = co_await copying;
    if (!self) co_return;
    if (copy) openEditor(templates::TemplateEditorTarget::edit(*copy));
    setDuplicating({});
}

void TemplateLibraryModel::setDuplicating(const QString& id) {
    if (duplicating_ == id) return;
    duplicating_ = id;
    emit duplicatingChanged();
}

void TemplateLibraryModel::setPreviewing(std::optional<templates::NoteTemplate> noteTemplate) {
    if (previewing_ == noteTemplate) return;
    previewing_ = std::move(noteTemplate);
    emit previewingChanged();
}

}  // namespace velto::notes::views
