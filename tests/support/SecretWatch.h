#pragma once
// Fails the running test when a secret issued by a fake (support/IssuedSecrets.h) shows up in a
// log line, or in a file of a folder checked with failOnSecretsIn (every TempDir when it goes).
// TestMain installs the watch when VELTO_SECRET_WATCH=1 (the security label reruns the service
// suites so); LogCapture and other handlers chain to it.
#include <QString>

namespace velto::test {

// Installs the watch when the environment asks for it; true when it is on.
bool installSecretWatch();
[[nodiscard]] bool secretWatchInstalled();
// Nothing unless the watch is on. Every file under the folder (up to 16 MB each) is read and checked.
void failOnSecretsIn(const QString& folder);

}  // namespace velto::test
