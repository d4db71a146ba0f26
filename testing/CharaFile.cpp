/*
 * Builds character files for tests from a CharaDesc, whose vectors of meshes, motions, frames and
 * parts take the place of an MrlChara's counted arrays, and turns a loaded MrlChara back into a
 * CharaDesc. CharaPlainBytes lays out the header, mesh table, motion records, frame records and
 * parts. CharaScramble then XORs every byte, and WriteChara writes the result. DescribeChara and
 * operator== let a test compare what was loaded with what was written, with counts always taken
 * from the vectors.
 */
#include "CharaFile.h"

#include <cstring>
#include <stdexcept>

namespace fixture {

namespace {

// The field is zero-filled; text exactly N bytes long fills it with no terminator, and longer text
// throws.
template <size_t N> std::array<char, N> Text(const std::string& text)
{
    if (text.size() > N) throw std::invalid_argument("text longer than its field: " + text);
    std::array<char, N> field{};
    std::memcpy(field.data(), text.data(), text.size());
    return field;
}

// Counts come from the vectors, so a header's own meshCount and motionCount never matter when
// writing or comparing.
MrlCharaHeader CountedHeader(const CharaDesc& chara)
{
    MrlCharaHeader header = chara.header;
    header.meshCount = static_cast<uint16_t>(chara.meshes.size());
    header.motionCount = static_cast<uint16_t>(chara.motions.size());
    return header;
}

// Every byte counts, including reserved fields and bytes behind a terminator.
template <class T> bool SameBytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// Copies the first bytes of the record's memory; callers pass sizes from MrlFileSize.
template <class T> void Append(std::vector<uint8_t>& out, const T& record, size_t bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), p, p + bytes);
}

void AppendLe16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

CharaDesc::CharaDesc()
{
    // A description left unchanged carries the header of a freshly initialized MrlChara.
    MrlChara chara;
    Mrl_Func_ObjectInit(&chara);
    header = chara.header;
}

bool operator==(const CharaDesc& a, const CharaDesc& b)
{
    if (!SameBytes(CountedHeader(a), CountedHeader(b)) || a.meshes.size() != b.meshes.size() ||
        a.motions.size() != b.motions.size())
        return false;
    for (size_t i = 0; i < a.meshes.size(); ++i)
        if (!SameBytes(a.meshes[i], b.meshes[i])) return false;
    for (size_t m = 0; m < a.motions.size(); ++m) {
        const CharaMotionDesc& ma = a.motions[m];
        const CharaMotionDesc& mb = b.motions[m];
        // std::array equality compares all 82 name bytes, not only those up to the terminator.
        if (ma.name != mb.name || ma.frames.size() != mb.frames.size()) return false;
        for (size_t f = 0; f < ma.frames.size(); ++f) {
            const CharaFrameDesc& fa = ma.frames[f];
            const CharaFrameDesc& fb = mb.frames[f];
            if (fa.label != fb.label || fa.parts.size() != fb.parts.size()) return false;
            for (size_t p = 0; p < fa.parts.size(); ++p)
                if (!SameBytes(fa.parts[p], fb.parts[p])) return false;
        }
    }
    return true;
}

MrlMeshEntry CharaMesh(const std::string& fileName)
{
    MrlMeshEntry mesh{};
    const auto text = Text<sizeof mesh.fileName>(fileName);
    std::memcpy(mesh.fileName, text.data(), text.size());
    return mesh;
}

MrlPart CharaPart(int16_t meshIndex)
{
    MrlPart part{};
    part.meshIndex = meshIndex;
    // Scale starts at 1; every other field stays zero.
    part.scale[0] = part.scale[1] = part.scale[2] = 1.0;
    return part;
}

CharaFrameDesc CharaFrame(const std::string& label, std::vector<MrlPart> parts)
{
    return CharaFrameDesc{Text<18>(label), std::move(parts)};
}

CharaMotionDesc CharaMotion(const std::string& name, std::vector<CharaFrameDesc> frames)
{
    return CharaMotionDesc{Text<82>(name), std::move(frames)};
}

void SetCharaUserCode(CharaDesc& chara, const std::string& code)
{
    const auto text = Text<sizeof chara.header.userCode>(code);
    std::memcpy(chara.header.userCode, text.data(), text.size());
}

