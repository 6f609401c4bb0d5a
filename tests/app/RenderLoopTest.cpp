#include "app/desktop/RenderLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velto::app::desktop::hasGraphicsDevice;

// Which device nodes stand for a graphics card, so that OpenGL is asked about (and only then).
TEST(RenderLoop, AGraphicsDeviceIsADrmNodeOrNvidiasOwn) {
    struct Case {
        const char* nodes;  // under the device folder, comma-separated
        bool device;
    };
    for (const Case& c : {Case{"", false}, Case{"dri/", false}, Case{"dri/by-path/", false}, Case{"fb0,input/", false},
                          Case{"dri/card0", true}, Case{"dri/renderD128", true}, Case{"nvidiactl", true}}) {
        SCOPED_TRACE(c.nodes);
        QTemporaryDir devices;
        for (const QString& node : QString::fromLatin1(c.nodes).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString path = devices.filePath(node);
            if (node.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(path);
                continue;
            }
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile(path).open(QIODevice::WriteOnly);
        }
        EXPECT_EQ(hasGraphicsDevice(devices.path()), c.device);
    }
}
