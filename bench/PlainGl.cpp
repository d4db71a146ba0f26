/*
 * Creates an OpenGL 3.3 core context on a surfaceless EGL display, makes it current on the
 * constructing thread, and renders into an offscreen framebuffer with an RGB8 colour renderbuffer
 * and a 16-bit depth renderbuffer of the given size. The constructor stops at the first failing
 * step and leaves ok_ false. The destructor makes the context current again before deleting the GL
 * objects. Program and Texture leave their results in use or bound, and Read copies the whole
 * target at the stored size.
 */
#include "PlainGl.h"

#include <cstddef>

namespace bench {

namespace {

// Returns the shader name, or 0 after deleting the shader when compilation fails, so callers only
// test for 0.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

PlainGl::PlainGl(int width, int height) : width_(width), height_(height)
{
    display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) return;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,       3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Without a config the context can only be made current with no surface, so all drawing goes
    // to the framebuffer object built below.
    context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT || !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return;

    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glViewport(0, 0, width, height);
    // The viewport covers the whole target, and ok_ becomes true only when both attachments make a
    // complete framebuffer.
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

PlainGl::~PlainGl()
{
    if (context_ == EGL_NO_CONTEXT) return;
    // Rebinding the context makes the deletes apply to its objects even if another context is
    // current on this thread.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

GLuint PlainGl::Program(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource), fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    GLint linked = GL_FALSE;
    const GLuint program = vertex && fragment ? glCreateProgram() : 0;
    if (program) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // linked stays GL_FALSE when no program was created, so a failed compile and a failed link
    // both return 0.
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    return program;
}

GLuint PlainGl::Texture(int width, int height, const uint32_t* texels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // BGRA with 8_8_8_8_REV reads each uint32 as 0xAARRGGBB in host order; for example, 0xFF102030
    // gives red 0x10, green 0x20, blue 0x30 and alpha 0xFF.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels);
    // A single level with a non-mipmap filter keeps the texture complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

void PlainGl::Read(std::vector<uint32_t>& pixels)
{
    // Converting to size_t before multiplying keeps a large target from overflowing int; 800 x 600
    // gives 480,000 entries.
    pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
}

}  // namespace bench
