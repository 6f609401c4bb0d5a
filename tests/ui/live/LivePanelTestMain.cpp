// GoogleTest inside a QGuiApplication with the live views' QML modules, so that the panel's
// controller can make its real window.
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include "LivePanelPlugins.inc"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
