#pragma once
// QML's LiveLanguages: the languages a capture may be forced to (in their fixed order, by code),
// their English names, and the listening title with the languages heard.

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

namespace velto::ui::live {

class LiveLanguages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList codes READ codes CONSTANT)

public:
    explicit LiveLanguages(QObject* parent = nullptr) : QObject(parent) {}
    [[nodiscard]] static QStringList codes();
    Q_INVOKABLE static QString englishName(const QString& code);
    // "Listening" without a label, "Listening · <label>" with one.
    Q_INVOKABLE static QString listeningTitle(const QString& label);
};

}  // namespace velto::ui::live
