// Writes the sample viewer's data: "TslSmplData sample <folder>" the sample map and character (sample/data is
// made this way), "TslSmplData still <folder>" the still map of the end-to-end test.

#include "SampleData.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "sample" && kind != "still") {
        std::fprintf(stderr, "usage: TslSmplData sample|still <folder>\n");
        return 2;
    }
    try {
        sampledata::WriteFiles(argv[2], kind == "sample" ? sampledata::SampleFiles() : sampledata::StillFiles());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TslSmplData: %s\n", e.what());
        return 1;
    }
    return 0;
}
