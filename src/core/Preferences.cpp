#include "core/Preferences.h"

#include "core/Logging.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velto::core {

VELTO_LOGGING_CATEGORY(lcPreferences, "velto.preferences")

namespace {
Preferences* sharedOverride = nullptr;
}

Preferences::Preferences() = default;

Preferences::Preferences(QString filePath) : path_(std::move(filePath)) { load(); }

Preferences::~Preferences() = default;

Preferences& Preferences::shared() {
    if (sharedOverride) return *sharedOverride;
    static Preferences* store = new Preferences(paths::configDirectory() + QStringLiteral("/preferences.json"));
    return *store;
}

void Preferences::setShared(Preferences* store) { sharedOverride = store; }

void Preferences::load() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    auto parsed = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_object()) {
        values_ = std::move(parsed);
    } else {
        qCWarning(lcPreferences, "preferences file is unreadable; starting empty");
    }
}

void Preferences::save() const {
    if (path_.isEmpty()) return;
    // The account's name and e-mail are in it: the folder and the file are the owner's alone.
    paths::makePrivateFolder(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPreferences, "cannot write preferences: %s", qPrintable(file.errorString()));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string text = values_.dump(1);
    file.write(text.data(), qint64(text.size()));
    if (!file.commit()) qCWarning(lcPreferences, "cannot write preferences: %s", qPrintable(file.errorString()));
}

std::optional<nlohmann::json> Preferences::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

bool Preferences::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

void Preferences::setValue(const std::string& key, nlohmann::json value) {
    {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it != values_.end() && *it == value) return;
        values_[key] = std::move(value);
        save();
    }
    emit changed(QString::fromStdString(key));
}

void Preferences::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) == 0) return;
        save();
    }
    emit changed(QString::fromStdString(key));
}

std::vector<std::string> Preferences::keys(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto it = values_.begin(); it != values_.end(); ++it)
        if (it.key().rfind(prefix, 0) == 0) out.push_back(it.key());
    return out;
}

std::optional<bool> Preferences::boolValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<int64_t> Preferences::intValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<int64_t>();
}

std::optional<double> Preferences::doubleValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> Preferences::stringValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<std::vector<std::string>> Preferences::stringListValue(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *v) {
        if (!item.is_string()) return std::nullopt;
        out.push_back(item.get<std::string>());
    }
    return out;
}

}  // namespace velto::core
