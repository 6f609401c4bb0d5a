#include "core/Strings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <mutex>
#include <nlohmann/json.hpp>

static void initCatalogResources() { Q_INIT_RESOURCE(velto_strings); }

namespace velto::strings {
namespace {

struct Catalog {
    std::mutex mutex;
    QHash<QString, QString> english;
    QHash<QString, QHash<QString, QString>> others;
    QString language = QStringLiteral("en");
    bool loaded = false;

    void loadFolder(const QString& folder, QHash<QString, QString>& into) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = file.readAll();
            const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
            if (!json.is_object()) continue;
            for (auto it = json.begin(); it != json.end(); ++it)
                if (it->is_string())
                    into.insert(QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
        }
    }

    void ensureLoaded() {
        if (loaded) return;
        loaded = true;
        initCatalogResources();
        loadFolder(QStringLiteral(":/strings/en"), english);
        const QDir root(QStringLiteral(":/strings"));
        for (const QString& code : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (code != QLatin1String("en")) loadFolder(root.filePath(code), others[code]);
    }

    QString lookup(const QString& key) {
        ensureLoaded();
        if (language != QLatin1String("en")) {
            auto table = others.constFind(language);
            if (table != others.constEnd()) {
                auto it = table->constFind(key);
                if (it != table->constEnd()) return *it;
            }
        }
        auto it = english.constFind(key);
        return it == english.constEnd() ? key : *it;
    }
};

Catalog& catalog() {
    static Catalog instance;
    return instance;
}

}  // namespace

QString text(std::string_view key) {
    auto& c = catalog();
    std::lock_guard lock(c.mutex);
    return c.lookup(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

bool has(std::string_view key) {
    auto& c = catalog();
    std::lock_guard lock(c.mutex);
    c.ensureLoaded();
    return c.english.contains(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

QString format(std::string_view key, std::initializer_list<QString> args) {
    QString result = text(key);
    for (const QString& arg : args) result = result.arg(arg);
    return result;
}

QString format(std::string_view key, long long number) { return text(key).arg(number); }

QString language() {
    auto& c = catalog();
    std::lock_guard lock(c.mutex);
    return c.language;
}

void setLanguage(const QString& code) {
    auto& c = catalog();
    std::lock_guard lock(c.mutex);
    c.language = code.isEmpty() ? QStringLiteral("en") : code;
}

}  // namespace velto::strings
