// The block dialog's record <-> controls mapping.

#include "BlockObjectControls.h"

#include "Cp932.h"
#include "DialogIds.h"
#include "DialogValues.h"
#include "TslDx8Edit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

using namespace DialogValue;

namespace {

// ---- Tables ----

// Flag check boxes and the bits a tick stands for. 中央 and 下 share BILLBOARD.
struct FlagBox {
    // Control id of the check box.
    int id;
    // Bits the box stands for. ReadCommon ORs them all into flags when the box is ticked, so a
    // ticked BillboardBottom sets both BILLBOARD and BILLBOARD_BOTTOM.
    uint32_t bits;
};
// ShowCommon ticks each box whose bits meet the record's flags, except the two billboard boxes,
// which it decides on its own. ReadCommon walks the same table to rebuild flags.
constexpr FlagBox kFlagBoxes[] = {
    {BlockId::Enable, TslFlag::ENABLE},
    {BlockId::Display, TslFlag::DISPLAY},
    {BlockId::ColorEffect, TslFlag::COLOR_EFFECT},
    {BlockId::MotionSound, TslFlag::MOTION_SOUND},
    {BlockId::FilterLinear, TslFlag::FILTER_LINEAR},
    {BlockId::Water, TslFlag::WATER},
    {BlockId::Rotation, TslFlag::ROTATION},
    {BlockId::Endless, TslFlag::ENDLESS},
    {BlockId::Motion, TslFlag::MOTION},
    {BlockId::Reverse, TslFlag::REVERSE},
    {BlockId::Blocking, TslFlag::BLOCKING},
    {BlockId::ColorOnly, TslFlag::COLOR_ONLY},
    {BlockId::BillboardCentre, TslFlag::BILLBOARD},
    {BlockId::BillboardBottom, TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM},
    {BlockId::ImageFlip, TslFlag::IMAGE_FLIP},
    {BlockId::ImageMirror, TslFlag::IMAGE_MIRROR},
};

// Kinds as bits, for the controls each kind uses.
constexpr unsigned kQuad = 1u << TslKind::TEXTURE, kMesh = 1u << TslKind::MESH, kChara = 1u << TslKind::CHARA,
                   kMessage = 1u << TslKind::MESSAGE;
// Every kind but MESSAGE.
constexpr unsigned kPlaced = kQuad | kMesh | kChara;

// A group of control ids and the kind bits under which EnableBlockControls enables them. Under any
// other kind, the group is disabled.
struct KindUse {
    std::initializer_list<int> ids;
    unsigned kinds;
};
// EnableBlockControls walks the entries in order. If an id sits in more than one entry, the last
// entry's decision is the one that stands.
const KindUse kKindUses[] = {
    {{BlockId::TextureList}, kQuad},
    {{BlockId::MeshList}, kMesh},
    {{BlockId::CharaList}, kChara},
    {{1035, 1036, 1037, 1012, 1013, 1014}, kPlaced},
    {{1015, 1016, 1017, 1021, 1022, 1023}, kQuad},
    {{1047, 1048, 1049, 1052, 1053, 1054, 1065, 1066, 1067}, kPlaced},
    {{1027, 1028, 1029, 1058}, kMesh | kChara},
    {{1030, 1059, 1060, 1061, BlockId::ColorRef}, kPlaced},
    {{1024, 1006, 1025, 1033, 1004, 1034, 1044, 1032, 1046}, kQuad},
    {{1043, 1040, 1041, 1042}, kQuad},
    {{BlockId::BillboardCentre, BlockId::BillboardBottom}, kQuad},
    {{BlockId::ImageMirror, BlockId::ImageFlip, BlockId::ColorOnly, BlockId::FilterLinear}, kQuad},
    {{BlockId::Blocking, BlockId::Rotation, BlockId::Water, BlockId::ColorEffect, BlockId::Shines, BlockId::Display},
     kPlaced},
    {{BlockId::Reverse, BlockId::Motion, BlockId::Endless, BlockId::MotionSound, BlockId::Slow, BlockId::MotionList},
     kChara},
    {{BlockId::Message}, kMessage},
};

// Corner coordinates of the presets: -h, h, 0 or s (the block size).
enum Coord : int8_t { N = -1, Z = 0, P = 1, S = 2 };
// A preset button and the four corners it writes, each given as x, y, z codes.
struct Preset {
    int id;
    Coord corners[4][3];
};
// WriteCorners turns N into -h, P into h, Z into 0 and S into the block size s, where h = s / 2.
// With s = 100, PresetFront's first corner becomes (-50, 100, 50).
constexpr Preset kPresets[] = {
    {BlockId::PresetFrontLeft, {{N, S, N}, {P, S, P}, {N, Z, N}, {P, Z, P}}},
    {BlockId::PresetFront, {{N, S, P}, {P, S, P}, {N, Z, P}, {P, Z, P}}},
    {BlockId::PresetFrontRight, {{N, S, P}, {P, S, N}, {N, Z, P}, {P, Z, N}}},
    {BlockId::PresetLeft, {{N, S, N}, {N, S, P}, {N, Z, N}, {N, Z, P}}},
    {BlockId::PresetGround, {{N, Z, N}, {P, Z, N}, {N, Z, P}, {P, Z, P}}},
    {BlockId::PresetRight, {{P, S, P}, {P, S, N}, {P, Z, P}, {P, Z, N}}},
    {BlockId::PresetBackLeft, {{P, S, N}, {N, S, P}, {P, Z, N}, {N, Z, P}}},
    {BlockId::PresetBack, {{P, S, N}, {N, S, N}, {P, Z, N}, {N, Z, N}}},
    {BlockId::PresetBackRight, {{P, S, P}, {N, S, N}, {P, Z, P}, {N, Z, N}}},
};
// Corners written when BillboardBottom is ticked: a quad in the z = 0 plane, standing from 0 to s
// on y. With s = 100 it gives (-50,100,0), (50,100,0), (-50,0,0), (50,0,0).
constexpr Coord kStanding[4][3] = {{N, S, Z}, {P, S, Z}, {N, Z, Z}, {P, Z, Z}};

// Control ids that share one help topic.
struct HelpTopic {
    std::initializer_list<int> ids;
    int topic;
};
// BlockHelpTopic returns the topic of the first entry that lists the id. Ids not listed here have
// topic 0.
const HelpTopic kHelpTopics[] = {
    {{BlockId::ObjectList}, 64000},
    {{BlockId::KindList}, 64001},
    {{BlockId::TextureList}, 64002},
    {{BlockId::MeshList}, 64003},
    {{BlockId::CharaList}, 64004},
    {{BlockId::MotionList}, 64005},
    {{BlockId::Number}, 64006},
    {{BlockId::Enable}, 64007},
    {{BlockId::Title}, 64008},
    {{1035, 1036, 1037, 1012, 1013, 1014}, 64009},
    {{1015, 1016, 1017, 1021, 1022, 1023}, 64010},
    {{1043, 1040, 1041, 1042}, 64011},
    {{1047, 1048, 1049}, 64012},
    {{BlockId::ColorOnly, BlockId::ColorRef}, 64013},
    {{1052, 1053, 1054}, 64014},
    {{1065, 1066, 1067}, 64015},
    {{1027, 1028, 1029, 1058}, 64016},
    {{1030, 1059, 1060, 1061}, 64017},
    {{1024, 1006, 1025, 1033, 1004, 1034, 1044, 1032, 1046}, 64018},
    {{BlockId::BillboardCentre, BlockId::BillboardBottom}, 64019},
    {{BlockId::MotionSound}, 64020},
    {{BlockId::ColorEffect}, 64021},
    {{BlockId::Shines}, 64022},
    {{BlockId::Slow}, 64023},
    {{BlockId::ImageFlip}, 64024},
    {{BlockId::ImageMirror}, 64025},
    {{BlockId::FilterLinear}, 64026},
    {{BlockId::Reverse}, 64027},
    {{BlockId::Water}, 64028},
    {{BlockId::Endless}, 64029},
    {{BlockId::Display}, 64030},
    {{BlockId::Message}, 64031},
    {{1056, 1063, 1064, 1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076}, 64032},
    {{BlockId::Register}, 64033},
    {{BlockId::Update}, 64034},
    {{BlockId::Delete}, 64035},
    {{BlockId::MoveUp}, 64036},
    {{BlockId::MoveDown}, 64037},
    {{BlockId::Confirm}, 64038},
    {{BlockId::Cancel}, 64039},
    {{BlockId::Blocking}, 64040},
    {{BlockId::Motion}, 64041},
    {{BlockId::Rotation}, 64042},
    {{BlockId::BlockCoords}, 64043},
};

// Index a of this array belongs to the check box BlockId::ImageAngle[a]. ReadQuad and
// CheckImageAngle both rely on that pairing.
constexpr int kImageAngles[4] = {0, 90, 180, 270};
// Size of the motion-name field that CopyMotionName fills.
constexpr size_t kMotionNameSize = sizeof(TslCharaBody::motionName);

// ---- Helpers ----

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...)
{
    // Two passes: first measure, then write. vsnprintf consumes its va_list, so the second pass
    // needs the copy made below.
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // Measuring pass. A null buffer with size 0 writes nothing and returns the length.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A negative length (an encoding error) gives an empty string.
    std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
    // The size of + 1 leaves room for the terminating zero after the last character.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// N comes from the arrays, so the id and value arrays must have the same length at compile time.
template <size_t N> void ShowInts(DialogControls& c, const int (&ids)[N], const int16_t (&values)[N])
{
    for (size_t i = 0; i < N; ++i) c.SetText(ids[i], FormatInt(values[i]));
}
template <size_t N> void ShowReals(DialogControls& c, const int (&ids)[N], const double (&values)[N])
{
    for (size_t i = 0; i < N; ++i) c.SetText(ids[i], FormatReal(values[i]));
}
// Integers are read plainly; there is no keep-as-stored rule like the one ReadReals has.
template <size_t N> void ReadInts(const DialogControls& c, const int (&ids)[N], int16_t (&values)[N])
{
    for (size_t i = 0; i < N; ++i) values[i] = ReadInt16(c.Text(ids[i]));
}
// With stored (the values of the record replaced), a box still showing its value keeps it.
template <size_t N>
void ReadReals(const DialogControls& c, const int (&ids)[N], double (&values)[N], const double (*stored)[N])
{
    // A null stored means a new record or a kind change, so every box is parsed plainly.
    for (size_t i = 0; i < N; ++i)
        values[i] = ReadReal(c.Text(ids[i]), stored ? &(*stored)[i] : nullptr);
}

// Fills the 4×3 corner boxes from Coord codes for a block of size blockSize.
void WriteCorners(DialogControls& c, const Coord (&corners)[4][3], int16_t blockSize)
{
    // Integer halving: s = 101 gives h = 50, so the N and P corners span 100, not 101.
    const int s = blockSize, h = s / 2;
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) {
            const Coord code = corners[k][a];
            // S writes s itself. The other codes are multiples of h: N gives -h, Z gives 0, P
            // gives h.
            c.SetText(BlockId::Corner[k][a], FormatInt(code == S ? s : code * h));
        }
}

