// Where the web process paints: on a GL that is software only, the engine's GPU painting runs its
// rasterization through that GL on the CPU, one tile after another in the compositor's thread,
// and holds every frame after a large change for 130 to 300 ms while the page itself is idle. The
// engine's own CPU painting (several threads, no GL in between) paints the same in a few ms.
#include <epoxy/egl.h>
#include <glib.h>

#include <cstring>

#include "core.hpp"

namespace zunta::shell {

namespace {

constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

bool has_extension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// The device the engine's off-screen GL would take (the first render node, else Mesa's software
// one) says whether it is software. Anything missing or failing reads as "not known to be".
bool default_gl_device_is_software() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_MESA_platform_surfaceless") || !has_extension(client, "EGL_EXT_device_query"))
        return false;
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    EGLAttrib device = 0;
    bool software = false;
    if (eglQueryDisplayAttribEXT(display, EGL_DEVICE_EXT, &device) && device != 0)
        software = has_extension(eglQueryDeviceStringEXT(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS),
                                 "EGL_MESA_device_software");
    eglTerminate(display);
    return software;
}

}  // namespace

void choose_painting() {
    // A choice made in the environment stands.
    if (g_getenv(kCpuPainting) != nullptr) return;
    // Set before the first web process starts, which takes the environment with it.
    if (default_gl_device_is_software()) g_setenv(kCpuPainting, "1", FALSE);
}

}  // namespace zunta::shell
