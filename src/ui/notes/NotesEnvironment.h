#pragma once
// Where the notes views find the application's models: the template store, and the way to the
// templates settings. The application sets them before the main window loads; previews and view
// tests set theirs. The note writer, note review and the assist settings join here as they land.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace velto::notes {

class TemplateStore;

class NotesEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The one TemplateStore; null until the application gives it.
    Q_PROPERTY(QObject* templates READ templatesObject NOTIFY templatesChanged)

public:
    // Opens the settings section on an anchor of one of its categories.
    using OpenSettings = std::function<void(const QString& anchor, const QString& category)>;

    static NotesEnvironment* create(QQmlEngine*, QJSEngine*);
    static NotesEnvironment& shared();

    [[nodiscard]] TemplateStore* templates() const { return templates_; }
    [[nodiscard]] QObject* templatesObject() const;
    void setTemplates(TemplateStore* store);
    void setOpenSettings(OpenSettings open) { openSettings_ = std::move(open); }

    // The templates anchor of the templates category; settingsRequested tells who asked.
    Q_INVOKABLE void openTemplateSettings();

signals:
    void templatesChanged();
    void settingsRequested(const QString& anchor, const QString& category);

private:
    explicit NotesEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<TemplateStore> templates_;
    OpenSettings openSettings_;
};

}  // namespace velto::notes
