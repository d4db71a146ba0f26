#pragma once
// Character files for tests. The system only reads them, so the tests carry their own writer: describe a
// character (meshes, named motions, frames, parts), write it scrambled into a temporary folder, and read a loaded
// MrlChara back into a description to compare. For hostile files, take the plain bytes, patch them and scramble.

#include "MrlLib.h"
#include "TempFolder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct CharaFrameDesc {
    std::array<char, 18> label{};         // stored as given, zero-padded
    std::vector<MrlPart> parts;
};

struct CharaMotionDesc {
    std::array<char, 82> name{};          // stored as given: bytes behind the terminator are kept
    std::vector<CharaFrameDesc> frames;
};

struct CharaDesc {
    CharaDesc();                          // the header as Mrl_Func_ObjectInit sets it, no meshes, no motions
    MrlCharaHeader header;                // meshCount and motionCount are taken from the vectors
    std::vector<MrlMeshEntry> meshes;
    std::vector<CharaMotionDesc> motions;
};

// Equal when the headers (with counts from the vectors) and every record agree byte for byte.
bool operator==(const CharaDesc& a, const CharaDesc& b);

MrlMeshEntry CharaMesh(const std::string& fileName);
// A part of the given mesh: scale 1, colour offsets, position and rotation 0.
MrlPart CharaPart(int16_t meshIndex);
CharaFrameDesc CharaFrame(const std::string& label, std::vector<MrlPart> parts = {});
CharaMotionDesc CharaMotion(const std::string& name, std::vector<CharaFrameDesc> frames = {});
void SetCharaUserCode(CharaDesc& chara, const std::string& code);   // up to 18 bytes; 18 leaves no terminator

// Two meshes ("body.x", "arm.x"), the user code given and three motions: "walk" (frames "w0" and "w1" with two
// and one parts, distinct values everywhere), "stand" (one frame without parts) and "none" (no frames).
CharaDesc SampleChara(const std::string& userCode = "");

// The file image before scrambling: header, meshes, motions, every motion's frames, then every frame's parts.
// Pointer places in motion and frame records are zero.
std::vector<uint8_t> CharaPlainBytes(const CharaDesc& chara);
// XORs every byte with MrlCharaKey[0] (the same operation both ways).
std::vector<uint8_t> CharaScramble(std::vector<uint8_t> bytes);
// Writes the scrambled file; returns its native path.
std::string WriteChara(const TempFolder& folder, const std::string& relative, const CharaDesc& chara);

// Byte offsets in a plain file image, for patching hostile files.
namespace chara_offset {
constexpr size_t MeshCount = 26, MotionCount = 28;
}
void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);

// What a loaded character holds, as a description.
CharaDesc DescribeChara(const MrlChara& chara);

// A character object initialised with Mrl_Func_ObjectInit and freed with Mrl_Func_Delete when it goes.
struct CharaObject {
    CharaObject() { Mrl_Func_ObjectInit(&c); }
    ~CharaObject() { Mrl_Func_Delete(&c); }
    CharaObject(const CharaObject&) = delete;
    CharaObject& operator=(const CharaObject&) = delete;
    MrlChara c;
};

}  // namespace fixture
