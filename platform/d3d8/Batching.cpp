#include "Batching.h"

#include <algorithm>

namespace d3d8 {

namespace {

// A draw joins a batch only while the samples that costs beyond a batch of its own stay below this many: about
// what one more batch costs on the software rasteriser.
constexpr float kBatchBreakSamples = 8192.0f;

// The unit of batch, open to this draw, that the draw's texture goes on: an existing one, the next free one
// (batch.unitCount), or -1 when the draw is better in a batch of its own or the batch cannot take it.
int UnitFor(const Frame& frame, const Command& batch, const DrawSetup& setup, const TextureData* texture,
            float pixels)
{
    // Samples beyond those of a batch of its own: the draw's own with every unit, and the batch's with a new one.
    const auto worth = [&](uint32_t units, float batchPixels) {
        return pixels * static_cast<float>(units - (setup.textured ? 1 : 0)) + batchPixels <= kBatchBreakSamples;
    };
    if (!setup.textured) return worth(batch.unitCount, 0.0f) ? 0 : -1;
    for (uint32_t i = 0; i < batch.unitCount; ++i) {
        const TextureUnit& u = frame.units[batch.firstUnit + i];
        if (u.texture.get() != texture) continue;
        if (u.texels != texture->texels) return -1;   // one OpenGL texture holds one content at a time
        if (u.magFilter == setup.magFilter && u.minFilter == setup.minFilter && u.mipFilter == setup.mipFilter)
            return worth(batch.unitCount, 0.0f) ? static_cast<int>(i) : -1;
    }
    if (batch.unitCount == kMaxBatchUnits || !worth(batch.unitCount + 1, batch.pixels)) return -1;
    return static_cast<int>(batch.unitCount);
}

}  // namespace

float ScreenArea(const VertexBox& box, const float (&m)[4][4], int width, int height)
{
    const float screen = static_cast<float>(width) * static_cast<float>(height);
    float left = 1, right = -1, top = 1, bottom = -1;
    unsigned outsideAll = 31, outsideAny = 0;
    unsigned flat = 0;   // axes along which the box has no depth: their far corners repeat the near ones
    for (int c = 0; c < 3; ++c) flat |= box.min[c] == box.max[c] ? 1u << c : 0u;
    for (unsigned corner = 0; corner < 8; ++corner) {
        if (corner & flat) continue;
        const float px = corner & 1 ? box.max[0] : box.min[0], py = corner & 2 ? box.max[1] : box.min[1],
                    pz = corner & 4 ? box.max[2] : box.min[2];
        const float x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
        const float y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
        const float w = px * m[0][3] + py * m[1][3] + pz * m[2][3] + m[3][3];
        const unsigned outside = (x < -w ? 1u : 0u) | (x > w ? 2u : 0u) | (y < -w ? 4u : 0u) | (y > w ? 8u : 0u) |
                                 (w > 0.0f ? 0u : 16u);
        outsideAll &= outside;
        outsideAny |= outside;
        if (outside & 16u) continue;
        left = std::min(left, x / w);
        right = std::max(right, x / w);
        top = std::min(top, y / w);
        bottom = std::max(bottom, y / w);
    }
    if (outsideAll) return 0.0f;
    if (outsideAny & 16u) return screen;
    const float boxWidth = std::min(right, 1.0f) - std::max(left, -1.0f);
    const float boxHeight = std::min(bottom, 1.0f) - std::max(top, -1.0f);
    if (!(boxWidth > 0.0f && boxHeight > 0.0f)) return 0.0f;   // empty, or no position is a number
    return boxWidth * boxHeight * 0.25f * screen;
}

float ScreenArea(const VertexBox& box, int width, int height)
{
    const float boxWidth = std::min(box.max[0], static_cast<float>(width)) - std::max(box.min[0], 0.0f);
    const float boxHeight = std::min(box.max[1], static_cast<float>(height)) - std::max(box.min[1], 0.0f);
    if (!(boxWidth > 0.0f && boxHeight > 0.0f)) return 0.0f;
    return boxWidth * boxHeight;
}

uint32_t Batch(Frame& frame, const DrawSetup& setup, const std::shared_ptr<TextureData>& texture, size_t first,
               size_t count, float pixels)
{
    std::vector<Command>& commands = frame.commands;
    Command* batch = commands.empty() ? nullptr : &commands.back();
    int unit = -1;
    if (batch && batch->kind == Command::Kind::Draw && batch->state == setup.state &&
        batch->first + batch->count == first)
        unit = UnitFor(frame, *batch, setup, texture.get(), pixels);
    const bool newUnit = setup.textured && (unit < 0 || static_cast<uint32_t>(unit) == batch->unitCount);
    if (newUnit && frame.units.size() == frame.units.capacity())   // the only other step that may throw
        frame.units.reserve(std::max<size_t>(16, frame.units.capacity() * 2));
    if (unit >= 0) {
        if (batch->color != setup.color || batch->alpha != setup.alpha) batch->stagesVary = true;
    } else {
        Command started;
        started.state = setup.state;
        started.color = setup.color;
        started.alpha = setup.alpha;
        started.firstUnit = static_cast<uint32_t>(frame.units.size());
        started.first = static_cast<uint32_t>(first);
        commands.push_back(started);
        batch = &commands.back();
        unit = 0;
    }
    if (newUnit) {
        frame.units.push_back(TextureUnit{texture, texture->texels, setup.magFilter, setup.minFilter, setup.mipFilter});
        ++batch->unitCount;
    }
    batch->pixels += pixels;
    batch->count += static_cast<uint32_t>(count);
    return static_cast<uint32_t>(unit);
}

}  // namespace d3d8
