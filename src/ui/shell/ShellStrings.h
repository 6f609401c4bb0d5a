#pragma once
// The catalog's texts for the shell's views (ShellStrings.text("mac.shell.toolbar.search")).
#include "core/Strings.h"

#include <QObject>
#include <QQmlEngine>

namespace velto::ui::shell {

class ShellStrings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString text(const QString& key) const { return core::strings::text(key.toStdString()); }
    // The key's text with %1, %2 … filled in order.
    Q_INVOKABLE QString format(const QString& key, const QStringList& args) const {
        QString result = text(key);
        for (const QString& a : args) result = result.arg(a);
        return result;
    }
};

}  // namespace velto::ui::shell
