#pragma once
// The templates settings page's model (one per page): the search and the scope, the templates
// they keep grouped under their headings as rows, and the page's transient state: the template
// previewed, the editor's form, the template awaiting the delete confirmation, and the one
// duplicate that may run at a time. Every change goes through the template store, which reports
// failures in its problem text; the page shows that text and offers a retry.
#include "api/NoteTemplateRecords.h"
#include "notes/templates/TemplateLabels.h"
#include "notes/views/TemplateDraftModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::notes::templates {
class TemplateStore;
}  // namespace velto::notes::templates

namespace velto::notes::views {


class TemplateLibraryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A TemplateStore; the page gives NotesEnvironment's.
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The clear button: the query as typed is not empty (spaces count).
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY queryChanged)
    // "all", "mine" or "shared"; any other text is ignored.
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QString scopeTitle READ scopeTitle NOTIFY scopeChanged)
    // [{value, title}] in the menu's order.
    Q_PROPERTY(QVariantList scopes READ scopes CONSTANT)
    // [{key, title (empty for none), templates: [row]}]; a row is
    // {id, name, icon, color, badge, description, summary, owner, canEdit, canDelete, primaryTitle, menu}.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY groupsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY storeStateChanged)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY storeStateChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY storeStateChanged)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY storeStateChanged)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY storeStateChanged)
    // The id of the template being duplicated; empty when none runs.
    Q_PROPERTY(QString duplicating READ duplicating NOTIFY duplicatingChanged)
    // The previewed template: {id, name, icon, color, summary, instructions, showsInstructions,
    // sectionsHeading, sections: [{number, title, description}], canEdit}; empty when none.
    Q_PROPERTY(QVariantMap previewing READ previewing NOTIFY previewingChanged)
    Q_PROPERTY(bool isPreviewing READ isPreviewing NOTIFY previewingChanged)
    // The open editor's form, null when closed; a new one for each presentation.
    Q_PROPERTY(velto::notes::views::TemplateDraftModel* editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deletingChanged)

public:
    explicit TemplateLibraryModel(QObject* parent = nullptr);

    [[nodiscard]] QObject* storeObject() const;
    void setStoreObject(QObject* store);
    void setStore(templates::TemplateStore* store);
    [[nodiscard]] const QString& query() const { return query_; }
    void setQuery(const QString& query);
    [[nodiscard]] bool showsClear() const { return !query_.isEmpty(); }
    [[nodiscard]] QString scope() const { return rawText(scope_); }
    [[nodiscard]] templates::TemplateLibraryScope scopeValue() const { return scope_; }
    void setScope(const QString& scope);
    [[nodiscard]] QString scopeTitle() const { return notes::templates::scopeTitle(scope_); }
    [[nodiscard]] QVariantList scopes() const;
    [[nodiscard]] QVariantList groups() const { return groups_; }
    [[nodiscard]] int shownCount() const { return static_cast<int>(filtered_.size()); }
    [[nodiscard]] const std::vector<api::NoteTemplate>& filtered() const { return filtered_; }
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] bool hasProblem() const;
    [[nodiscard]] QString problem() const;
    [[nodiscard]] bool showsLoading() const;
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] const QString& duplicating() const { return duplicating_; }
    [[nodiscard]] QVariantMap previewing() const;
    [[nodiscard]] bool isPreviewing() const { return previewing_.has_value(); }
    [[nodiscard]] const std::optional<api::NoteTemplate>& previewed() const { return previewing_; }
    [[nodiscard]] TemplateDraftModel* editor() const { return editor_; }
    [[nodiscard]] bool isDeleting() const { return deleting_.has_value(); }
    [[nodiscard]] const std::optional<api::NoteTemplate>& deleting() const { return deleting_; }
    [[nodiscard]] QString deleteTitle() const;

    // When the page comes on screen: loads unless the store has its list or loads it.
    Q_INVOKABLE void ensureLoaded();
    // The problem row's try-again: a reload whatever the store holds.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void clearQuery() { setQuery({}); }
    // The New button.
    Q_INVOKABLE void newTemplate();
    // A row's actions, by the template's id in the store's list (an id it no longer lists does nothing).
    Q_INVOKABLE void preview(const QString& id);
    Q_INVOKABLE void edit(const QString& id);
    Q_INVOKABLE void duplicate(const QString& id);
    Q_INVOKABLE void requestDelete(const QString& id);
    // The preview sheet: closing it, and handing over to edit or to a duplicate.
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void editPreviewed();
    Q_INVOKABLE void duplicatePreviewed();
    // The editor sheet closed, by Cancel, Escape or a successful save.
    Q_INVOKABLE void closeEditor();
    // The delete confirmation: confirming starts the delete; both close it.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismissDelete();

    // The duplicate: one at a time; a returned copy opens the editor on it.
    QCoro::Task<> duplicateNow(api::NoteTemplate noteTemplate);
    void openEditor(templates::TemplateEditorTarget target);

signals:
    void storeChanged();
    void queryChanged();
    void scopeChanged();
    void groupsChanged();
    void storeStateChanged();
    void duplicatingChanged();
    void previewingChanged();
    void editorChanged();
    void deletingChanged();

private:
    [[nodiscard]] std::optional<api::NoteTemplate> listed(const QString& id) const;
    void rebuild();
    void setDuplicating(const QString& id);
    void setPreviewing(std::optional<api::NoteTemplate> noteTemplate);

    QPointer<templates::TemplateStore> store_;
    std::vector<QMetaObject::Connection> listening_;
    QString query_;
    templates::TemplateLibraryScope scope_ = templates::TemplateLibraryScope::all;
    std::vector<api::NoteTemplate> filtered_;
    QVariantList groups_;
    QString duplicating_;
    std::optional<api::NoteTemplate> previewing_;
    QPointer<TemplateDraftModel> editor_;
    std::optional<api::NoteTemplate> deleting_;
};

// A row of the page as the views read it (see TemplateLibraryModel::groups).
QVariantMap templateRow(const api::NoteTemplate& noteTemplate);
// The preview sheet's reading of a template (see TemplateLibraryModel::previewing).
QVariantMap templatePreview(const api::NoteTemplate& noteTemplate);

}  // namespace velto::notes::views
