#pragma once
// Plays recorded frames back with OpenGL into an offscreen back buffer and reads pixels from it. Every method
// but the two maxima runs on the device's GL thread, which holds the context.

#include "Frame.h"
#include "GlContext.h"

#include <cstddef>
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
    // The most record texels one frame may hold.
    size_t MaxRecordTexels() const { return maxRecordTexels_; }

    // Draws the frame, or a part of one, into a back buffer of that size (made anew when the size or depth
    // changes). False when OpenGL reports an error.
    bool Draw(int width, int height, bool depth, const Frame& frame);
    // The pixels of a rectangle inside the back buffer, rows from the top, 0xAARRGGBB with alpha 0xFF.
    void Read(int x, int y, int width, int height, uint32_t* pixels);
    void DeleteTextures(const std::vector<uint32_t>& names);

private:
    bool EnsureTarget(int width, int height, bool depth);
    void Clear(const Command& command);
    void Apply(const DrawState& state);
    // Binds the batch's textures to units 0 .. count - 1 with their filters, uploading what changed.
    void BindUnits(const TextureUnit* units, uint32_t count);
    void Upload(TextureData& texture, const TexelStore& texels);
    // The program that draws a batch of these combiners (taken from each vertex when stagesVary) reading that
    // many units, made on first use; 0 when OpenGL refuses it.
    GLuint Program(const Combiner& color, const Combiner& alpha, bool stagesVary, uint32_t unitCount);

    struct UnitState {
        GLuint texture;
        uint8_t magFilter, minFilter, mipFilter;   // as the unit's sampler has them; 0xFF unknown
    };

    GLuint vertexShader_ = 0;
    std::unordered_map<uint32_t, GLuint> programs_;
    GLuint program_ = 0;   // in use
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint recordBuffer_ = 0;
    GLuint recordTexture_ = 0;
    size_t maxRecordTexels_ = 0;
    size_t vertexCapacity_ = 0;   // bytes of the buffers' stores
    size_t indexCapacity_ = 0;
    size_t recordCapacity_ = 0;
    GLuint samplers_[kMaxBatchUnits] = {};
    UnitState units_[kMaxBatchUnits] = {};
    uint32_t activeUnit_ = 0;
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
