#include "core/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool makePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    return ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

bool createPrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

void restrictToOwner(const QString& folder) {
    const QByteArray top = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(top.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if ((info.st_mode & 077) != 0) ::chmod(top.constData(), 0700);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray entry = QFile::encodeName(it.next());
        if (::lstat(entry.constData(), &info) != 0 || (info.st_mode & 077) == 0) continue;
        if (S_ISDIR(info.st_mode)) ::chmod(entry.constData(), 0700);
        else if (S_ISREG(info.st_mode)) ::chmod(entry.constData(), 0600);
    }
}

}  // namespace velto::paths
