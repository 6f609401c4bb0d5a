#pragma once
// Room the database keeps on its disk for the writes that must not be lost when the disk fills:
// a file of allocated blocks beside the database, made when the disk has room for it several
// times over, and deleted (its blocks given back) the moment such a write finds the disk full.
// The next start makes it again, once there is room.

#include <QString>
#include <QtGlobal>

namespace velto::store {

class DiskReserve {
public:
    static constexpr qint64 kBytes = 8 * 1024 * 1024;

    explicit DiskReserve(QString path) : path_(std::move(path)) {}

    // Makes the file when it is missing and the disk keeps at least three times its size free
    // beside it; a disk without that room is left alone. Never fails.
    void make();
    // Deletes the file; true when that gave its room back to the disk.
    bool release();
    [[nodiscard]] const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace velto::store
