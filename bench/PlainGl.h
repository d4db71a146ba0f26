#pragma once
// What a program drawing without the graphics layer would do, for the benchmarks' limits: an OpenGL 3.3 core
// context on a surfaceless EGL display (the kind of context the layer makes), an offscreen RGB8 target with 16-bit
// depth, shaders, textures and the read-back of the whole target.

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstdint>
#include <vector>

namespace bench {

class PlainGl {
public:
    // Makes the context and the target and leaves the context current on this thread; Ok() tells whether it could.
    PlainGl(int width, int height);
    ~PlainGl();
    PlainGl(const PlainGl&) = delete;
    PlainGl& operator=(const PlainGl&) = delete;

    bool Ok() const { return ok_; }
    // A linked program of the two sources, in use; 0 when either does not compile or they do not link.
    GLuint Program(const char* vertexSource, const char* fragmentSource);
    // A texture of width x height texels (0xAARRGGBB, rows from the top), one level, nearest filtering, bound.
    GLuint Texture(int width, int height, const uint32_t* texels);
    // Every pixel of the target, rows from the bottom, as 0xAARRGGBB.
    void Read(std::vector<uint32_t>& pixels);

private:
    int width_, height_;
    bool ok_ = false;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace bench
