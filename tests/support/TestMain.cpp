// GoogleTest inside a QCoreApplication, so tests can run event loops and await QCoro tasks
// (QCoro::waitFor), with the secret watch installed when asked for. Tests that need a GUI application link their
// own main instead (and call velto::test::installSecretWatch()).
#include "support/SecretWatch.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A secret a fake issued must never reach a log line (when VELTO_SECRET_WATCH=1).
    velto::test::installSecretWatch();
    return RUN_ALL_TESTS();
}