CharaDesc SampleChara(const std::string& userCode)
{
    CharaDesc chara;
    SetCharaUserCode(chara, userCode);
    chara.header.carried32 = 0x01020304;            // carried values survive a round trip
    chara.header.carried128[7] = -2.5;
    chara.meshes = {CharaMesh("body.x"), CharaMesh("arm.x")};
    chara.meshes[1].carried64 = 0xBEEF;

    MrlPart body = CharaPart(0);
    body.ambient[0] = 0.25;
    body.diffuse[3] = -0.5;
    body.position[1] = 10.0;
    body.rotation[2] = 90;
    MrlPart arm = CharaPart(1);
    arm.scale[0] = 2.0;
    arm.position[0] = -3.0;
    arm.rotation[0] = -45;
    MrlPart armRaised = arm;
    armRaised.rotation[0] = 30;
    armRaised.reserved126[1] = 0x7F;

    // Motions with 2, 1 and 0 frames and 3 parts in all cover empty frame and motion lists.
    chara.motions = {
        CharaMotion("walk", {CharaFrame("w0", {body, arm}), CharaFrame("w1", {armRaised})}),
        CharaMotion("stand", {CharaFrame("s0")}),
        CharaMotion("none"),
    };
    chara.motions[1].name[40] = 'x';                // a byte behind the terminator
    return chara;
}

std::vector<uint8_t> CharaPlainBytes(const CharaDesc& chara)
{
    std::vector<uint8_t> out;
    // Layout: header, mesh table, one record per motion, one record per frame of every motion in
    // motion order, then all parts in that same order.
    Append(out, CountedHeader(chara), MrlFileSize::HEADER);
    for (const MrlMeshEntry& mesh : chara.meshes) Append(out, mesh, MrlFileSize::MESH);
    for (const CharaMotionDesc& motion : chara.motions) {
        // Each motion record is 2 + 82 + 4 = 88 bytes, so SampleChara's three take 264.
        AppendLe16(out, static_cast<uint16_t>(motion.frames.size()));
        out.insert(out.end(), motion.name.begin(), motion.name.end());
        out.insert(out.end(), 4, 0);                // pointer place
    }
    for (const CharaMotionDesc& motion : chara.motions) {
        for (const CharaFrameDesc& frame : motion.frames) {
            // Each frame record is 2 + 18 + 4 = 24 bytes; SampleChara has three frames, w0, w1 and
            // s0.
            AppendLe16(out, static_cast<uint16_t>(frame.parts.size()));
            out.insert(out.end(), frame.label.begin(), frame.label.end());
            out.insert(out.end(), 4, 0);            // pointer place
        }
    }
    for (const CharaMotionDesc& motion : chara.motions)
        for (const CharaFrameDesc& frame : motion.frames)
            for (const MrlPart& part : frame.parts) Append(out, part, MrlFileSize::PART);
    return out;
}

std::vector<uint8_t> CharaScramble(std::vector<uint8_t> bytes)
{
    // XOR with a single byte undoes itself: scrambling twice gives the plain bytes back.
    for (uint8_t& b : bytes) b ^= static_cast<uint8_t>(MrlCharaKey[0]);
    return bytes;
}

std::string WriteChara(const TempFolder& folder, const std::string& relative, const CharaDesc& chara)
{
    return folder.Write(relative, CharaScramble(CharaPlainBytes(chara)));
}

// Patches written bytes in place, low byte first; at() throws std::out_of_range when offset + 1 is
// past the end.
void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

CharaDesc DescribeChara(const MrlChara& chara)
{
    CharaDesc out;
    // The header keeps its stored counts, while operator== recounts from the vectors, so a wrong
    // stored count shows only through the vector sizes.
    out.header = chara.header;
    // The mesh array is read only when meshCount is positive.
    if (chara.header.meshCount > 0) out.meshes.assign(chara.meshes, chara.meshes + chara.header.meshCount);
    for (uint16_t m = 0; m < chara.header.motionCount; ++m) {
        const MrlMotion& motion = chara.motions[m];
        CharaMotionDesc& md = out.motions.emplace_back();
        // The whole fixed field is copied, bytes behind the terminator included, so they take part
        // in comparison.
        std::memcpy(md.name.data(), motion.name, md.name.size());
        for (uint16_t f = 0; f < motion.frameCount; ++f) {
            const MrlFrame& frame = motion.frames[f];
            CharaFrameDesc& fd = md.frames.emplace_back();
            std::memcpy(fd.label.data(), frame.label, fd.label.size());
            if (frame.partCount > 0) fd.parts.assign(frame.parts, frame.parts + frame.partCount);
        }
    }
    return out;
}

}  // namespace fixture
