// The display's clipboard read as a paste reads it: the CLIPBOARD selection converted to UTF-8
// text by its owner (the application that copied), through a window of our own. Xlib's macros
// (None, Bool, Status, …) stay in this file, out of the unity batch of the others.
#include "support/AtspiDriver.h"

#include <QElapsedTimer>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <climits>

namespace velto::test::atspi {

std::optional<QString> clipboardText(int timeoutMs) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom into = XInternAtom(display, "VELTO_TEST_PASTE", False);
    std::optional<QString> text;
    if (XGetSelectionOwner(display, clipboard) != None) {
        XConvertSelection(display, clipboard, utf8, into, window, CurrentTime);
        XFlush(display);
        QElapsedTimer timer;
        timer.start();
        bool answered = false;
        while (!answered && timer.elapsed() < timeoutMs) {
            if (!XPending(display)) {
                QThread::msleep(10);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify || event.xselection.selection != clipboard) continue;
            answered = true;
            if (event.xselection.property == None) break;  // the owner has no text
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, into, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &count, &left,
                                   &data) == Success &&
                data) {
                text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count * (format / 8)));
                XFree(data);
            }
        }
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return text;
}

}  // namespace velto::test::atspi
