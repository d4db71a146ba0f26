#include "Images.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace sampledata {
namespace {

using fixture::Rgba;

constexpr double Pi = 3.14159265358979323846;

// A value in 0..1 from three integers (a hash, so the pictures need no random source).
double Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ uint32_t(seed) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0x1000000);
}

int Wrap(int v, int period)
{
    return ((v % period) + period) % period;
}

// Smooth noise in 0..1 over a lattice of `cell` pixels that repeats every `period` pixels on both axes (period a
// multiple of cell), so a picture of that size tiles.
double Noise(double x, double y, int cell, int period, int seed)
{
    const int cells = period / cell;
    const double fx = x / cell, fy = y / cell;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) { return Hash(Wrap(i, cells), Wrap(j, cells), seed); };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

uint8_t Channel(double v)
{
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

Rgba Colour(double r, double g, double b, double a = 255)
{
    return {Channel(r), Channel(g), Channel(b), Channel(a)};
}

Rgba Shade(Rgba c, double factor)
{
    return Colour(c.r * factor, c.g * factor, c.b * factor, c.a);
}

// Stones or bricks in rows: every row `height` pixels high, stones `width` wide, odd rows shifted by half a stone.
// Calls paint(x, y, stone id, inside) for every pixel; inside is false on the joints (`joint` pixels wide).
template <class Paint> void Courses(Image& image, int width, int height, int joint, Paint paint)
{
    for (int y = 0; y < image.height; ++y) {
        const int row = y / height;
        const int shift = (row % 2) * (width / 2);
        for (int x = 0; x < image.width; ++x) {
            const int sx = Wrap(x + shift, image.width);
            const int column = sx / width;
            const bool inside = (sx % width) >= joint && (y % height) >= joint;
            paint(x, y, row * 64 + column, inside);
        }
    }
}

} // namespace

Image GrassImage()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double broad = Noise(x, y, 16, 64, 1), fine = Noise(x, y, 4, 64, 2);
            const double blade = Hash(x, y, 3);
            double light = 0.75 + 0.3 * broad + 0.15 * fine;
            if (blade > 0.92) light += 0.18;
            if (blade < 0.06) light -= 0.15;
            image.At(x, y) = Colour(62 * light, 128 * light, 44 * light);
        }
    }
    return image;
}

Image PavingImage()
{
    Image image(64, 64);
    Courses(image, 16, 16, 2, [&](int x, int y, int stone, bool inside) {
        if (!inside) {
            image.At(x, y) = Colour(92, 88, 80);
            return;
        }
        const double tint = 0.85 + 0.25 * Hash(stone, 0, 4);
        const double grain = 0.92 + 0.12 * Noise(x, y, 4, 64, 5);
        image.At(x, y) = Colour(168 * tint * grain, 160 * tint * grain, 148 * tint * grain);
    });
    return image;
}

Image SandImage()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double light = 0.88 + 0.1 * Noise(x, y, 8, 64, 6) + 0.08 * Hash(x, y, 7);
            image.At(x, y) = Colour(214 * light, 192 * light, 140 * light);
        }
    return image;
}

Image WaterImage()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double drift = Noise(x, y, 16, 64, 8);
            const double wave = std::sin(2 * Pi * (2.0 * y / 64 + 1.0 * x / 64 + 0.6 * drift));
            const double light = 0.85 + 0.15 * wave + (wave > 0.93 ? 0.35 : 0.0);
            image.At(x, y) = Colour(48 * light, 104 * light, 172 * light);
        }
    return image;
}

Image BrickImage()
{
    Image image(64, 64);
    Courses(image, 16, 8, 1, [&](int x, int y, int brick, bool inside) {
        if (!inside) {
            image.At(x, y) = Colour(190, 184, 170);
            return;
        }
        const double tint = 0.8 + 0.3 * Hash(brick, 1, 9);
        const double grain = 0.93 + 0.1 * Hash(x, y, 10);
        image.At(x, y) = Colour(150 * tint * grain, 72 * tint * grain, 52 * tint * grain);
    });
    return image;
}

Image GlassImage()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool frame = x < 3 || y < 3 || x >= 61 || y >= 61 || (x >= 31 && x <= 32);
            const bool gleam = !frame && std::abs((x - 8) - (63 - y) / 2) < 2 && y < 40;
            image.At(x, y) = frame ? Colour(240, 240, 235) : gleam ? Colour(235, 248, 255) : Colour(160, 206, 232);
        }
    return image;
}

Image TreeImage()
{
    Image image(64, 128, Rgba{0, 0, 0, 0});
    // Trunk from the bottom up into the crown.
    for (int y = 70; y < 128; ++y)
        for (int x = 27; x < 37; ++x) {
            const double bark = 0.8 + 0.25 * Hash(x, y / 3, 11) + (x < 30 ? -0.15 : 0.0);
            image.At(x, y) = Colour(104 * bark, 70 * bark, 40 * bark);
        }
    // Crown: overlapping round clumps, lit from the upper left.
    const struct {
        double cx, cy, r;
    } clumps[] = {{32, 28, 22}, {18, 50, 16}, {46, 50, 16}, {32, 62, 18}, {22, 30, 12}, {43, 32, 13}};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 64; ++x)
            for (const auto& c : clumps) {
                const double dx = x + 0.5 - c.cx, dy = y + 0.5 - c.cy;
                if (dx * dx + dy * dy > c.r * c.r) continue;
                const double light = 0.7 - 0.25 * (dx + dy) / c.r / 2 + 0.3 * Noise(x, y, 4, 128, 12);
                image.At(x, y) = Colour(48 * light, 118 * light, 38 * light);
            }
    return image;
}

