#include "ui/settings/DevicePreference.h"

#include "core/Preferences.h"
#include "ui/settings/SettingsRowsEnvironment.h"

namespace velto::ui::settings {

DevicePreference::DevicePreference(QObject* parent) : QObject(parent) {
    connect(&SettingsRowsEnvironment::shared(), &SettingsRowsEnvironment::modelsChanged, this,
            &DevicePreference::followStore);
    followStore();
}

void DevicePreference::followStore() {
    core::Preferences* store = SettingsRowsEnvironment::shared().devicePreferences();
    if (store == store_) return;
    disconnect(storeChanged_);
    store_ = store;
    if (store_)
        storeChanged_ = connect(store_, &core::Preferences::changed, this, [this](const QString& changedKey) {
            if (!key_.isEmpty() && changedKey == key_) emit isOnChanged();
        });
    emit isOnChanged();
}

void DevicePreference::setKey(const QString& key) {
    if (key == key_) return;
    key_ = key;
    emit keyChanged();
    emit isOnChanged();
}

void DevicePreference::setDefaultValue(bool value) {
    if (value == default_) return;
    default_ = value;
    emit isOnChanged();
}

bool DevicePreference::isOn() const {
    if (!store_ || key_.isEmpty()) return default_;
    return store_->boolValue(key_.toStdString()).value_or(default_);
}

void DevicePreference::setOn(bool on) {
    if (!store_ || key_.isEmpty()) return;
    store_->setValue(key_.toStdString(), on);
}

}  // namespace velto::ui::settings
