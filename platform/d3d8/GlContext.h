#pragma once
// One OpenGL 3.3 core context on an EGL display without a window system. Only this folder's sources include GL.

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <memory>

namespace d3d8 {

enum class GlKind { Hardware, Software };

class GlContext {
public:
    // A context of that kind, or nullptr when the machine has none (or EGL fails).
    static std::unique_ptr<GlContext> Create(GlKind kind);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    EGLDisplay Display() const { return display_; }
    EGLContext Context() const { return context_; }

private:
    GlContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    EGLDisplay display_;
    EGLContext context_;
};

// Makes the context current on this thread for the scope and puts back what was current before. Check Ok(): no GL
// call may run when it is false.
class ScopedCurrent {
public:
    explicit ScopedCurrent(const GlContext& gl);
    ~ScopedCurrent();
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;
    bool Ok() const { return ok_; }

private:
    const GlContext& gl_;
    bool ok_ = false;
    EGLenum previousApi_;
    EGLDisplay previousDisplay_;
    EGLContext previousContext_;
    EGLSurface previousDraw_;
    EGLSurface previousRead_;
};

}  // namespace d3d8