// Quads and messages label the first two corner rows as vertices. Meshes and characters use those
// rows for the BLOCKING centre and size, as ShowPlaced writes them.
void SetLabels(DialogControls& c, bool centreAndSize)
{
    c.SetText(BlockId::Label1, centreAndSize ? "中心" : "頂点１");
    c.SetText(BlockId::Label2, centreAndSize ? "幅" : "頂点２");
}

// current's loaded character charaNo, when charaNo is a record of its character table; else none.
const TslDx8CharaInstance* LoadedChara(const TslDx8MapRecord& current, int charaNo)
{
    return TslDx8Edit::TslDx8_Chara_Loaded(&current, charaNo);
}

int MotionCount(const TslDx8CharaInstance* chara)
{
    // 0 when the character is not loaded or has no motion array.
    return chara && chara->motions ? chara->header.motionCount : 0;
}

// The motion's name in a 16-byte motion field: the name's bytes up to its terminator (16 at most), zeros after.
void CopyMotionName(char (&field)[kMotionNameSize], const MrlMotion& motion)
{
    // Clears the whole field first, so every byte after the copied name is zero.
    std::memset(field, 0, sizeof field);
    // Copies the name up to its terminator, bounded by both the source array and the field size.
    std::memcpy(field, motion.name, std::min(plat::FieldLength(motion.name, sizeof motion.name), sizeof field));
}

