// GoogleTest inside a QCoreApplication, so tests can run event loops and await QCoro tasks
// (QCoro::waitFor). Tests that need a GUI application link their own main instead.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
