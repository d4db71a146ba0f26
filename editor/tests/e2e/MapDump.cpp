// Prints a map file as the map library reads it, for scripts that check what the editor saved:
//
//   MapDump <file> [<user code>]
//
//   size <columns> <rows> <block size>
//   usercode <code>
//   texture <n> <file name>           one line per table record (mesh, chara alike)
//   block <column> <row> <objects>    one line per block holding objects: each object as its kind letter and
//                                     table number (T0 quad of texture 0, M1 mesh 1, C0 character 0, S message)
//
// Texts are printed in UTF-8. Exit code 0 when the file was read, 1 when the library refused it (its result is
// printed), 2 on bad arguments.

#include "Cp932.h"
#include "TslLib.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Text(const char* field, size_t size)
{
    const std::string cp932(field, strnlen(field, size));
    return plat::Cp932ToUtf8(cp932).value_or("?");
}

std::string Object(const TslBlockObject& o)
{
    switch (o.kind) {
    case TslKind::TEXTURE:
        return "T" + std::to_string(o.texture.textureNo);
    case TslKind::MESH:
        return "M" + std::to_string(o.mesh.meshNo);
    case TslKind::CHARA:
        return "C" + std::to_string(o.chara.charaNo);
    default:
        return "S";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: MapDump <file> [<user code>]\n");
        return 2;
    }
    std::string code;
    if (argc == 3) {
        const auto cp932 = plat::Utf8ToCp932(argv[2]);
        if (!cp932) {
            std::fprintf(stderr, "MapDump: the user code has no CP932 form\n");
            return 2;
        }
        code = *cp932;
    }
    TslMap map;
    Tsl_Func_ObjectInit(&map);
    const int result = Tsl_Func_Load(&map, argv[1], code.c_str());
    if (result != 0) {
        std::printf("load %d\n", result);
        Tsl_Func_Delete(&map);
        return 1;
    }
    const TslMapHeader& h = map.header;
    std::printf("size %d %d %d\n", h.mapSize[0], h.mapSize[2], h.blockSize);
    std::printf("usercode %s\n", Text(h.userCode, sizeof h.userCode).c_str());
    for (int i = 0; i < h.textureCount; ++i)
        std::printf("texture %d %s\n", i, Text(map.textures[i].fileName, sizeof map.textures[i].fileName).c_str());
    for (int i = 0; i < h.meshCount; ++i)
        std::printf("mesh %d %s\n", i, Text(map.meshes[i].fileName, sizeof map.meshes[i].fileName).c_str());
    for (int i = 0; i < h.charaCount; ++i)
        std::printf("chara %d %s\n", i, Text(map.charas[i].fileName, sizeof map.charas[i].fileName).c_str());
    for (int row = 0; row < h.mapSize[2]; ++row)
        for (int col = 0; col < h.mapSize[0]; ++col) {
            const TslBlock& cell = map.grid[row][col];
            if (cell.count <= 0) continue;
            std::string objects;
            for (int i = 0; i < cell.count; ++i) objects += (i ? " " : "") + Object(cell.objects[i]);
            std::printf("block %d %d %s\n", col, row, objects.c_str());
        }
    Tsl_Func_Delete(&map);
    return 0;
}