// Lists motions by index in their stored order. A null character gives no items.
void FillMotionList(DialogControls& c, const TslDx8CharaInstance* chara)
{
    for (int m = 0; m < MotionCount(chara); ++m) c.AddItem(BlockId::MotionList, MotionListItem(m, chara->motions[m]));
}

// Clears the motion list first, so a character that is not loaded leaves the list empty.
void ShowMotions(DialogControls& c, const TslDx8MapRecord& current, TslCharaBody& body)
{
    c.ClearList(BlockId::MotionList);
    const TslDx8CharaInstance* chara = LoadedChara(current, body.charaNo);
    if (!chara) return;
    FillMotionList(c, chara);
    // Writes into body: a record with no motion name gains the first motion's name while it is
    // shown.
    if (body.motionName[0] == '\0' && MotionCount(chara) > 0) CopyMotionName(body.motionName, chara->motions[0]);
    // Selects the motion whose name matches body.motionName, using the index that
    // TslDx8_Motion_Find returns.
    c.Select(BlockId::MotionList, TslDx8Edit::TslDx8_Motion_Find(chara, body.motionName, sizeof body.motionName));
}

// Title, kind, flag boxes, shine, user bits and user values of any kind of record.
void ShowCommon(DialogControls& c, const TslBlockObject& r)
{
    c.SetText(BlockId::Title, FieldString(r.title));
    c.Select(BlockId::KindList, r.kind);
    for (const FlagBox& box : kFlagBoxes) {
        // Skipped because the generic any-bit test would tick BillboardCentre for both billboard
        // modes.
        if (box.id == BlockId::BillboardCentre || box.id == BlockId::BillboardBottom) continue;
        c.SetChecked(box.id, (r.flags & box.bits) != 0);
    }
    const bool billboard = (r.flags & TslFlag::BILLBOARD) != 0;
    const bool bottom = (r.flags & TslFlag::BILLBOARD_BOTTOM) != 0;
    // Centre means BILLBOARD without BOTTOM, and bottom means both bits. BILLBOARD_BOTTOM alone
    // ticks neither box.
    c.SetChecked(BlockId::BillboardCentre, billboard && !bottom);
    c.SetChecked(BlockId::BillboardBottom, billboard && bottom);
    c.SetText(BlockId::Shines, FormatReal(r.shines));
    // Bit b of userBits drives user box b, for b from 0 to 7.
    for (int b = 0; b < 8; ++b) c.SetChecked(BlockId::UserBit[b], (r.userBits >> b) & 1u);
    for (int v = 0; v < 4; ++v) c.SetText(BlockId::UserValue[v], FormatInt(r.userValues[v]));
}

