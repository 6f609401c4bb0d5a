#pragma once
// How Qt Quick draws Velto's windows. On a graphics card it draws with OpenGL, each window on a
// render thread of its own. Without one (a virtual machine, a remote desktop, a display without a
// card) OpenGL is one of Mesa's software rasterisers (llvmpipe, softpipe), and there Qt Quick's own
// software renderer draws instead: it repaints only the parts of a window that changed (OpenGL in
// software draws the whole window for every frame: a mark that moves costs a fifth of a core at
// rest), it maps no LLVM nor rasteriser (some 100 MB less), and it draws every window on the main
// thread (two windows of Mesa's rasterisers drawing at once on their threads corrupt the driver's
// shared state, and the process dies finishing a frame). A renderer or render loop the user chose
// (QSG_RENDER_LOOP, QSG_RHI_BACKEND, QT_QUICK_BACKEND) is kept.
//
// Which renderer OpenGL has is asked in a child process: asking in Velto's own would map the
// rasteriser there for good, which is half of what choosing the software renderer saves.
#include <QString>

#include <sys/types.h>

namespace velto::app::desktop {

// The question, asked of the display in a child process of its own. Start it first thing in
// main(), before the application object and any thread exist; read the answer before the first Qt
// Quick window is made. A probe that is never read ends its child when it goes.
class GraphicsProbe {
public:
    // Forks the child, which makes its own application object of `argc`/`argv` (the same
    // platform and display), an OpenGL context, and writes the renderer's name back. Nothing is
    // started when the user chose how to draw, nor without a graphics device (withoutDevice()).
    static GraphicsProbe start(int argc, char** argv);
    // No card's device node was found: OpenGL draws in software, whatever the display.
    [[nodiscard]] bool withoutDevice() const { return withoutDevice_; }

    GraphicsProbe() = default;
    GraphicsProbe(GraphicsProbe&& other) noexcept;
    GraphicsProbe& operator=(GraphicsProbe&&) = delete;
    GraphicsProbe(const GraphicsProbe&) = delete;
    GraphicsProbe& operator=(const GraphicsProbe&) = delete;
    ~GraphicsProbe();

    // OpenGL's renderer as the child found it ("llvmpipe (LLVM 15.0.6, 256 bits)"); empty when
    // nothing was asked, OpenGL could not be had, or no answer came within `timeoutMs`.
    QString renderer(int timeoutMs);

private:
    void end();

    pid_t child_ = -1;
    int answer_ = -1;  // the reading end of the child's pipe
    bool withoutDevice_ = false;
};

// Whether `devices` holds a node of a graphics card: a DRM card or render node ("dri/card*",
// "dri/renderD*") or NVIDIA's own ("nvidiactl"). Without one, Mesa's OpenGL is a software rasteriser.
bool hasGraphicsDevice(const QString& devices = QStringLiteral("/dev"));

// Chooses Qt Quick's software renderer when the probe says OpenGL draws in software; the
// renderer's name when it did, else empty. Call after the application object exists and before
// the first Qt Quick window is made.
QString drawInSoftwareWithoutGraphicsCard(GraphicsProbe& probe);

}  // namespace velto::app::desktop
