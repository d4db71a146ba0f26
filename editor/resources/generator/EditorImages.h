#pragma once
// The editor's pictures, drawn by code: the toolbar strip (bitmap 115: 16 colours, 40 images of 16 x 16 side by
// side, the first 27 used) and the program icon IDI_APP_16_32 (32 x 32).

#include "BmpFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace editorimages {

struct ImageFile {
    std::string name; // the file name in editor/resources
    std::vector<uint8_t> bytes;
};

std::vector<ImageFile> EditorImageFiles();

} // namespace editorimages