void ShowQuad(DialogControls& c, const TslTextureBody& q)
{
    c.Select(BlockId::TextureList, q.textureNo);
    SetLabels(c, false);
    for (int k = 0; k < 4; ++k) ShowInts(c, BlockId::Corner[k], q.corners[k]);
    CheckImageAngle(c, q.imageAngle);
    ShowInts(c, BlockId::Offset, q.offset);
    ShowInts(c, BlockId::Angle, q.angle);
    ShowReals(c, BlockId::Scale, q.scale);
    // ReadQuad reads no ambient, so for a quad these boxes only show 0.
    for (int id : BlockId::Ambient) c.SetText(id, FormatReal(0.0));
    ShowReals(c, BlockId::Diffuse, q.diffuse);
}

// A mesh's or a character's BLOCKING box, position, angle, scale and colours, which both bodies name alike.
template <typename Body> void ShowPlaced(DialogControls& c, const Body& b)
{
    // Corner rows 0 and 1 double as the BLOCKING centre and size; this is why ShowMesh and
    // ShowChara call SetLabels(c, true).
    ShowInts(c, BlockId::Corner[0], b.blockingCentre);
    ShowInts(c, BlockId::Corner[1], b.blockingSize);
    ShowInts(c, BlockId::Offset, b.position);
    ShowInts(c, BlockId::Angle, b.angle);
    ShowReals(c, BlockId::Scale, b.scale);
    ShowReals(c, BlockId::Ambient, b.ambient);
    ShowReals(c, BlockId::Diffuse, b.diffuse);
}

