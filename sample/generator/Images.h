#pragma once
// The sample's pictures, drawn from code: floor, wall, water and glass textures, the tree, the figure's face and
// the sky panorama of the background panels. Every picture is the same on every run (no random source).

#include "BmpFile.h"

#include <cstdint>
#include <vector>

namespace sampledata {

using Image = fixture::BmpImage; // RGBA, top row first

// Textures that tile: a picture's right edge continues into its left edge and its bottom into its top.
Image GrassImage();
Image PavingImage();
Image SandImage();
Image WaterImage();
Image BrickImage();
// Opaque pale-blue pane with a white frame (the map makes it translucent).
Image GlassImage();
// A tree on a transparent background (alpha 0 around it).
Image TreeImage();
// The front of the figure's head: skin, hair, eyes and mouth.
Image FaceImage();
// Part `part` of a sky panorama made of `parts` pictures side by side: part p's right edge continues into part
// p + 1's left edge, and the last part's into the first's.
Image SkyImage(int part, int parts);

// A PNG file (8 bits per channel; RGBA when withAlpha, else RGB). Throws std::runtime_error when libpng fails.
std::vector<uint8_t> PngBytes(const Image& image, bool withAlpha);
// Reads a PNG file's pixels as RGBA; false when the bytes are not a PNG image.
bool ReadPng(const std::vector<uint8_t>& bytes, Image& out);
// An uncompressed 32-bit DDS file (A8R8G8B8 masks, one mip level).
std::vector<uint8_t> DdsBytes(const Image& image);

} // namespace sampledata
