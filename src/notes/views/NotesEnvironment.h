#pragma once
// Where the notes views find the application's models: the template store, note review, the
// folder store (action items ticked done), the assist settings (notes after each meeting), the
// library's notebooks (their sync state) and the way to the templates settings. The application
// sets them before the main window loads; previews and view tests set theirs.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace velto::folders {
class FolderStore;
}
namespace velto::accounts {
class AssistSettings;
}
namespace velto::store::notebook {
class MeetingNotebooks;
}

namespace velto::notes::templates {
class TemplateStore;
}  // namespace velto::notes::templates
namespace velto::notes::review {
class NoteReview;
}  // namespace velto::notes::review

namespace velto::notes::views {


class NotesEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The one TemplateStore; null until the application gives it.
    Q_PROPERTY(QObject* templates READ templatesObject NOTIFY templatesChanged)
    // The one NoteReview ({failure, saving} for the views); null until the application gives it.
    Q_PROPERTY(QObject* review READ reviewObject NOTIFY reviewChanged)
    // The account's AssistSettings (the notes settings row); null until the application gives it.
    Q_PROPERTY(QObject* assist READ assistObject NOTIFY assistChanged)
    // The library's MeetingNotebooks (the notebook's sync status); null until the application gives it.
    Q_PROPERTY(QObject* notebooks READ notebooksObject NOTIFY notebooksChanged)

public:
    // Opens the settings section on an anchor of one of its categories.
    using OpenSettings = std::function<void(const QString& anchor, const QString& category)>;

    static NotesEnvironment* create(QQmlEngine*, QJSEngine*);
    static NotesEnvironment& shared();

    [[nodiscard]] templates::TemplateStore* templates() const { return templates_; }
    [[nodiscard]] QObject* templatesObject() const;
    void setTemplates(templates::TemplateStore* store);
    [[nodiscard]] review::NoteReview* review() const;
    [[nodiscard]] QObject* reviewObject() const;
    void setReview(review::NoteReview* review);
    [[nodiscard]] folders::FolderStore* folders() const;
    void setFolders(folders::FolderStore* store);
    [[nodiscard]] QObject* assistObject() const;
    void setAssist(accounts::AssistSettings* assist);
    [[nodiscard]] QObject* notebooksObject() const;
    void setNotebooks(store::notebook::MeetingNotebooks* notebooks);
    void setOpenSettings(OpenSettings open) { openSettings_ = std::move(open); }

    // The templates anchor of the templates category; settingsRequested tells who asked.
    Q_INVOKABLE void openTemplateSettings();

signals:
    void templatesChanged();
    void reviewChanged();
    void foldersChanged();
    void assistChanged();
    void notebooksChanged();
    void settingsRequested(const QString& anchor, const QString& category);

private:
    explicit NotesEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<templates::TemplateStore> templates_;
    QPointer<review::NoteReview> review_;
    QPointer<folders::FolderStore> folders_;
    QPointer<accounts::AssistSettings> assist_;
    QPointer<store::notebook::MeetingNotebooks> notebooks_;
    OpenSettings openSettings_;
};

}  // namespace velto::notes::views
