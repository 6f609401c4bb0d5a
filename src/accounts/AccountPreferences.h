#pragma once
// The preferences of one signed-in account, kept apart from other accounts' in the device's
// preference store: every key lands under "account." + user identifier + "." + key. For the keys
// named as adoptable, a value an older version kept device-wide under the bare key moves, once,
// into the first account that reads it.
#include "core/Preferences.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace velto::accounts {

class AccountPreferences {
public:
    AccountPreferences(QString account, core::Preferences& defaults, std::set<std::string> adopting = {});

    [[nodiscard]] const QString& account() const { return account_; }
    [[nodiscard]] core::Preferences& defaults() const { return *defaults_; }
    [[nodiscard]] const std::set<std::string>& adopting() const { return adopting_; }
    // "account." + account + "." + key.
    [[nodiscard]] std::string storedKey(const std::string& key) const;

    // The stored value; else, for an adoptable key, the device-wide value moved under the account.
    [[nodiscard]] std::optional<nlohmann::json> value(const std::string& key) const;
    // Typed reads: a value of another type reads as absent and stays stored.
    [[nodiscard]] std::optional<QString> string(const std::string& key) const;
    [[nodiscard]] std::optional<bool> boolean(const std::string& key) const;
    // Data is kept as Base64 text in a {"data": …} object, so that it never reads as text.
    [[nodiscard]] std::optional<QByteArray> data(const std::string& key) const;
    [[nodiscard]] std::optional<QStringList> strings(const std::string& key) const;

    // A present value is written under the account's key; none removes that key. The bare
    // device-wide key is never touched.
    void set(const std::optional<nlohmann::json>& value, const std::string& key) const;
    void setString(const std::optional<QString>& value, const std::string& key) const;
    void setBool(std::optional<bool> value, const std::string& key) const;
    void setData(const std::optional<QByteArray>& value, const std::string& key) const;
    void setStrings(const std::optional<QStringList>& value, const std::string& key) const;

    // The stored form of data.
    static nlohmann::json encodeData(const QByteArray& bytes);
    static std::optional<QByteArray> decodeData(const nlohmann::json& value);

private:
    QString account_;
    core::Preferences* defaults_;
    std::set<std::string> adopting_;
};

}  // namespace velto::accounts