// The inverse of ShowPlaced. Reals whose box still shows was's value keep that value exactly.
template <typename Body> void ReadPlaced(const DialogControls& c, Body& b, const Body* was)
{
    ReadInts(c, BlockId::Corner[0], b.blockingCentre);
    ReadInts(c, BlockId::Corner[1], b.blockingSize);
    ReadInts(c, BlockId::Offset, b.position);
    ReadInts(c, BlockId::Angle, b.angle);
    ReadReals(c, BlockId::Scale, b.scale, was ? &was->scale : nullptr);
    ReadReals(c, BlockId::Ambient, b.ambient, was ? &was->ambient : nullptr);
    ReadReals(c, BlockId::Diffuse, b.diffuse, was ? &was->diffuse : nullptr);
}

void ShowMesh(DialogControls& c, const TslMeshBody& m)
{
    c.Select(BlockId::MeshList, m.meshNo);
    SetLabels(c, true);
    ShowPlaced(c, m);
}

// ch is not const: ShowMotions may fill in its motion name.
void ShowChara(DialogControls& c, const TslDx8MapRecord& current, TslCharaBody& ch)
{
    c.Select(BlockId::CharaList, ch.charaNo);
    SetLabels(c, true);
    ShowPlaced(c, ch);
    ShowMotions(c, current, ch);
    c.SetText(BlockId::Slow, FormatInt(ch.slow));
}

// flags and userBits are only ORed into. This depends on AssembleBlockObject zeroing r before the
// call.
void ReadCommon(const DialogControls& c, TslBlockObject& r, const TslBlockObject* was)
{
    StoreFieldText(r.title, c.Text(BlockId::Title), was ? &was->title : nullptr);
    // The kind is the item's position in the list. FillKindList adds kinds 0 to 3 in order, so
    // position equals kind.
    r.kind = static_cast<int16_t>(c.Selection(BlockId::KindList));
    for (const FlagBox& box : kFlagBoxes)
        if (c.Checked(box.id)) r.flags |= box.bits;
    r.shines = ReadReal(c.Text(BlockId::Shines), was ? &was->shines : nullptr);
    for (int b = 0; b < 8; ++b)
        if (c.Checked(BlockId::UserBit[b])) r.userBits |= 1u << b;
    for (int v = 0; v < 4; ++v) r.userValues[v] = ReadUint8(c.Text(BlockId::UserValue[v]));
}

void ReadQuad(const DialogControls& c, uint32_t flags, TslTextureBody& q, const TslTextureBody* was)
{
    // With COLOR_ONLY set, textureNo becomes -2 whatever the texture list shows.
    q.textureNo = (flags & TslFlag::COLOR_ONLY) ? -2 : static_cast<int16_t>(c.Selection(BlockId::TextureList));
    for (int k = 0; k < 4; ++k) ReadInts(c, BlockId::Corner[k], q.corners[k]);
    // If no box from 90 to 270 is ticked, including when only the 0 box is ticked, the angle stays
    // 0. Box 0 itself is never read.
    q.imageAngle = 0;
    for (int a = 3; a >= 1; --a) // the first ticked of 90, 180, 270 wins
        if (c.Checked(BlockId::ImageAngle[a])) q.imageAngle = static_cast<int16_t>(kImageAngles[a]);
    ReadInts(c, BlockId::Offset, q.offset);
    ReadInts(c, BlockId::Angle, q.angle);
    ReadReals(c, BlockId::Scale, q.scale, was ? &was->scale : nullptr);
    ReadReals(c, BlockId::Diffuse, q.diffuse, was ? &was->diffuse : nullptr);
}

void ReadMesh(const DialogControls& c, TslMeshBody& m, const TslMeshBody* was)
{
    m.meshNo = static_cast<int16_t>(c.Selection(BlockId::MeshList));
    ReadPlaced(c, m, was);
}