Image FaceImage()
{
    const Rgba skin = Colour(236, 196, 158), hair = Colour(86, 52, 30), eye = Colour(34, 28, 30);
    Image image(32, 32, skin);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (y < 7 || (y < 11 && (x < 3 || x > 28))) image.At(x, y) = hair;
            const bool leftEye = x >= 8 && x < 12 && y >= 13 && y < 18;
            const bool rightEye = x >= 20 && x < 24 && y >= 13 && y < 18;
            if (leftEye || rightEye) image.At(x, y) = (y == 13 && (x == 9 || x == 21)) ? Colour(250, 250, 250) : eye;
            if (y >= 23 && y < 25 && x >= 12 && x < 20) image.At(x, y) = Colour(170, 70, 60);
            if (y >= 19 && y < 21 && (x == 6 || x == 25)) image.At(x, y) = Shade(skin, 0.88);
        }
    return image;
}

Image SkyImage(int part, int parts)
{
    constexpr int size = 256;
    constexpr double unit = size / 128.0; // heights below are given for a picture 128 high
    Image image(size, size);
    // t runs along the whole panorama: part p covers p .. p + 1. Every wave has a whole number of periods over the
    // panorama, so the last part joins the first. A panel's edge texel may be sampled with the texture wrapped
    // (the opposite edge of the same picture), so every picture's two edge columns look alike: the ridges pass
    // through the same height at every part's edge, and clouds thin out toward the edges.
    auto wave = [&](double t, const double(&amp)[3], int seed) {
        const double turn = 2 * Pi * t / parts;
        return amp[0] * std::sin(turn + seed) + amp[1] * std::sin(3 * turn + 2 * seed) +
               amp[2] * std::sin(7 * turn + 3 * seed);
    };
    auto ridge = [&](double t, const double(&amp)[3], int seed) {
        const double f = t - std::floor(t);
        return wave(t, amp, seed) - (1 - f) * wave(std::floor(t), amp, seed) - f * wave(std::floor(t) + 1, amp, seed);
    };
    const double farAmp[3] = {10, 7, 3}, nearAmp[3] = {6, 4, 3};
    for (int x = 0; x < size; ++x) {
        const double t = part + (x + 0.5) / size;
        const double farTop = 70 - ridge(t, farAmp, 1);
        const double nearTop = 88 - ridge(t, nearAmp, 2);
        for (int row = 0; row < size; ++row) {
            const double y = (row + 0.5) / unit;
            Rgba c;
            if (y >= 104) {
                c = Colour(92, 124, 64);
            } else if (y >= nearTop) {
                const double depth = (y - nearTop) / 30.0;
                c = Colour(70 + 20 * depth, 104 + 18 * depth, 72);
            } else if (y >= farTop) {
                c = Colour(118, 136, 164);
            } else {
                const double h = y / 90.0;
                c = Colour(84 + 110 * h, 136 + 84 * h, 210 + 36 * h);
                const double edge = std::min(t - part, part + 1 - t) * 128; // texels of 128 to the nearer edge
                const double cloud = Noise(t * 128, y * 2.0, 16, parts * 128, 13) - 0.4 * std::max(0.0, 1 - edge / 24);
                if (y < 56 && cloud > 0.68)
                    c = Colour(246, 248, 252);
                else if (y < 56 && cloud > 0.64)
                    c = Colour(222, 234, 248);
            }
            image.At(x, row) = c;
        }
    }
    return image;
}

std::vector<uint8_t> PngBytes(const Image& image, bool withAlpha)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(image.pixels.size() * 4);
    for (const Rgba& p : image.pixels) {
        pixels.insert(pixels.end(), {p.r, p.g, p.b});
        if (withAlpha) pixels.push_back(p.a);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG: ") + png.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG: ") + png.message);
    out.resize(size);
    return out;
}

bool ReadPng(const std::vector<uint8_t>& bytes, Image& out)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    out = Image(int(png.width), int(png.height));
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = {pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]};
    return true;
}

std::vector<uint8_t> DdsBytes(const Image& image)
{
    std::vector<uint8_t> out(128, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
    };
    std::memcpy(out.data(), "DDS ", 4);
    put32(4, 124);                            // header size
    put32(8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    put32(12, uint32_t(image.height));
    put32(16, uint32_t(image.width));
    put32(20, uint32_t(image.width) * 4); // pitch
    put32(76, 32);                        // pixel format size
    put32(80, 0x40 | 0x1);                // RGB with alpha
    put32(88, 32);                        // bits per pixel
    put32(92, 0x00FF0000);                // red, green, blue, alpha masks
    put32(96, 0x0000FF00);
    put32(100, 0x000000FF);
    put32(104, 0xFF000000);
    put32(108, 0x1000); // caps: texture
    for (const Rgba& p : image.pixels) out.insert(out.end(), {p.b, p.g, p.r, p.a});
    return out;
}

} // namespace sampledata
