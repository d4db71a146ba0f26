#pragma once
// Plays recorded frames back with OpenGL into an offscreen back buffer and reads pixels from it. Every method
// runs with the context current (ScopedCurrent) under the device lock.

#include "Frame.h"
#include "GlContext.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace d3d8 {

class GlRenderer {
public:
    // Compiles the program and makes the buffers; false when OpenGL cannot.
    bool Create();
    void Destroy();
    int MaxTextureSize() const { return maxTextureSize_; }

    // Draws the commands into a back buffer of that size (made anew when the size or depth changes). False when
    // OpenGL reports an error.
    bool Draw(int width, int height, bool depth, const std::vector<Command>& commands,
              const std::vector<GpuVertex>& vertices);
    // The pixels of a rectangle inside the back buffer, rows from the top, 0xAARRGGBB with alpha 0xFF.
    void Read(int x, int y, int width, int height, uint32_t* pixels);
    void DeleteTextures(const std::vector<uint32_t>& names);

private:
    bool EnsureTarget(int width, int height, bool depth);
    void Clear(const Command& command);
    void Apply(const DrawState& state, TextureData* texture, const TexelStore* texels);
    void Upload(TextureData& texture, const TexelStore& texels);
    // The program for this stage setting, made on first use; 0 when OpenGL refuses it.
    GLuint Program(const Combiner& color, const Combiner& alpha);

    GLuint vertexShader_ = 0;
    std::unordered_map<uint32_t, GLuint> programs_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint sampler_ = 0;
    GLuint framebuffer_ = 0;
    GLuint colorBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool depth_ = false;
    int maxTextureSize_ = 0;
    bool haveApplied_ = false;
    DrawState applied_{};
};

}  // namespace d3d8