// Reads charaNo first, because the motion lookup below uses it.
void ReadChara(const DialogControls& c, const TslDx8MapRecord& current, TslCharaBody& ch, const TslCharaBody* was)
{
    ch.charaNo = static_cast<int16_t>(c.Selection(BlockId::CharaList));
    ReadPlaced(c, ch, was);
    const TslDx8CharaInstance* chara = LoadedChara(current, ch.charaNo);
    const int motion = c.Selection(BlockId::MotionList);
    // The motion name changes only when the selection is a valid motion of a loaded character.
    // Otherwise it stays as AssembleBlockObject zeroed it.
    if (motion >= 0 && motion < MotionCount(chara)) CopyMotionName(ch.motionName, chara->motions[motion]);
    ch.slow = ReadUint16(c.Text(BlockId::Slow));
}

// A null table or a count of zero or less leaves the list empty.
template <typename Entry> void FillTable(DialogControls& c, int listId, const Entry* records, int16_t count)
{
    c.ClearList(listId);
    for (int i = 0; i < count && records; ++i) c.AddItem(listId, TableListItem(i, records[i]));
}

// Scale and, with blocking, BLOCKING boxes from a table record's defaults.
template <typename Entry> void ShowDefaults(DialogControls& c, const Entry& e, bool blocking)
{
    ShowReals(c, BlockId::Scale, e.defaultScale);
    if (!blocking) return;
    // Texture entries have no blocking fields. The requires check keeps this code compiling for
    // them, while the blocking argument decides at run time.
    if constexpr (requires { e.defaultBlockingCentre; }) {
        ShowInts(c, BlockId::Corner[0], e.defaultBlockingCentre);
        ShowInts(c, BlockId::Corner[1], e.defaultBlockingSize);
    }
}

// True only when records exist and s is a valid index below count.
bool IsRecord(int s, int16_t count, const void* records)
{
    return records && s >= 0 && s < count;
}

} // namespace

// ---- List texts ----

std::string ObjectListItem(int index, const TslBlockObject& object, const KindLabels& labels)
{
    // Kinds outside 0 to 3 show as a number padded to 10 wide. Kind 7 at index 12 reads "    12｜7
    // ｜" followed by the title.
    const std::string label =
        object.kind >= 0 && object.kind < 4 ? FieldString(labels[object.kind]) : Format("%-10d", object.kind);
    return Format("%6d｜%s｜%s", index, label.c_str(), FieldString(object.title).c_str());
}

std::string KindListItem(int kind, const KindLabels& labels)
{
    // An unknown kind gets an empty label after the separator.
    return Format("%3d｜%s", kind, kind >= 0 && kind < 4 ? FieldString(labels[kind]).c_str() : "");
}

std::string TableListItem(int number, const TslTextureEntry& r)
{
    // Texture, mesh and character entries use the same text: a 3-wide number, the file name and
    // the comment in brackets.
    return Format("%3d｜%s (%s)", number, FieldString(r.fileName).c_str(), FieldString(r.comment).c_str());
}
std::string TableListItem(int number, const TslMeshEntry& r)
{
    return Format("%3d｜%s (%s)", number, FieldString(r.fileName).c_str(), FieldString(r.comment).c_str());
}
std::string TableListItem(int number, const TslCharaEntry& r)
{
    return Format("%3d｜%s (%s)", number, FieldString(r.fileName).c_str(), FieldString(r.comment).c_str());
}

std::string MotionListItem(int index, const MrlMotion& motion)
{
    return Format("%3d｜%s", index, FieldString(motion.name).c_str());
}

std::string BlockCoordsText(const TslMapHeader& header)
{
    // Shows mapPos[2] first and mapPos[0] second.
    return Format("%5d, %5d", header.mapPos[2], header.mapPos[0]);
}

// ---- Lists ----

void FillBlockObjectList(DialogControls& c, const TslMap& work, const KindLabels& labels, int index)
{
    // The list stays empty when there is no cursor block or it holds no objects; in that case
    // nothing is selected.
    c.ClearList(BlockId::ObjectList);
    const TslBlock* block = TslDx8Edit::TslDx8_CursorBlock_Get(&work);
    if (!block || block->count <= 0) return;
    for (int i = 0; i < block->count; ++i) c.AddItem(BlockId::ObjectList, ObjectListItem(i, block->objects[i], labels));
    c.Select(BlockId::ObjectList, index);
}

// Item position equals kind, which ReadCommon relies on when it reads the selection.
void FillKindList(DialogControls& c, const KindLabels& labels)
{
    c.ClearList(BlockId::KindList);
    for (int kind = 0; kind < 4; ++kind) c.AddItem(BlockId::KindList, KindListItem(kind, labels));
}

