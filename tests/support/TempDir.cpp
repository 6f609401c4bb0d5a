#include "support/TempDir.h"

#include "core/Paths.h"
#include "support/SecretWatch.h"

namespace velto::test {
TempDir::TempDir(bool pointAppFolders) : pointed_(pointAppFolders) {
    if (pointed_) core::paths::setRootForTesting(dir_.path());
}
TempDir::~TempDir() {
    // Secrets belong in the keyring only: no file the test left behind may hold one.
    failOnSecretsIn(dir_.path());
    if (pointed_) core::paths::setRootForTesting({});
}
}  // namespace velto::test
