#include "notes/views/TemplateDraftModel.h"

#include "core/Strings.h"
#include "notes/templates/TemplateLibraryRules.h"
#include "notes/templates/TemplateStore.h"

namespace velto::notes::views {

using api::NoteTemplate;
using api::NoteTemplateDraft;

// ---- Sections

int TemplateSectionsModel::indexOf(const QString& id) const {
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].id == id) return static_cast<int>(i);
    return -1;
}

void TemplateSectionsModel::reset(std::vector<templates::NoteTemplate::Section> sections) {
    beginResetModel();
    sections_ = std::move(sections);
    endResetModel();
    emit countChanged();
}

void TemplateSectionsModel::append(templates::NoteTemplate::Section section) {
    beginInsertRows({}, count(), count());
    sections_.push_back(std::move(section));
    endInsertRows();
    emit countChanged();
}

void TemplateSectionsModel::swap(int first, int second) {
    // Moving the upper row below the lower one swaps the two.
    beginMoveRows({}, first, first, {}, second + 1);
    std::swap(sections_[first], sections_[second]);
    endMoveRows();
}

void TemplateSectionsModel::removeAll(const QString& id) {
    bool removed = false;
    for (int i = count() - 1; i >= 0; --i) {
        if (sections_[i].id != id) continue;
        beginRemoveRows({}, i, i);
        sections_.erase(sections_.begin() + i);
        endRemoveRows();
        removed = true;
    }
    if (removed) emit countChanged();
}

bool TemplateSectionsModel::setText(const QString& id, int role, const QString& text) {
    const int row = indexOf(id);
    if (row < 0) return false;
    QString& field = role == TitleRole ? sections_[row].title : sections_[row].description;
    if (field == text) return false;
    field = text;
    emit dataChanged(index(row), index(row), {role});
    return true;
}

int TemplateSectionsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TemplateSectionsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const auto& s = sections_[index.row()];
    switch (role) {
    case SectionIdRole: return s.id;
    case TitleRole: return s.title;
    case DescriptionRole: return s.description;
    default: return {};
    }
}

QHash<int, QByteArray> TemplateSectionsModel::roleNames() const {
    return {{SectionIdRole, "sectionId"}, {TitleRole, "title"}, {DescriptionRole, "description"}};
}

// ---- The draft

namespace {

templates::NoteTemplateDraft startingDraft(const templates::TemplateEditorTarget& target) {
    if (target.editing) return templates::NoteTemplateDraft::from(*target.editing);
    templates::NoteTemplateDraft draft;
    draft.icon = QString::fromUcs4(U"\U0001F4DD");
    draft.color = api::rawText(templates::NoteTemplateColor::blue);
    draft.sections = {templates::NoteTemplate::Section::make()};
    draft.visibility = templates::NoteTemplate::Visibility::privately;
    return draft;
}

}  // namespace

TemplateDraftModel::TemplateDraftModel(templates::TemplateEditorTarget target, templates::TemplateStore* store, QObject* parent)
    : QObject(parent), target_(std::move(target)), store_(store), draft_(startingDraft(target_)),
      sections_(new TemplateSectionsModel(this)) {
    sections_->reset(draft_.sections);
    couldSave_ = canSave();
    if (store_) connect(store_, &templates::TemplateStore::problemChanged, this, &TemplateDraftModel::problemChanged);
}

QString TemplateDraftModel::title() const {
    return core::strings::appText(isNew() ? "mac.templates.editor.title_new" : "mac.templates.editor.title_edit");
}

QString TemplateDraftModel::problem() const { return store_ ? store_->problemText() : QString(); }
bool TemplateDraftModel::hasProblem() const { return store_ && store_->hasProblem(); }

QVariantList TemplateDraftModel::palette() const {
    QVariantList out;
    for (const templates::NoteTemplateColor color : api::allNoteTemplateColors)
        out.append(QVariantMap{{QStringLiteral("name"), api::rawText(color)},
                               {QStringLiteral("title"), templates::colorTitle(color)},
                               {QStringLiteral("tint"), templates::tintToken(color)},
                               {QStringLiteral("fill"), templates::fillToken(color)}});
    return out;
}

void TemplateDraftModel::changed() {
    draft_.sections = sections_->sections();
    emit draftChanged();
    if (couldSave_ != canSave()) {
        couldSave_ = canSave();
        emit canSaveChanged();
    }
}

void TemplateDraftModel::setName(const QString& name) {
    if (draft_.name == name) return;
    draft_.name = name;
    changed();
}

void TemplateDraftModel::setColor(const QString& color) {
    if (draft_.color == color) return;
    draft_.color = color;
    changed();
}

void TemplateDraftModel::setDescription(const QString& description) {
    if (draft_.description == description) return;
    draft_.description = description;
    changed();
}

void TemplateDraftModel::setInstructions(const QString& instructions) {
    if (draft_.instructions == instructions) return;
    draft_.instructions = instructions;
    changed();
}

void TemplateDraftModel::setShared(bool shared) {
    const auto visibility = shared ? templates::NoteTemplate::Visibility::organization : templates::NoteTemplate::Visibility::privately;
    if (draft_.visibility == visibility) return;
    draft_.visibility = visibility;
    changed();
}

void TemplateDraftModel::setIcon(const QString& text) {
    const QString icon = templates::lastCharacter(text);
    if (draft_.icon == icon) return;
    draft_.icon = icon;
    changed();
}

void TemplateDraftModel::setSectionTitle(const QString& id, const QString& title) {
    if (sections_->setText(id, TemplateSectionsModel::TitleRole, title)) changed();
}

void TemplateDraftModel::setSectionDescription(const QString& id, const QString& description) {
    if (sections_->setText(id, TemplateSectionsModel::DescriptionRole, description)) changed();
}

void TemplateDraftModel::addSection() {
    sections_->append(templates::NoteTemplate::Section::make());
    changed();
}

void TemplateDraftModel::moveSection(const QString& id, int offset) {
    const int i = sections_->indexOf(id);
    if (i < 0) return;
    const int j = i + offset;
    if (j < 0 || j >= sections_->count() || j == i) return;
    sections_->swap(std::min(i, j), std::max(i, j));
    changed();
}

void TemplateDraftModel::removeSection(const QString& id) {
    const int before = sections_->count();
    sections_->removeAll(id);
    if (sections_->count() != before) changed();
}

void TemplateDraftModel::setSaving(bool saving) {
    if (saving_ == saving) return;
    saving_ = saving;
    emit savingChanged();
    if (couldSave_ != canSave()) {
        couldSave_ = canSave();
        emit canSaveChanged();
    }
}

void TemplateDraftModel::save() {
    if (!canSave()) return;
    auto running = saveNow();
}

QCoro::Task<> TemplateDraftModel::saveNow() {
    setSaving(true);
    QPointer<TemplateDraftModel> self(this);
    QPointer<templates::TemplateStore> store = store_;
    std::optional<templates::NoteTemplate> saved;
    if (store) {
        if (target_.editing) {
            auto updating = store->update(*target_.editing, draft_);
            saved = co_await updating;
        } else {
            auto creating = store->create(draft_);
            saved = co_await creating;
        }
    }
    if (!self) co_return;
    if (saved) emit dismissed();
    setSaving(false);
}

}  // namespace velto::notes::views
