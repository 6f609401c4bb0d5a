#include "app/desktop/RenderLoop.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace velto::app {

namespace {

// The names Mesa's software rasterisers give ("llvmpipe (LLVM 15.0.6, 256 bits)").
bool isSoftwareRenderer(const QString& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    return false;
}

QString openGLRenderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = QString::fromLatin1(name ? name : "");
    context.doneCurrent();
    return renderer;
}

}  // namespace

QString drawOnMainThreadWithSoftwareOpenGL() {
    for (const char* chosen : {"QSG_RENDER_LOOP", "QSG_RHI_BACKEND", "QT_QUICK_BACKEND"})
        if (qEnvironmentVariableIsSet(chosen)) return {};
    const QString renderer = openGLRenderer();
    if (!isSoftwareRenderer(renderer)) return {};
    qputenv("QSG_RENDER_LOOP", "basic");
    return renderer;
}

}  // namespace velto::app
