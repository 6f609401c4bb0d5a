#include "store/ScreenshotFiles.h"

#include "core/Paths.h"
#include "store/StoreLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <mutex>

namespace velto::store::screenshotfiles {

namespace {
std::mutex rootLock;
QString chosenRoot;

// "meeting folder/file" below `base`: exactly two non-empty parts.
bool isOneFolderDeep(const QString& clean, const QString& base) {
    const QString prefix = QDir::cleanPath(base) + QLatin1Char('/');
    if (!clean.startsWith(prefix)) return false;
    const QStringList parts = clean.mid(prefix.size()).split(QLatin1Char('/'));
    return parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty() && parts[0] != QStringLiteral("..") &&
           parts[1] != QStringLiteral("..");
}
}  // namespace

QString root() {
    std::lock_guard guard(rootLock);
    if (!chosenRoot.isEmpty()) return chosenRoot;
    return QDir(core::paths::picturesDirectory()).filePath(QStringLiteral("Velto"));
}

void setRoot(const QString& folder) {
    std::lock_guard guard(rootLock);
    chosenRoot = folder;
}

std::optional<QString> confined(const QString& stored) {
    const QUrl url(stored);
    const QString path = url.isLocalFile() ? url.toLocalFile() : stored;
    const QString base = root();
    bool inside = !path.isEmpty() && QDir::isAbsolutePath(path) && isOneFolderDeep(QDir::cleanPath(path), base);
    if (inside) {
        // A link inside the folder must not lead out of it.
        const QFileInfo file(path);
        const QString realBase = QFileInfo(base).canonicalFilePath();
        if (file.exists() || file.isSymLink()) {
            const QString real = file.canonicalFilePath();
            inside = !real.isEmpty() && !realBase.isEmpty() && isOneFolderDeep(real, realBase);
        }
    }
    if (!inside) {
        qCWarning(lcStore, "A stored screenshot path outside the screenshots folder was refused: %s",
                  qUtf8Printable(path));
        return std::nullopt;
    }
    return QDir::cleanPath(path);
}

}  // namespace velto::store::screenshotfiles
