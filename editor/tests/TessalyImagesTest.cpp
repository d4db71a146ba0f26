// The editor's pictures in editor/resources are what the generator draws, and what the program expects of them.

#include "EditorImages.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(TessalyImages, TheCommittedFilesAreWhatTheGeneratorDraws)
{
    for (const editorimages::ImageFile& file : editorimages::EditorImageFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(fixture::ReadBytes(std::string(TSL_EDITOR_RESOURCES) + "/" + file.name), file.bytes)
            << "run the target editor-images";
    }
}

TEST(TessalyImages, TheToolbarStripIs640By16In16ColoursAndTheIconIs32By32)
{
    const auto files = editorimages::EditorImageFiles();
    ASSERT_EQ(files.size(), 2u);
    const std::vector<uint8_t>& strip = files[0].bytes;
    EXPECT_EQ(Le32(strip, 18), 640u);
    EXPECT_EQ(Le32(strip, 22), 16u);
    EXPECT_EQ(strip[28], 4); // bits per pixel
    const std::vector<uint8_t>& icon = files[1].bytes;
    EXPECT_EQ(Le32(icon, 18), 32u);
    EXPECT_EQ(Le32(icon, 22), 32u);
}

} // namespace