// Fills all three table lists from the working copy, so edits not yet confirmed are listed too.
void FillTableLists(DialogControls& c, const TslMap& work)
{
    FillTable(c, BlockId::TextureList, work.textures, work.header.textureCount);
    FillTable(c, BlockId::MeshList, work.meshes, work.header.meshCount);
    FillTable(c, BlockId::CharaList, work.charas, work.header.charaCount);
}

void EnableListButtons(DialogControls& c, const TslMap& work)
{
    const TslBlock* block = TslDx8Edit::TslDx8_CursorBlock_Get(&work);
    const int n = block ? std::max<int>(block->count, 0) : 0;
    const int s = c.Selection(BlockId::ObjectList);
    // Moving up needs a selection past the first item.
    c.Enable(BlockId::MoveUp, s != 0 && s != -1);
    // Moving down needs a selection before the last item, where n counts the cursor block's
    // objects.
    c.Enable(BlockId::MoveDown, s < n - 1);
    c.Enable(BlockId::Delete, n != 0);
}

// ---- Records ----

void ShowBlockObject(DialogControls& c, const TslDx8MapRecord& current, TslBlockObject& record)
{
    // The record is not const because ShowChara may write a motion name into it.
    ShowCommon(c, record);
    switch (record.kind) {
    case TslKind::TEXTURE:
        ShowQuad(c, record.texture);
        break;
    case TslKind::MESH:
        ShowMesh(c, record.mesh);
        break;
    case TslKind::CHARA:
        ShowChara(c, current, record.chara);
        break;
    case TslKind::MESSAGE:
        SetLabels(c, false);
        c.SetText(BlockId::Message, FieldString(record.message.message));
        break;
    // An unknown kind shows only the common fields.
    default:
        break;
    }
}

TslBlockObject AssembleBlockObject(const DialogControls& c, const TslDx8MapRecord& current,
                                   const TslBlockObject* replaced)
{
    // Zeroed first so that the OR-only reads in ReadCommon start from no bits, and so that body
    // bytes the kind does not use stay zero.
    TslBlockObject r;
    std::memset(&r, 0, sizeof r);
    ReadCommon(c, r, replaced);
    // After a kind change, was is null, so every real and text field is parsed plainly.
    const TslBlockObject* was = replaced && replaced->kind == r.kind ? replaced : nullptr; // its body is of r's kind
    switch (r.kind) {
    case TslKind::TEXTURE:
        ReadQuad(c, r.flags, r.texture, was ? &was->texture : nullptr);
        break;
    case TslKind::MESH:
        ReadMesh(c, r.mesh, was ? &was->mesh : nullptr);
        break;
    case TslKind::CHARA:
        ReadChara(c, current, r.chara, was ? &was->chara : nullptr);
        break;
    case TslKind::MESSAGE:
        StoreFieldText(r.message.message, c.Text(BlockId::Message), was ? &was->message.message : nullptr);
        break;
    default:
        break;
    }
    return r;
}

// True for every kind but a character. For a character, true only when TslDx8_Motion_Find gives an
// index of 0 or more for its motion name in its loaded character.
bool BlockMotionExists(const TslDx8MapRecord& current, const TslBlockObject& record)
{
    if (record.kind != TslKind::CHARA) return true;
    const TslDx8CharaInstance* chara = LoadedChara(current, record.chara.charaNo);
    return TslDx8Edit::TslDx8_Motion_Find(chara, record.chara.motionName, sizeof record.chara.motionName) >= 0;
}

// Reads the defaults from current, the loaded map, not from the working copy. The selected list
// position is used as the table index.
void ShowTableDefaults(DialogControls& c, const TslDx8MapRecord& current, int listId)
{
    const int s = c.Selection(listId);
    const TslMapHeader& h = current.header;
    if (listId == BlockId::TextureList) {
        if (IsRecord(s, h.textureCount, current.textures)) ShowDefaults(c, current.textures[s], false);
    } else if (listId == BlockId::MeshList) {
        if (IsRecord(s, h.meshCount, current.meshes)) ShowDefaults(c, current.meshes[s], true);
    } else if (listId == BlockId::CharaList) {
        // Cleared before the selection is checked, so an invalid selection leaves the motion list
        // empty.
        c.ClearList(BlockId::MotionList);
        if (!IsRecord(s, h.charaCount, current.charas)) return;
        ShowDefaults(c, current.charas[s], true);
        const TslDx8CharaInstance* chara = LoadedChara(current, s);
        FillMotionList(c, chara);
        // A character's defaults select its first motion when it has any.
        if (MotionCount(chara) > 0) c.Select(BlockId::MotionList, 0);
    }
}

