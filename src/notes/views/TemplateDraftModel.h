#pragma once
// The template editor's form (one per presentation of the sheet): the draft it starts from (a new
// template, or the edited one as NoteTemplateDraft::from gives it), the icon rule, the sections'
// add, move and remove, whether Save may run, and the save itself through the template store. The
// form closes (`dismissed`) only when the store returns the saved template; a failed save keeps the
// draft and shows the store's problem, which the form never clears itself.
#include "api/NoteTemplateRecords.h"
#include "notes/templates/TemplateLabels.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::notes::templates {
class TemplateStore;
}  // namespace velto::notes::templates

namespace velto::notes::views {


// The draft's sections as rows: sectionId, title, description. Edits of a text change that row
// only, so the field being typed in keeps its focus.
class TemplateSectionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The editor's sections")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { SectionIdRole = Qt::UserRole + 1, TitleRole, DescriptionRole };
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] const std::vector<api::NoteTemplate::Section>& sections() const { return sections_; }
    [[nodiscard]] int count() const { return static_cast<int>(sections_.size()); }
    [[nodiscard]] int indexOf(const QString& id) const;
    void reset(std::vector<api::NoteTemplate::Section> sections);
    void append(api::NoteTemplate::Section section);
    void swap(int first, int second);  // first < second
    void removeAll(const QString& id);
    bool setText(const QString& id, int role, const QString& text);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<api::NoteTemplate::Section> sections_;
};

class TemplateDraftModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The template library opens the editor")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString identity READ identity CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY draftChanged)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY draftChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY draftChanged)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY draftChanged)
    Q_PROPERTY(bool shared READ shared WRITE setShared NOTIFY draftChanged)
    Q_PROPERTY(velto::notes::views::TemplateSectionsModel* sections READ sections CONSTANT)
    Q_PROPERTY(int maxSections READ maxSections CONSTANT)
    Q_PROPERTY(bool canAddSection READ canAddSection NOTIFY draftChanged)
    Q_PROPERTY(bool canRemoveSection READ canRemoveSection NOTIFY draftChanged)
    Q_PROPERTY(bool isValid READ isValid NOTIFY draftChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY problemChanged)
    // The palette in its order: [{name, title, tint, fill}] (tint and fill are VeltoPalette names).
    Q_PROPERTY(QVariantList palette READ palette CONSTANT)

public:
    static constexpr int kMaxSections = 20;

    TemplateDraftModel(templates::TemplateEditorTarget target, templates::TemplateStore* store, QObject* parent = nullptr);

    [[nodiscard]] const api::NoteTemplateDraft& draft() const { return draft_; }
    [[nodiscard]] const templates::TemplateEditorTarget& target() const { return target_; }
    [[nodiscard]] bool isNew() const { return target_.isNew(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString identity() const { return target_.identity(); }
    [[nodiscard]] QString name() const { return draft_.name; }
    [[nodiscard]] QString icon() const { return draft_.icon; }
    [[nodiscard]] QString color() const { return draft_.color; }
    [[nodiscard]] QString description() const { return draft_.description; }
    [[nodiscard]] QString instructions() const { return draft_.instructions; }
    [[nodiscard]] bool shared() const { return draft_.visibility == api::NoteTemplate::Visibility::organization; }
    [[nodiscard]] TemplateSectionsModel* sections() const { return sections_; }
    [[nodiscard]] int maxSections() const { return kMaxSections; }
    [[nodiscard]] bool canAddSection() const { return sections_->count() < kMaxSections; }
    [[nodiscard]] bool canRemoveSection() const { return sections_->count() != 1; }
    [[nodiscard]] bool isValid() const { return draft_.isValid(); }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] bool canSave() const { return isValid() && !saving_; }
    [[nodiscard]] QString problem() const;
    [[nodiscard]] bool hasProblem() const;
    [[nodiscard]] QVariantList palette() const;

    void setName(const QString& name);
    void setColor(const QString& color);
    void setDescription(const QString& description);
    void setInstructions(const QString& instructions);
    void setShared(bool shared);

    // The icon field's new text: keeps only its last character.
    Q_INVOKABLE void setIcon(const QString& text);
    Q_INVOKABLE void setSectionTitle(const QString& id, const QString& title);
    Q_INVOKABLE void setSectionDescription(const QString& id, const QString& description);
    // Appends an empty section with a fresh id; the Add button's state keeps the limit.
    Q_INVOKABLE void addSection();
    // Swaps the section with its neighbour at `offset` (−1 up, +1 down); nothing past an end.
    Q_INVOKABLE void moveSection(const QString& id, int offset);
    // Removes every section with the id; the Remove button's state keeps one.
    Q_INVOKABLE void removeSection(const QString& id);
    // Starts the save when Save is enabled (Return and the button both come here).
    Q_INVOKABLE void save();

    // The save: create or update with the draft as it stands; `dismissed` when a template comes back.
    QCoro::Task<> saveNow();

signals:
    void draftChanged();
    void savingChanged();
    void canSaveChanged();
    void problemChanged();
    void dismissed();

private:
    void changed();
    void setSaving(bool saving);

    templates::TemplateEditorTarget target_;
    QPointer<templates::TemplateStore> store_;
    api::NoteTemplateDraft draft_;
    TemplateSectionsModel* sections_;
    bool saving_ = false;
    bool couldSave_ = false;
};

}  // namespace velto::notes::views
