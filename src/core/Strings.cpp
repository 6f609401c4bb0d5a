#include "core/Strings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <mutex>
#include <nlohmann/json.hpp>

static void initCatalogResources() { Q_INIT_RESOURCE(velto_strings); }

namespace velto::core::strings {
namespace {

// The form of a counted text for exactly one, where it differs: "text" holds the others.
constexpr const char* oneSuffix = "#one";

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
            for (auto it = json.begin(); it != json.end(); ++it) {
                if (it->is_string())
                    into.insert(QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
                else if (it->is_object() && it->contains("text") && (*it)["text"].is_string()) {
                    into.insert(QString::fromStdString(it.key()), QString::fromStdString((*it)["text"].get<std::string>()));
                    if (it->contains("one") && (*it)["one"].is_string())
                        into.insert(QString::fromStdString(it.key()) + oneSuffix,
                                    QString::fromStdString((*it)["one"].get<std::string>()));
                }
            }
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

Arg::Arg(int n) : value(QLocale().toString(n)) {}
Arg::Arg(long n) : value(QLocale().toString(qlonglong(n))) {}
Arg::Arg(long long n) : value(QLocale().toString(qlonglong(n))) {}
Arg::Arg(unsigned n) : value(QLocale().toString(n)) {}
Arg::Arg(unsigned long n) : value(QLocale().toString(qulonglong(n))) {}
Arg::Arg(unsigned long long n) : value(QLocale().toString(qulonglong(n))) {}

QString substitute(const QString& format, const QStringList& values) {
    QString out;
    out.reserve(format.size() + 16 * values.size());
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= n || !format[i + 1].isDigit() || format[i + 1] == QLatin1Char('0')) {
            out += c;
            continue;
        }
        // %1 … %99: at most two digits, as the catalog writes them.
        qsizetype end = i + 1;
        int number = 0;
        while (end < n && end < i + 3 && format[end].isDigit()) number = number * 10 + format[end++].digitValue();
        if (number <= values.size()) {
            out += values[number - 1];
        } else {
            out += QStringView(format).mid(i, end - i);
        }
        i = end - 1;
    }
    return out;
}

namespace {
QStringList valuesOf(std::initializer_list<Arg> args) {
    QStringList values;
    values.reserve(qsizetype(args.size()));
    for (const Arg& a : args) values << a.value;
    return values;
}

bool hasPrefix(std::string_view key, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view p : prefixes)
        if (key.substr(0, p.size()) == p) return true;
    return false;
}

QString keyText(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }
}  // namespace

QString format(std::string_view key, std::initializer_list<Arg> args) { return substitute(text(key), valuesOf(args)); }

QString format(std::string_view key, long long number) { return countedFormat(key, number, {Arg(number)}); }

QString countedFormat(std::string_view key, long long count, std::initializer_list<Arg> args) {
    if (count == 1) {
        const std::string one = std::string(key) + oneSuffix;
        if (has(one)) return format(one, args);
    }
    return format(key, args);
}

QString coreText(std::string_view key) { return hasPrefix(key, {"core."}) ? text(key) : keyText(key); }

QString appText(std::string_view key) { return hasPrefix(key, {"mac.", "common."}) ? text(key) : keyText(key); }

QString coreFormat(std::string_view key, std::initializer_list<Arg> args) {
    return substitute(coreText(key), valuesOf(args));
}

QString appFormat(std::string_view key, std::initializer_list<Arg> args) {
    return substitute(appText(key), valuesOf(args));
}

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

}  // namespace velto::core::strings
