#pragma once
// Which thread draws Qt Quick's windows. On a graphics card every window draws on a render thread
// of its own. Mesa's software rasterisers (llvmpipe, softpipe: a virtual machine, a remote
// desktop, a display without a card) are not safe for that: two windows drawing at once on their
// threads (the main window beside a dropdown's popup window or the live panel) corrupt the
// driver's shared state, and the process dies finishing a frame. With one of them every window
// draws on the main thread, one after another. A render loop or graphics the user chose
// (QSG_RENDER_LOOP, QSG_RHI_BACKEND, QT_QUICK_BACKEND) is kept. Call after the application object
// exists and before the first Qt Quick window is made.
#include <QString>

namespace velto::app {

// Sets the main-thread render loop when OpenGL (asked through a context made for the question) is
// a software rasteriser and no loop was chosen; the renderer's name when it did, else empty.
QString drawOnMainThreadWithSoftwareOpenGL();

}  // namespace velto::app
