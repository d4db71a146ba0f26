#pragma once
// What every decoded image must satisfy, whatever bytes it came from.

#include "readers/Image.h"

inline void Require(bool condition)
{
    if (!condition) __builtin_trap();
}

inline void CheckDecoded(const d3dx::DecodedImage& image)
{
    Require(!image.levels.empty());
    const d3dx::Image& top = image.levels.front();
    Require(top.width >= 1 && top.width <= d3dx::MaxImageSide && top.height >= 1 && top.height <= d3dx::MaxImageSide);
    Require(image.levels.size() <= d3dx::FullMipCount(top.width, top.height));
    for (size_t level = 0; level < image.levels.size(); ++level) {
        const d3dx::Image& l = image.levels[level];
        Require(l.width == d3dx::MipSide(top.width, uint32_t(level)));
        Require(l.height == d3dx::MipSide(top.height, uint32_t(level)));
        Require(l.rgba.size() == size_t(l.width) * l.height * 4);
    }
    if (!image.hasAlpha)
        for (const d3dx::Image& l : image.levels)
            for (size_t i = 3; i < l.rgba.size(); i += 4) Require(l.rgba[i] == 255);
}

// Completes the chain of small images as the texture loader does, checking the added levels too.
inline void CheckChain(d3dx::DecodedImage image)
{
    if (uint64_t(image.levels[0].width) * image.levels[0].height > 4096) return;
    d3dx::CompleteMipChain(image.levels);
    Require(image.levels.size() == d3dx::FullMipCount(image.levels[0].width, image.levels[0].height));
    CheckDecoded(image);
}
