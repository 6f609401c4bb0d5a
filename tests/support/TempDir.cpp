#include "support/TempDir.h"

#include "core/Paths.h"

namespace velto::test {
TempDir::TempDir(bool pointAppFolders) : pointed_(pointAppFolders) {
    if (pointed_) paths::setRootForTesting(dir_.path());
}
TempDir::~TempDir() {
    if (pointed_) paths::setRootForTesting({});
}
}  // namespace velto::test
