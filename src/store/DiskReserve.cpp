#include "store/DiskReserve.h"

#include "store/StoreLogging.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velto::store {

void DiskReserve::make() {
    const QFileInfo info(path_);
    if (info.exists() && info.size() >= kBytes) return;
    const QStorageInfo disk(info.absolutePath());
    if (!disk.isValid() || disk.bytesAvailable() < 4 * kBytes) {
        qCInfo(lcStore, "The disk holding the database has little room: no reserve is kept on it");
        return;
    }
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // Allocated blocks, not a sparse file: deleting it must give the disk real room back.
    const int failed = ::posix_fallocate(fd, 0, kBytes);
    ::close(fd);
    if (failed != 0) {
        qCWarning(lcStore, "No reserve could be kept on the database's disk: %s", std::strerror(failed));
        QFile::remove(path_);
    }
}

bool DiskReserve::release() {
    const QFileInfo info(path_);
    if (!info.exists() || info.size() == 0) return false;
    if (!QFile::remove(path_)) return false;
    qCWarning(lcStore, "The disk is full: the database's reserve on it is given back for a write that must not be lost");
    return true;
}

}  // namespace velto::store
