#include "core/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::core::paths {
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
    // Every folder made here is the owner's alone from the moment it exists (a parent made 0755
    // and set 0700 later would be open in between, and stay open if the later step failed).
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString at = absolute; !QFileInfo::exists(at) && at != QFileInfo(at).absolutePath(); at = QFileInfo(at).absolutePath())
        missing.prepend(at);
    for (const QString& folder : missing)
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) return false;
    if (!QFileInfo(absolute).isDir()) return false;
    return ::chmod(QFile::encodeName(absolute).constData(), 0700) == 0;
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

bool saysDiskIsFull(const QString& text) {
    return text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive);
}

QString fullDiskAdvice(const QString& folder) {
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!existing.isEmpty() && !QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo disk(existing);
    const qint64 free = disk.isValid() ? std::max<qint64>(disk.bytesAvailable(), 0) : 0;
    return QStringLiteral("the disk is full. %1 is on %2, which has %3 free; make room there")
        .arg(QDir::toNativeSeparators(folder), disk.isValid() ? disk.rootPath() : QStringLiteral("/"),
             QLocale::c().formattedDataSize(free));
}

}  // namespace velto::core::paths
