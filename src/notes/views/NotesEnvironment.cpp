#include "notes/views/NotesEnvironment.h"

#include "accounts/AssistSettings.h"
#include "folders/FolderStore.h"
#include "notes/review/NoteReview.h"
#include "notes/templates/TemplateStore.h"
#include "store/notebook/MeetingNotebooks.h"

#include <QQmlEngine>

namespace velto::notes::views {

NotesEnvironment& NotesEnvironment::shared() {
    static NotesEnvironment* instance = new NotesEnvironment;  // lives as long as the process
    return *instance;
}

NotesEnvironment* NotesEnvironment::create(QQmlEngine*, QJSEngine*) {
    NotesEnvironment* instance = &shared();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QObject* NotesEnvironment::templatesObject() const { return templates_.data(); }

void NotesEnvironment::setTemplates(templates::TemplateStore* store) {
    if (templates_ == store) return;
    templates_ = store;
    emit templatesChanged();
}

review::NoteReview* NotesEnvironment::review() const { return review_.data(); }
QObject* NotesEnvironment::reviewObject() const { return review_.data(); }
folders::FolderStore* NotesEnvironment::folders() const { return folders_.data(); }

void NotesEnvironment::setReview(review::NoteReview* review) {
    if (review_ == review) return;
    review_ = review;
    emit reviewChanged();
}

void NotesEnvironment::setFolders(folders::FolderStore* store) {
    if (folders_ == store) return;
    folders_ = store;
    emit foldersChanged();
}

QObject* NotesEnvironment::assistObject() const { return assist_.data(); }

void NotesEnvironment::setAssist(accounts::AssistSettings* assist) {
    if (assist_ == assist) return;
    assist_ = assist;
    emit assistChanged();
}

QObject* NotesEnvironment::notebooksObject() const { return notebooks_.data(); }

void NotesEnvironment::setNotebooks(store::notebook::MeetingNotebooks* notebooks) {
    if (notebooks_ == notebooks) return;
    notebooks_ = notebooks;
    emit notebooksChanged();
}

void NotesEnvironment::openTemplateSettings() {
    const QString anchor = QStringLiteral("templates");
    const QString category = QStringLiteral("templates");
    emit settingsRequested(anchor, category);
    if (openSettings_) openSettings_(anchor, category);
}

}  // namespace velto::notes::views
