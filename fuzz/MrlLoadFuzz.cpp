// Feeds arbitrary bytes to Mrl_Func_Load as a character file, once with the user code the file's own header holds
// (so that most inputs get past the code check) and once with an empty code. A successful load must keep the
// ownership rule (an array exists exactly when its count is above zero) and survive a deep copy and two deletes.

#include "MrlLib.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& InputPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/mrl-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0) std::abort();
        ::close(fd);
        static std::string kept = pattern;
        std::atexit([] { ::unlink(kept.c_str()); });
        return kept;
    }();
    return path;
}

void Require(bool condition)
{
    if (!condition) __builtin_trap();
}

void CheckOwnership(const MrlChara& c)
{
    Require((c.header.meshCount > 0) == (c.meshes != nullptr));
    Require((c.header.motionCount > 0) == (c.motions != nullptr));
    for (int m = 0; m < c.header.motionCount; ++m) {
        const MrlMotion& motion = c.motions[m];
        Require((motion.frameCount > 0) == (motion.frames != nullptr));
        for (int f = 0; f < motion.frameCount; ++f)
            Require((motion.frames[f].partCount > 0) == (motion.frames[f].parts != nullptr));
    }
}

void LoadOnce(const char* userCode)
{
    MrlChara chara;
    Mrl_Func_ObjectInit(&chara);
    if (Mrl_Func_Load(&chara, InputPath().c_str(), userCode) == MrlLoadResult::OK) {
        CheckOwnership(chara);
        MrlChara copy;
        Mrl_Func_ObjectInit(&copy);
        Require(Mrl_Func_Copy(&copy, &chara));
        CheckOwnership(copy);
        Mrl_Func_Delete(&chara);
        Mrl_Func_Delete(&copy);
    } else {
        Require(chara.meshes == nullptr && chara.motions == nullptr && chara.header.motionCount == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    char ownCode[MrlUserCodeSize + 1] = {};
    if (size >= 8 + MrlUserCodeSize)
        Mrl_Func_Shuffle(ownCode, data + 8, MrlUserCodeSize, MrlCharaKey);
    LoadOnce(ownCode);
    LoadOnce("");
    return 0;
}
