#pragma once
// The batching policy: which recorded draws share one OpenGL draw. Consecutive draws of equal OpenGL state merge;
// each texture a batch reads takes a texture unit of its own, and since every fragment of a batch samples all of
// the batch's units, a draw joins only while the extra samples stay cheaper than a batch of its own.

#include "Frame.h"
#include "VertexPipeline.h"

#include <memory>

namespace d3d8 {

// A draw as the batching sees it: the OpenGL state it needs, its stage 0, and whether it reads its texture.
struct DrawSetup {
    DrawState state;
    Combiner color, alpha;
    bool textured;   // reads the bound texture, with these filters
    uint8_t magFilter, minFilter, mipFilter;
};

// About how many pixels the triangles inside box cover, transformed by clip (row vectors, into OpenGL's clip
// space): those of the screen box around the box's corners, none when all lie beyond one edge of the view, the
// whole screen when one reaches behind the eye.
float ScreenArea(const VertexBox& box, const float (&clip)[4][4], int width, int height);
// The same for screen vertices, whose box is in pixels.
float ScreenArea(const VertexBox& box, int width, int height);

// Puts a draw whose count indices start at first, covering about that many pixels, into the frame's last batch when
// that batch can take it, else into a new one, and counts its indices into it. Returns the batch's unit that texture
// (the bound one, read when setup.textured) is on, 0 when it reads none. Throws std::bad_alloc, changing nothing.
uint32_t Batch(Frame& frame, const DrawSetup& setup, const std::shared_ptr<TextureData>& texture, size_t first,
               size_t count, float pixels);

}  // namespace d3d8
