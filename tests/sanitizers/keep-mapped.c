// Preloaded into the instrumented test programs that show windows, and into the kill test, by the
// sanitizer run (scripts/test); never built into anything shipped. It keeps one library mapped
// until the program exits: Mesa's software GL driver (swrast_dri.so), which the GLX loader
// (libGLX_mesa) unloads when a program's display connection closes. The driver holds 240 bytes
// (a 128-byte table and the two 56-byte entries it points to) from its own globals for the life
// of the process and never frees them; once it is unloaded those globals are gone, the blocks look
// leaked, and the report can name neither the driver nor a function in it. Kept mapped, the
// blocks stay reachable from the driver's globals, as they are while it runs, and the leak check
// reports only what is really lost. Every other library unloads as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

int dlclose(void* handle) {
    static int (*next)(void*);
    if (!next) next = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    struct link_map* map = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
        const char* slash = strrchr(map->l_name, '/');
        if (strcmp(slash ? slash + 1 : map->l_name, "swrast_dri.so") == 0) return 0;
    }
    return next ? next(handle) : -1;
}
