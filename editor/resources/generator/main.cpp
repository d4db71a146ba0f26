// Writes the editor's pictures into a folder: "TessalyImages <folder>" (editor/resources is made this way).

#include "EditorImages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Exactly one argument, the output folder, is accepted; any other count prints the usage and
// returns 2, which keeps it apart from the 1 of a failed write.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: TessalyImages <folder>\n");
        return 2;
    }
    for (const editorimages::ImageFile& file : editorimages::EditorImageFiles()) {
        const std::filesystem::path path = std::filesystem::path(argv[1]) / file.name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        // The stream state is checked after the flush, so a file that could not be opened or
        // written stops the run with 1, and later files are not written.
        if (!out.flush()) {
            std::fprintf(stderr, "TessalyImages: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
