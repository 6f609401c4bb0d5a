#pragma once
// One Boolean of the device's preferences, for a settings row to show and flip. The row declares
// it by its key and its value while absent; it reads and writes at once the preference store that
// the settings rows' environment holds. Without a store (before the application gives one, after
// it clears) it reads its default and a flip changes nothing. Main thread.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto::core {
class Preferences;
}

namespace velto::ui::settings {

class DevicePreference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool defaultValue READ defaultValue WRITE setDefaultValue NOTIFY isOnChanged)
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY isOnChanged)

public:
    explicit DevicePreference(QObject* parent = nullptr);

    [[nodiscard]] QString key() const { return key_; }
    void setKey(const QString& key);
    [[nodiscard]] bool defaultValue() const { return default_; }
    void setDefaultValue(bool value);
    // The stored Boolean; the default while the key is absent or holds another type.
    [[nodiscard]] bool isOn() const;
    void setOn(bool on);

signals:
    void keyChanged();
    void isOnChanged();

private:
    // Follows the environment's store: the value may have changed with it.
    void followStore();

    QString key_;
    bool default_ = false;
    QPointer<core::Preferences> store_;
    QMetaObject::Connection storeChanged_;
};

}  // namespace velto::ui::settings
