#include "accounts/AccountPreferences.h"

namespace velto::accounts {

using nlohmann::json;

AccountPreferences::AccountPreferences(QString account, core::Preferences& defaults, std::set<std::string> adopting)
    : account_(std::move(account)), defaults_(&defaults), adopting_(std::move(adopting)) {}

std::string AccountPreferences::storedKey(const std::string& key) const {
    return "account." + account_.toStdString() + "." + key;
}

std::optional<json> AccountPreferences::value(const std::string& key) const {
    const std::string stored = storedKey(key);
    if (auto value = defaults_->value(stored)) return value;
    if (!adopting_.count(key)) return std::nullopt;
    auto deviceWide = defaults_->value(key);
    if (!deviceWide) return std::nullopt;
    defaults_->setValue(stored, *deviceWide);
    defaults_->remove(key);
    return deviceWide;
}

std::optional<QString> AccountPreferences::string(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return QString::fromStdString(v->get_ref<const std::string&>());
}

std::optional<bool> AccountPreferences::boolean(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<QByteArray> AccountPreferences::data(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    return decodeData(*v);
}

std::optional<QStringList> AccountPreferences::strings(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_array()) return std::nullopt;
    QStringList out;
    for (const json& element : *v) {
        if (!element.is_string()) return std::nullopt;
        out << QString::fromStdString(element.get_ref<const std::string&>());
    }
    return out;
}

void AccountPreferences::set(const std::optional<json>& value, const std::string& key) const {
    if (value) {
        defaults_->setValue(storedKey(key), *value);
    } else {
        defaults_->remove(storedKey(key));
    }
}

void AccountPreferences::setString(const std::optional<QString>& value, const std::string& key) const {
    set(value ? std::optional<json>(value->toStdString()) : std::nullopt, key);
}

void AccountPreferences::setBool(std::optional<bool> value, const std::string& key) const {
    set(value ? std::optional<json>(*value) : std::nullopt, key);
}

void AccountPreferences::setData(const std::optional<QByteArray>& value, const std::string& key) const {
    set(value ? std::optional<json>(encodeData(*value)) : std::nullopt, key);
}

void AccountPreferences::setStrings(const std::optional<QStringList>& value, const std::string& key) const {
    if (!value) return set(std::nullopt, key);
    json list = json::array();
    for (const QString& s : *value) list.push_back(s.toStdString());
    set(list, key);
}

json AccountPreferences::encodeData(const QByteArray& bytes) {
    return json{{"data", bytes.toBase64().toStdString()}};
}

std::optional<QByteArray> AccountPreferences::decodeData(const json& value) {
    if (!value.is_object() || value.size() != 1) return std::nullopt;
    auto it = value.find("data");
    if (it == value.end() || !it->is_string()) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(it->get_ref<const std::string&>()),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

}  // namespace velto::accounts
