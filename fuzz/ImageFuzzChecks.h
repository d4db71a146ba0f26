#pragma once
// What every decoded image must satisfy, whatever bytes it came from.

#include "Image.h"

inline void Require(bool condition)
{
    if (!condition) __builtin_trap();
}

inline void CheckDecoded(const images::DecodedImage& image)
{
    Require(!image.levels.empty());
    const images::Image& top = image.levels.front();
    Require(top.width >= 1 && top.width <= images::MaxImageSide && top.height >= 1 &&
            top.height <= images::MaxImageSide);
    Require(image.levels.size() <= images::FullMipCount(top.width, top.height));
    for (size_t level = 0; level < image.levels.size(); ++level) {
        const images::Image& l = image.levels[level];
        Require(l.width == images::MipSide(top.width, uint32_t(level)));
        Require(l.height == images::MipSide(top.height, uint32_t(level)));
        Require(l.rgba.size() == size_t(l.width) * l.height * 4);
    }
    if (!image.hasAlpha)
        for (const images::Image& l : image.levels)
            for (size_t i = 3; i < l.rgba.size(); i += 4) Require(l.rgba[i] == 255);
}

// Completes the chain of small images as the texture loader does, checking the added levels too.
inline void CheckChain(images::DecodedImage image)
{
    if (uint64_t(image.levels[0].width) * image.levels[0].height > 4096) return;
    images::CompleteMipChain(image.levels);
    Require(image.levels.size() == images::FullMipCount(image.levels[0].width, image.levels[0].height));
    CheckDecoded(image);
}
