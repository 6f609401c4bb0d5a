#pragma once
// Texts for views: VeltoStrings.text("mac.…") looks a key up as it stands (a missing key gives
// the key), VeltoStrings.integer(n) writes a whole number in the current locale. The format
// helpers themselves are the singleton AppStrings (generated from the manifest).

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace velto::ui {

class VeltoStrings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VeltoStrings(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString integer(qint64 number) const;
};

}  // namespace velto::ui