// ---- Controls by kind and button helpers ----

void EnableBlockControls(DialogControls& c, int kind)
{
    // A kind outside 0 to 3 gives no bit, so every control listed in kKindUses is disabled.
    const unsigned bit = kind >= 0 && kind < 4 ? 1u << kind : 0u;
    for (const KindUse& use : kKindUses)
        for (int id : use.ids) c.Enable(id, (use.kinds & bit) != 0);
}

void CheckImageAngle(DialogControls& c, int angle)
{
    const int* match = std::find(std::begin(kImageAngles), std::end(kImageAngles), angle);
    // An angle other than 0, 90, 180 or 270 leaves all four boxes as they were.
    if (match == std::end(kImageAngles)) return;
    // Ticks only the matching box and unticks the other three.
    for (int a = 0; a < 4; ++a) c.SetChecked(BlockId::ImageAngle[a], &kImageAngles[a] == match);
}

// False when buttonId is not a preset button; in that case nothing is written.
bool WriteCornerPreset(DialogControls& c, int buttonId, int16_t blockSize)
{
    for (const Preset& preset : kPresets) {
        if (preset.id != buttonId) continue;
        WriteCorners(c, preset.corners, blockSize);
        return true;
    }
    return false;
}

void BillboardClicked(DialogControls& c, int id, int16_t blockSize)
{
    // Unticking does nothing. Ticking one billboard mode unticks the other and rewrites all four
    // corners.
    if (!c.Checked(id)) return;
    if (id == BlockId::BillboardCentre) {
        c.SetChecked(BlockId::BillboardBottom, false);
        WriteCornerPreset(c, BlockId::PresetGround, blockSize);
    } else if (id == BlockId::BillboardBottom) {
        c.SetChecked(BlockId::BillboardCentre, false);
        WriteCorners(c, kStanding, blockSize);
    }
}

void ColorOnlyClicked(DialogControls& c, int16_t textureCount)
{
    // With no textures to pick, the COLOR_ONLY box is forced ticked. Otherwise the first texture
    // is selected.
    if (textureCount <= 0)
        c.SetChecked(BlockId::ColorOnly, true);
    else
        c.Select(BlockId::TextureList, 0);
}

// Maps each diffuse box from the range -0.5..0.5 to one byte, placing box k in bits 8k to 8k+7. A
// box showing -0.5 gives 0, 0 gives 127.5, which rounds to 128, and 0.5 gives 255.
uint32_t DiffuseColour(const DialogControls& c)
{
    uint32_t colour = 0;
    for (int k = 0; k < 3; ++k) {
        const double value = (ReadReal(c.Text(BlockId::Diffuse[k])) + 0.5) * 255.0;
        // NaN becomes 0, and values outside the range are clamped to 0 or 255.
        const double byte = std::isnan(value) ? 0.0 : std::clamp(std::round(value), 0.0, 255.0);
        colour |= static_cast<uint32_t>(byte) << (8 * k);
    }
    return colour;
}

// The inverse of DiffuseColour: byte 128 shows as 128/255 - 0.5, about 0.00196, which
// DiffuseColour turns back into 128.
void ShowChosenColour(DialogControls& c, uint32_t colour)
{
    for (int k = 0; k < 3; ++k) {
        const unsigned byte = (colour >> (8 * k)) & 0xFFu;
        c.SetText(BlockId::Diffuse[k], FormatReal(byte / 255.0 - 0.5));
    }
}

// Returns the topic of the first kHelpTopics entry that lists the id, or 0 when none does.
int BlockHelpTopic(int controlId)
{
    for (const HelpTopic& help : kHelpTopics)
        for (int id : help.ids)
            if (id == controlId) return help.topic;
    return 0;
}
