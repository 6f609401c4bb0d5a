#pragma once
// The device's preference store: typed values under dotted keys ("livePanel.corner", "models.selected").
// Values keep their JSON type across processes; reading a key as another type than it holds gives
// nothing, as if the key were absent. The file form is one JSON object written atomically.

#include <QObject>
#include <QString>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

class Preferences : public QObject {
    Q_OBJECT
public:
    // A store kept in memory only (tests, parked accounts).
    Preferences();
    // A store backed by a JSON file; an unreadable file reads as empty and is replaced on the next write.
    explicit Preferences(QString filePath);
    ~Preferences() override;

    // The process-wide store under the XDG config folder ("Velto/preferences.json").
    static Preferences& shared();
    // Replaces the process-wide store (tests); the caller keeps ownership.
    static void setShared(Preferences* store);

    [[nodiscard]] std::optional<nlohmann::json> value(const std::string& key) const;
    [[nodiscard]] bool contains(const std::string& key) const;
    void setValue(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);
    // Keys that begin with the prefix, sorted.
    [[nodiscard]] std::vector<std::string> keys(const std::string& prefix = {}) const;

    [[nodiscard]] std::optional<bool> boolValue(const std::string& key) const;
    [[nodiscard]] std::optional<int64_t> intValue(const std::string& key) const;
    [[nodiscard]] std::optional<double> doubleValue(const std::string& key) const;
    [[nodiscard]] std::optional<std::string> stringValue(const std::string& key) const;
    [[nodiscard]] std::optional<std::vector<std::string>> stringListValue(const std::string& key) const;

    [[nodiscard]] QString filePath() const { return path_; }

signals:
    void changed(const QString& key);

private:
    void load();
    void save() const;

    QString path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace velto::core
