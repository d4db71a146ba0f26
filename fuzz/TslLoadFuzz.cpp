// Feeds arbitrary bytes to the map reader as a map file, then runs every map operation over whatever it read.

#include "TslLib.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The input lives in an in-memory file, opened by the reader through its /proc path.
int InputFile()
{
    static const int fd = ::memfd_create("tsl-fuzz-input", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    return fd;
}

const std::string& InputPath()
{
    static const std::string path = "/proc/self/fd/" + std::to_string(InputFile());
    return path;
}

void WriteInput(const uint8_t* data, size_t size)
{
    if (::ftruncate(InputFile(), 0) != 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(InputFile(), data + done, size - done, off_t(done));
        if (n <= 0) std::abort();
        done += size_t(n);
    }
}

// Every object of the map through the sort buffer and the blocking search around every cell.
void Exercise(TslMap& map)
{
    TslMap copy;
    Tsl_Func_ObjectInit(&copy);
    Tsl_Func_Copy(&copy, &map);
    TslSortBuf sb;
    Tsl_Func_SortBuf_Create(&sb, 64);
    Tsl_Func_SortBuf_Crear(&sb);
    const TslMapHeader& h = map.header;
    for (int r = 0; map.grid && r < h.mapSize[2] && r < 64; ++r)
        for (int c = 0; c < h.mapSize[0] && c < 64; ++c) {
            TslBlock& cell = map.grid[r][c];
            for (int i = 0; i < cell.count; ++i)
                if (!Tsl_Func_SortBuf_Insert(&sb, &map.header.focusAngleV, &cell.objects[i], {int16_t(c), 0, int16_t(r)}))
                    Tsl_Func_SortBuf_Crear(&sb);
            TslBox box;
            TslPos pos;
            TslBlockObject* hit;
            Tsl_Func_BlockingJudge(&map, {c * h.blockSize, 0, r * h.blockSize, 50, 50, 50}, 2, &box, &pos, &hit);
        }
    Tsl_Func_SortBuf_Release(&sb);
    Tsl_Func_MapPositionMove(&copy, 0, h.mapOffset[0], h.mapOffset[1], h.mapOffset[2]);
    Tsl_Func_FocusMove(&copy, 0, h.focusAngleV, h.focusAngleH, h.focusDistance);
    Tsl_Func_MapDelete(&copy);
    Tsl_Func_MapCreate(&copy);
    Tsl_Func_MapResizeCopy(&copy, &map);
    Tsl_Func_Delete(&copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteInput(data, size);
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    for (const char* code : {"", "Abc"}) {
        if (Tsl_Func_Load(&map, InputPath().c_str(), code) == 0) Exercise(map);
    }
    Tsl_Func_Delete(&map);
    return 0;
}
