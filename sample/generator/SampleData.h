#pragma once
// The sample viewer's data folders, built in memory: the sample map "TslSmpl.tsl" with its textures and meshes,
// the character "MrlSmpl.mrl" with its part meshes, and a still map for end-to-end runs (no water, rotation or
// flash, a floor of plain colours and a wall).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sampledata {

struct DataFile {
    std::string path; // relative to the data folder, '/' between folders
    std::vector<uint8_t> bytes;
};

// The sample: a 16 x 20 map with grass (BMP) and paving (PNG), a pond, brick walls with a gate, trees (DDS with
// alpha), a glass pane, a turning crystal on a pedestal, a waving guide and sky panels; plus the character.
std::vector<DataFile> SampleFiles();

// The still map: 12 x 12 blocks of 100 whose floor colour tells the cell (red by column % 3, green by row % 3,
// each 1, 128 or 255, blue 128), a BLOCKING wall along column 6, the camera straight along +Z from behind, the
// player at column 4, row 5; plus the character.
std::vector<DataFile> StillFiles();
inline constexpr int StillWallColumn = 6;
inline constexpr int StillStartColumn = 4, StillStartRow = 5;

// The character file "MrlSmpl.mrl" with its part meshes (folder chara) and their texture.
std::vector<DataFile> FigureFiles();

// Writes the files into folder, creating folders as needed. Throws std::runtime_error when a file cannot be
// written.
void WriteFiles(const std::filesystem::path& folder, const std::vector<DataFile>& files);

} // namespace sampledata
