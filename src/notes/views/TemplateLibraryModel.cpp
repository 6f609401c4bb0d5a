#include "notes/views/TemplateLibraryModel.h"

#include "core/AppStrings.h"
#include "notes/templates/TemplateLibraryRules.h"
#include "notes/templates/TemplateStore.h"

namespace velto::notes::views {

using api::NoteTemplate;
using api::NoteTemplateGroup;

namespace {

QString groupKey(const NoteTemplateGroup& group) {
    switch (group.kind) {
    case NoteTemplateGroup::Case::general: return QStringLiteral("general");
    case NoteTemplateGroup::Case::mine: return QStringLiteral("mine");
    case NoteTemplateGroup::Case::shared: return QStringLiteral("shared");
    case NoteTemplateGroup::Case::category: return QStringLiteral("category:") + group.category;
    }
    return {};
}

QString menuName(TemplateMenuItem item) {
    switch (item) {
    case TemplateMenuItem::edit: return QStringLiteral("edit");
    case TemplateMenuItem::duplicate: return QStringLiteral("duplicate");
    case TemplateMenuItem::divider: return QStringLiteral("divider");
    case TemplateMenuItem::remove: return QStringLiteral("delete");
    }
    return {};
}

}  // namespace

QVariantMap templateRow(const NoteTemplate& t) {
    QStringList menu;
    for (const TemplateMenuItem item : menuItems(t)) menu << menuName(item);
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("name"), t.name},
            {QStringLiteral("icon"), t.icon},
            {QStringLiteral("color"), t.color},
            {QStringLiteral("badge"), badgeTitle(t).value_or(QString())},
            {QStringLiteral("description"), t.description.value_or(QString())},
            {QStringLiteral("summary"), sectionsSummary(t).value_or(QString())},
            {QStringLiteral("owner"), ownerLine(t).value_or(QString())},
            {QStringLiteral("canEdit"), t.canEdit.available},
            {QStringLiteral("canDelete"), t.canDelete.available},
            {QStringLiteral("primaryTitle"), primaryActionTitle(t)},
            {QStringLiteral("menu"), menu}};
}

QVariantMap templatePreview(const NoteTemplate& t) {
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
            {QStringLiteral("summary"), previewSummary(t)},
            {QStringLiteral("instructions"), t.instructions.value_or(QString())},
            {QStringLiteral("showsInstructions"), showsInstructions(t)},
            {QStringLiteral("sectionsHeading"), sectionsHeading(static_cast<int>(t.sections.size()))},
            {QStringLiteral("sections"), sections},
            {QStringLiteral("canEdit"), t.canEdit.available}};
}

TemplateLibraryModel::TemplateLibraryModel(QObject* parent) : QObject(parent) {}

QObject* TemplateLibraryModel::storeObject() const { return store_.data(); }

void TemplateLibraryModel::setStoreObject(QObject* store) { setStore(qobject_cast<TemplateStore*>(store)); }

void TemplateLibraryModel::setStore(TemplateStore* store) {
    if (store_ == store) return;
    for (const auto& c : listening_) QObject::disconnect(c);
    listening_.clear();
    store_ = store;
    if (store_) {
        listening_.push_back(connect(store_->templatesModel(), &TemplateListModel::templatesChanged, this,
                                     &TemplateLibraryModel::rebuild));
        for (auto signal : {&TemplateStore::problemChanged, &TemplateStore::isLoadingChanged})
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
    const auto found = templateLibraryScopeFromText(scope);
    if (!found || *found == scope_) return;
    scope_ = *found;
    emit scopeChanged();
    rebuild();
}

QVariantList TemplateLibraryModel::scopes() const {
    QVariantList out;
    for (const TemplateLibraryScope s : allTemplateLibraryScopes)
        out.append(QVariantMap{{QStringLiteral("value"), rawText(s)}, {QStringLiteral("title"), notes::scopeTitle(s)}});
    return out;
}

void TemplateLibraryModel::rebuild() {
    static const std::vector<NoteTemplate> none;
    filtered_ = filteredTemplates(store_ ? store_->templates() : none, query_, scope_);
    QVariantList groups;
    for (const auto& [group, members] : NoteTemplateGroup::grouped(filtered_)) {
        QVariantList rows;
        for (const NoteTemplate& t : members) rows.append(templateRow(t));
        groups.append(QVariantMap{{QStringLiteral("key"), groupKey(group)},
                                  {QStringLiteral("title"), groupTitle(group).value_or(QString())},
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
    return deleting_ ? AppStrings::templatesDeleteTitle(deleting_->name) : QString();
}

std::optional<NoteTemplate> TemplateLibraryModel::listed(const QString& id) const {
    return store_ ? store_->templateWithId(id) : std::nullopt;
}

void TemplateLibraryModel::ensureLoaded() {
    if (store_) store_->requestEnsureLoaded();
}

void TemplateLibraryModel::retry() {
    if (store_) store_->requestLoad();
}

void TemplateLibraryModel::newTemplate() { openEditor(TemplateEditorTarget::newTemplate()); }

void TemplateLibraryModel::preview(const QString& id) {
    if (auto found = listed(id)) setPreviewing(std::move(found));
}

void TemplateLibraryModel::edit(const QString& id) {
    if (auto found = listed(id)) openEditor(TemplateEditorTarget::edit(std::move(*found)));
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
    NoteTemplate shown = *previewing_;
    setPreviewing(std::nullopt);
    openEditor(TemplateEditorTarget::edit(std::move(shown)));
}

void TemplateLibraryModel::duplicatePreviewed() {
    if (!previewing_) return;
    NoteTemplate shown = *previewing_;
    setPreviewing(std::nullopt);
    auto running = duplicateNow(std::move(shown));
}

void TemplateLibraryModel::openEditor(TemplateEditorTarget target) {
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
    NoteTemplate doomed = *deleting_;
    dismissDelete();
    if (store_) auto running = store_->remove(std::move(doomed));
}

void TemplateLibraryModel::dismissDelete() {
    if (!deleting_) return;
    deleting_.reset();
    emit deletingChanged();
}

QCoro::Task<> TemplateLibraryModel::duplicateNow(NoteTemplate noteTemplate) {
    if (!duplicating_.isEmpty() || !store_) co_return;
    setDuplicating(noteTemplate.id);
    QPointer<TemplateLibraryModel> self(this);
    auto copying = store_->duplicate(std::move(noteTemplate));
    const std::optional<NoteTemplate> copy = co_await copying;
    if (!self) co_return;
    if (copy) openEditor(TemplateEditorTarget::edit(*copy));
    setDuplicating({});
}

void TemplateLibraryModel::setDuplicating(const QString& id) {
    if (duplicating_ == id) return;
    duplicating_ = id;
    emit duplicatingChanged();
}

void TemplateLibraryModel::setPreviewing(std::optional<NoteTemplate> noteTemplate) {
    if (previewing_ == noteTemplate) return;
    previewing_ = std::move(noteTemplate);
    emit previewingChanged();
}

}  // namespace velto::notes::views
