#include "core/Paths.h"

#include <QStandardPaths>
#include <mutex>

namespace velto::paths {
namespace {
std::mutex mutex;
QString testRoot;

QString located(QStandardPaths::StandardLocation location, const QString& leaf) {
    std::lock_guard lock(mutex);
    if (!testRoot.isEmpty()) return testRoot + QLatin1Char('/') + leaf;
    return {};
}
}  // namespace

QString appSupportDirectory() {
    if (auto p = located(QStandardPaths::GenericDataLocation, QStringLiteral("data/Velto")); !p.isEmpty()) return p;
    static const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velto");
    return dir;
}

QString configDirectory() {
    if (auto p = located(QStandardPaths::GenericConfigLocation, QStringLiteral("config/Velto")); !p.isEmpty()) return p;
    static const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Velto");
    return dir;
}

QString cacheDirectory() {
    if (auto p = located(QStandardPaths::GenericCacheLocation, QStringLiteral("cache/Velto")); !p.isEmpty()) return p;
    static const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Velto");
    return dir;
}

QString picturesDirectory() {
    if (auto p = located(QStandardPaths::PicturesLocation, QStringLiteral("Pictures")); !p.isEmpty()) return p;
    static const QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return dir;
}

void setRootForTesting(const QString& root) {
    std::lock_guard lock(mutex);
    testRoot = root;
}

}  // namespace velto::paths
