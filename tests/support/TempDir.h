#pragma once
// A temporary folder for one test, which also becomes the root of the application's folders.

#include <QString>
#include <QTemporaryDir>

namespace velto::test {

class TempDir {
public:
    // With pointAppFolders, the application's data, config, cache and pictures folders live inside it.
    explicit TempDir(bool pointAppFolders = true);
    ~TempDir();
    [[nodiscard]] QString path() const { return dir_.path(); }
    [[nodiscard]] QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool pointed_;
};

}  // namespace velto::test
