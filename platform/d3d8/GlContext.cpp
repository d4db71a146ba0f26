/*
 * Finds an EGL display and creates a surfaceless OpenGL 3.3 core context on it, hardware or
 * software as asked. Create tries the Mesa surfaceless display first and, for software only, a
 * display on the first EGL device that reports itself as software. A display is judged software
 * from its device's EGL extensions or, once the context is current, from GL_RENDERER.
 * ScopedCurrent makes a context current for its lifetime and then restores the previous API,
 * context and surfaces.
 */
#include "GlContext.h"

#include <cstring>
#include <set>
#include <mutex>

namespace d3d8 {

namespace {

// Each display is initialised once and stays so for the life of the process: eglTerminate would end it for every
// user at once and unload the driver.
std::mutex g_displayMutex;
std::set<EGLDisplay> g_initialised;

bool InitialiseDisplay(EGLDisplay display)
{
    std::lock_guard lock(g_displayMutex);
    // A display already in the set is skipped, so repeated device creation never calls
    // eglInitialize twice on one display.
    if (g_initialised.count(display)) return true;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return false;
    g_initialised.insert(display);
    return true;
}

bool HasExtension(const char* list, const char* name)
{
    if (!list) return false;
    const size_t length = std::strlen(name);
    // Matches whole space-separated names only: a hit with other characters before or after it,
    // such as a longer name that merely starts with the wanted one, is skipped and the search
    // resumes past it.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

template <typename Fn> Fn EglFunction(const char* name)
{
    return reinterpret_cast<Fn>(eglGetProcAddress(name));
}

bool IsSoftwareDevice(EGLDeviceEXT device)
{
    auto queryString = EglFunction<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    return queryString && HasExtension(queryString(device, EGL_EXTENSIONS), "EGL_MESA_device_software");
}

bool IsSoftwareRenderer()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

// Whether the initialised display runs on a software rasteriser, as far as EGL tells.
bool DisplayIsSoftware(EGLDisplay display)
{
    auto queryDisplay = EglFunction<PFNEGLQUERYDISPLAYATTRIBEXTPROC>("eglQueryDisplayAttribEXT");
    EGLAttrib device = 0;
    return queryDisplay && queryDisplay(display, EGL_DEVICE_EXT, &device) &&
           IsSoftwareDevice(reinterpret_cast<EGLDeviceEXT>(device));
}

EGLDisplay SurfacelessDisplay()
{
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// The display of the first software device, for machines whose default display is a GPU.
EGLDisplay SoftwareDeviceDisplay()
{
    auto queryDevices = EglFunction<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    if (!queryDevices) return EGL_NO_DISPLAY;
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    // At most 16 devices are examined; any beyond them are ignored.
    if (!queryDevices(16, devices, &count)) return EGL_NO_DISPLAY;
    for (EGLint i = 0; i < count; ++i)
        if (IsSoftwareDevice(devices[i])) return eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
    return EGL_NO_DISPLAY;
}

EGLContext CreateCoreContext(EGLDisplay display)
{
    if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLConfig config = EGL_NO_CONFIG_KHR;
    // Without EGL_KHR_no_config_context a context needs a config, so the first one that can render
    // OpenGL is taken.
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint found = 0;
        if (!eglChooseConfig(display, wanted, &config, 1, &found) || found < 1) return EGL_NO_CONTEXT;
    }
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(GlKind kind)
{
    const bool wantSoftware = kind == GlKind::Software;
    EGLDisplay candidates[2] = {SurfacelessDisplay(), EGL_NO_DISPLAY};
    // Attempt 0 uses the surfaceless display. Attempt 1 runs only for software requests, and its
    // device display is looked up only then, so hardware requests never enumerate devices.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) {
            if (!wantSoftware) break;
            candidates[1] = SoftwareDeviceDisplay();
        }
        const EGLDisplay display = candidates[attempt];
        if (display == EGL_NO_DISPLAY || !InitialiseDisplay(display) ||
            !HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
            continue;
        bool software = DisplayIsSoftware(display);
        if (software && !wantSoftware) continue;   // known without making a context
        const EGLContext context = CreateCoreContext(display);
        if (context == EGL_NO_CONTEXT) continue;
        std::unique_ptr<GlContext> gl(new GlContext(display, context));
        {
            // The scope restores whatever was current before, so probing the renderer leaves the
            // caller's context unchanged.
            ScopedCurrent current(*gl);
            if (!current.Ok()) continue;   // gl's destructor destroys the context
            software = software || IsSoftwareRenderer();
        }
        // A context whose kind differs from the request is destroyed with gl. If hardware is
        // wanted and the renderer is llvmpipe, no second attempt is made, so Create returns
        // nullptr.
        if (software == wantSoftware) return gl;
    }
    return nullptr;
}

GlContext::~GlContext()
{
    eglDestroyContext(display_, context_);
}

ScopedCurrent::ScopedCurrent(const GlContext& gl) : gl_(gl)
{
    previousApi_ = eglQueryAPI();
    eglBindAPI(EGL_OPENGL_API);
    previousDisplay_ = eglGetCurrentDisplay();
    previousContext_ = eglGetCurrentContext();
    previousDraw_ = eglGetCurrentSurface(EGL_DRAW);
    previousRead_ = eglGetCurrentSurface(EGL_READ);
    // When the context is already current nothing is rebound, so nested scopes on one thread stay
    // cheap.
    ok_ = previousContext_ == gl.Context() ||
          eglMakeCurrent(gl.Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, gl.Context()) == EGL_TRUE;
}

ScopedCurrent::~ScopedCurrent()
{
    // Only a scope that switched contexts switches back. With nothing current before, it releases
    // the context from this thread.
    if (previousContext_ != gl_.Context()) {
        if (previousContext_ != EGL_NO_CONTEXT)
            eglMakeCurrent(previousDisplay_, previousDraw_, previousRead_, previousContext_);
        else
            eglMakeCurrent(gl_.Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // The API is restored even when the context did not change, because the constructor bound
    // OpenGL unconditionally.
    eglBindAPI(previousApi_);
}

}  // namespace d3d8
