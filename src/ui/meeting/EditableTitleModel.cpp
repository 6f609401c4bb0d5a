#include "ui/meeting/EditableTitleModel.h"

#include <QPointer>
#include <exception>

namespace velto::ui::meeting {
EditableTitleModel::EditableTitleModel(QObject* parent) : QObject(parent) {}

void EditableTitleModel::setTitle(const QString& title) {
    if (title == title_) {
        return;
    }
    const QString shown = shownTitle();
    title_ = title;
    emit titleChanged();
    // The page's new title takes the display back from the last saved one.
    savedTitle_.reset();
    if (shownTitle() != shown) {
        emit shownTitleChanged();
    }
}

void EditableTitleModel::setCurrentName(const QString& name) {
    if (name != currentName_) {
        currentName_ = name;
        emit currentNameChanged();
    }
}

void EditableTitleModel::setCanEdit(bool canEdit) {
    if (canEdit == canEdit_) {
        return;
    }
    canEdit_ = canEdit;
    emit canEditChanged();
    if (!canEdit_) {
        cancelEditing();
    }
}

void EditableTitleModel::setDraft(const QString& draft) {
    if (draft == draft_) {
        return;
    }
    const bool before = canSave();
    draft_ = draft;
    emit draftChanged();
    updateCanSave(before);
}

void EditableTitleModel::setFocused(bool focused) {
    if (focused != focused_) {
        focused_ = focused;
        emit focusedChanged();
    }
}

bool EditableTitleModel::canSave() const {
    return !saving_ && !draft_.trimmed().isEmpty();
}

void EditableTitleModel::updateCanSave(bool before) {
    if (canSave() != before) {
        emit canSaveChanged();
    }
}

void EditableTitleModel::setEditing(bool editing) {
    if (editing != editing_) {
        editing_ = editing;
        emit editingChanged();
    }
}

void EditableTitleModel::setSaving(bool saving) {
    if (saving == saving_) {
        return;
    }
    const bool before = canSave();
    saving_ = saving;
    emit savingChanged();
    updateCanSave(before);
}

void EditableTitleModel::setFailure(std::optional<QString> failure) {
    if (failure != failure_) {
        failure_ = std::move(failure);
        emit failureChanged();
    }
}

void EditableTitleModel::setSavedTitle(std::optional<QString> saved) {
    const QString shown = shownTitle();
    savedTitle_ = std::move(saved);
    if (shownTitle() != shown) {
        emit shownTitleChanged();
    }
}

void EditableTitleModel::startEditing() {
    if (saving_ || !canEdit_) {
        return;
    }
    setDraft(savedTitle_.value_or(currentName_));
    setFailure(std::nullopt);
    setEditing(true);
    setFocused(true);
}

void EditableTitleModel::cancelEditing() {
    if (saving_) {
        return;
    }
    setEditing(false);
    setFocused(false);
    setFailure(std::nullopt);
}

bool EditableTitleModel::handleEscape() {
    cancelEditing();
    return true;
}

void EditableTitleModel::commitTitle() {
    if (!canEdit_ || saving_ || !editing_) {
        return;
    }
    const QString title = trimmedDraft();
    if (title.isEmpty()) {
        return;
    }
    setSaving(true);
    setFailure(std::nullopt);
    if (save_) {
        runSave(title);
    } else {
        pending_ = title;
        emit saveRequested(title);
    }
}

QCoro::Task<> EditableTitleModel::runSave(QString title) {
    QPointer<EditableTitleModel> self(this);
    std::optional<QString> error;
    try {
        co_await save_(title);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    if (!self) {
        co_return;
    }
    pending_ = title;
    if (error) {
        failSave(*error);
    } else {
        finishSave();
    }
}

void EditableTitleModel::finishSave() {
    if (!saving_ || !pending_) {
        return;
    }
    setSavedTitle(*pending_);
    pending_.reset();
    setEditing(false);
    setFocused(false);
    setSaving(false);
}

void EditableTitleModel::failSave(const QString& message) {
    if (!saving_) {
        return;
    }
    pending_.reset();
    setFailure(message);
    setFocused(true);
    setSaving(false);
}

}  // namespace velto::ui::meeting
