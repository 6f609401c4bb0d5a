#pragma once
// The template labels for the views (module Velto.Notes, singleton TemplateLabels): a colour
// name's tint and fill as palette token names and its title; and NoteTemplateMenuModel, the
// sections of a template menu over the store, rebuilt whenever its list changes.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto::notes::templates {
class TemplateStore;
}  // namespace velto::notes::templates

namespace velto::notes::views {


class TemplateViewLabels : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TemplateLabels)
    QML_SINGLETON

public:
    using QObject::QObject;
    // VeltoPalette property names; any name outside the palette is gray's.
    Q_INVOKABLE static QString tint(const QString& colorName);
    Q_INVOKABLE static QString fill(const QString& colorName);
    Q_INVOKABLE static QString colorTitle(const QString& colorName);
};

class NoteTemplateMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A TemplateStore.
    Q_PROPERTY(QObject* store READ storeObject WRITE setStore NOTIFY storeChanged)
    // The note's template id; empty for none.
    Q_PROPERTY(QString currentId READ currentId WRITE setCurrentId NOTIFY currentIdChanged)
    // [{title (empty for none), key, templates: [{id, name, icon, color, current}]}], in the order
    // of NoteTemplateGroup::grouped.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)

public:
    using QObject::QObject;
    [[nodiscard]] QObject* storeObject() const;
    void setStore(QObject* store);
    [[nodiscard]] QString currentId() const { return currentId_; }
    void setCurrentId(const QString& id);
    [[nodiscard]] QVariantList sections() const;

    // The store's template as a map, empty when the store does not list it.
    Q_INVOKABLE QVariantMap templateById(const QString& id) const;
    Q_INVOKABLE void ensureLoaded();

signals:
    void storeChanged();
    void currentIdChanged();
    void sectionsChanged();

private:
    QPointer<templates::TemplateStore> store_;
    QMetaObject::Connection listening_;
    QString currentId_;
};

}  // namespace velto::notes::views
