// The header dialog's header <-> controls mapping.

#include "HeaderControls.h"

#include "DialogIds.h"
#include "DialogValues.h"
#include "MemoryControls.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

using namespace DialogValue;

namespace {

// ---- Tables ----

// Initial object flag boxes and the bits a tick stands for. 中央 and 下 share BILLBOARD.
struct FlagBox {
    // The check box that shows and sets these bits.
    int id;
    // The box is ticked only when every one of these bits is set. Ticking it sets all of them.
    uint32_t bits;
};
// On read, initObjFlags becomes the union of the ticked boxes' bits. Ticking 下 therefore also sets
// BILLBOARD.
constexpr FlagBox kFlagBoxes[] = {
    {HeadId::Enable, TslFlag::ENABLE},
    {HeadId::Water, TslFlag::WATER},
    {HeadId::Blocking, TslFlag::BLOCKING},
    {HeadId::Rotation, TslFlag::ROTATION},
    {HeadId::ColorOnly, TslFlag::COLOR_ONLY},
    {HeadId::Reverse, TslFlag::REVERSE},
    {HeadId::MotionSound, TslFlag::MOTION_SOUND},
    {HeadId::ColorEffect, TslFlag::COLOR_EFFECT},
    {HeadId::FilterLinear, TslFlag::FILTER_LINEAR},
    {HeadId::Display, TslFlag::DISPLAY},
    {HeadId::Motion, TslFlag::MOTION},
    {HeadId::Endless, TslFlag::ENDLESS},
    {HeadId::BillboardCentre, TslFlag::BILLBOARD},
    {HeadId::BillboardBottom, TslFlag::BILLBOARD | TslFlag::BILLBOARD_BOTTOM},
};

struct HelpTopic {
    std::initializer_list<int> ids;
    int topic;
};
// HeaderHelpTopic returns the topic of the first entry whose ids hold the control. A control in no
// entry gets 0, and EditingDialogHelp opens nothing for 0.
const HelpTopic kHelpTopics[] = {
    {{HeadId::UserCode}, 60000},
    {{HeadId::TextureCount}, 60001},
    {{HeadId::MeshCount}, 60002},
    {{HeadId::CharaCount}, 60003},
    {{1014, 1015, 1016}, 60004},
    {{1017, 1018, 1019}, 60005},
    {{HeadId::RightHanded}, 60006},
    {{1007, 1009}, 60007},
    {{1010, 1028, 1029}, 60008},
    {{HeadId::BlockSize}, 60009},
    {{HeadId::TimerMs}, 60010},
    {{1022, 1023, 1024}, 60011},
    {{1025, 1026, 1027}, 60012},
    {{1075, 1080, 1082, 1090, 1091}, 60013},
    {{1096, 1097, 1098}, 60014},
    {{1030, 1033}, 60015},
    {{1035, 1101}, 60016},
    {{1092, 1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1121}, 60017},
    {{1036, 1037, 1038, 1039, 1040, 1041, 1042, 1048, 1049, 1051, 1052, 1053,
      1054, 1055, 1056, 1058, 1059, 1060, 1061, 1062, 1089, 1093, 1094, 1095},
     60018},
    {{1043, 1044, 1045, 1046, 1047}, 60019},
    {{HeadId::Confirm}, 60020},
    {{HeadId::Cancel}, 60021},
};

// Captions of the fields whose values are refused.
constexpr const char* kMapSizeCaption = "マップサイズ(X,Z)";
// ReadHeader returns one of these captions to name the field it refused.
constexpr const char* kBlockSizeCaption = "ブロックサイズ";
constexpr const char* kSortBufCaption = "ソートバッファ";

// ---- Values ----

// The number text holds, in ReadWhole's form (text in no other form reads as 0), but without its 32-bit limit: a
// long run of digits stays far out of range instead of reading as 0.
int64_t TypedWhole(std::string_view text, bool isSigned)
{
    // Clamping at 2^40 after each digit keeps the sum from overflowing int64 while leaving it
    // above every limit ReadHeader checks. "99999999999999" reads as 2^40 and is refused, not
    // wrapped into range.
    constexpr int64_t kFar = int64_t(1) << 40;
    bool negative = false;
    const auto digits = WholeDigits(text, isSigned, &negative);
    // A blank or malformed box reads as 0. A blank block size is then refused by its 1..32767
    // range.
    if (!digits) return 0;
    int64_t value = 0;
    for (const char digit : *digits) value = std::min(value * 10 + (digit - '0'), kFar);
    return negative ? -value : value;
}

bool Within(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

// A camera value as shown: cut toward zero to a whole number (NaN 0, beyond 64 bits the nearest end).
int64_t CutToWhole(float value)
{
    if (std::isnan(value)) return 0;
    // Truncation cuts toward zero: -3.7 shows as -3 and 3.7 as 3.
    const double whole = std::trunc(static_cast<double>(value));
    // 9.2e18 lies just inside the int64 range, so clamping at it keeps the conversion below
    // defined.
    if (whole <= -9.2e18) return INT64_MIN;
    if (whole >= 9.2e18) return INT64_MAX;
    return static_cast<int64_t>(whole);
}

// A camera value as typed: a signed whole number, stored as the float nearest to it. Text in no other form, or
// beyond the float range, reads as 0.
float ReadCameraValue(std::string_view text)
{
    bool negative = false;
    const auto digits = WholeDigits(text, true, &negative);
    if (!digits) return 0.0f;
    // The number is rebuilt from the bare digits, so the spaces WholeDigits allowed never reach
    // strtof.
    const std::string number = (negative ? "-" : "") + std::string(*digits);
    // strtof sets errno only on failure, so it is cleared first. A digit run too long for a float
    // then shows as ERANGE and reads as 0.
    errno = 0;
    const float value = std::strtof(number.c_str(), nullptr);
    return errno == ERANGE ? 0.0f : value;
}

std::string Unsigned16(int16_t value)
{
    // The int16 shows as its unsigned 16-bit pattern: -1 shows as "65535", which ReadUint16 turns
    // back into the same bits.
    return FormatInt(static_cast<uint16_t>(value));
}

int16_t PositionInGrid(int16_t position, int16_t size)
{
    // An empty grid or a negative position gives 0.
    if (size <= 0 || position < 0) return 0;
    // Past the last cell is pulled back to it: position 40 in a size of 32 gives 31.
    return position >= size ? static_cast<int16_t>(size - 1) : position;
}

// The dialog's controls against what they showed of the stored header. A box, or a group of boxes, the user left as
// shown keeps the stored value, which its text may not carry exactly (six decimals, a camera value cut to a whole
// number, flag bits without a box); one the user changed is read.
class Typed {
  public:
    // shown_ receives exactly what ShowHeader writes for the stored header (sort count 0). Each
    // later comparison is against that text, not against the stored numbers.
    Typed(const DialogControls& now, const TslMapHeader& stored) : now_(now) { ShowHeader(shown_, stored, 0); }

    const DialogControls& Now() const { return now_; }
    bool Edited(int id) const { return now_.Text(id) != shown_.Text(id); }
    // Whether a check box of the group (ids, or FlagBox entries) is not as shown.
    bool Changed(std::initializer_list<int> boxes) const { return Changed<>(boxes); }
    template <typename Ids> bool Changed(const Ids& boxes) const
    {
        // One differing box is enough; the caller then rebuilds the whole group from the current
        // ticks.
        return std::any_of(std::begin(boxes), std::end(boxes),
                           [&](const auto& box) { return now_.Checked(IdOf(box)) != shown_.Checked(IdOf(box)); });
    }
    // field := read(text) when box id was edited.
    template <typename T, typename Reader> void Read(int id, T& field, Reader read) const
    {
        // A box left as shown leaves field as it was. The reader's result is narrowed by
        // static_cast to the field's type.
        if (Edited(id)) field = static_cast<T>(read(now_.Text(id)));
    }

  private:
    static int IdOf(int id) { return id; }
    // With these two overloads, Changed accepts plain id arrays as well as FlagBox tables.
    template <typename Box> static int IdOf(const Box& box) { return box.id; }

    // A reference: a Typed must not outlive the controls it was built from.
    const DialogControls& now_;
    MemoryControls shown_; // what ShowHeader put into the dialog for the stored header
};

// ---- Showing ----

void ShowNumbers(DialogControls& c, const TslMapHeader& h, int sortCount)
{
    // The three counts are shown but never read back; ReadHeader leaves them as stored.
    c.SetText(HeadId::TextureCount, FormatInt(h.textureCount));
    c.SetText(HeadId::MeshCount, FormatInt(h.meshCount));
    c.SetText(HeadId::CharaCount, FormatInt(h.charaCount));
    // The two map size boxes show elements 0 and 2 (X and Z). Element 1 has no box.
    c.SetText(HeadId::MapSize[0], FormatInt(h.mapSize[0]));
    c.SetText(HeadId::MapSize[1], FormatInt(h.mapSize[2]));
    for (int k = 0; k < 3; ++k) c.SetText(HeadId::DispBlocks[k], FormatInt(h.dispBlocks[k]));
    c.SetText(HeadId::BlockSize, FormatInt(h.blockSize));
    c.SetText(HeadId::TimerMs, FormatInt(h.timerMs));
    for (int k = 0; k < 3; ++k) {
        c.SetText(HeadId::MeshScale[k], FormatReal(h.meshScale[k]));
        c.SetText(HeadId::CharaScale[k], FormatReal(h.charaScale[k]));
        c.SetText(HeadId::MapOffset[k], FormatInt(h.mapOffset[k]));
    }
    c.SetText(HeadId::MapPos[0], FormatInt(h.mapPos[0]));
    c.SetText(HeadId::MapPos[1], FormatInt(h.mapPos[2]));
    // Camera values show cut to whole numbers. A box left untouched keeps the stored float,
    // fraction included.
    c.SetText(HeadId::FocusAngleV, FormatInt(CutToWhole(h.focusAngleV)));
    c.SetText(HeadId::FocusAngleH, FormatInt(CutToWhole(h.focusAngleH)));
    c.SetText(HeadId::FocusDistance, FormatInt(CutToWhole(h.focusDistance)));
    c.SetText(HeadId::WaterLevel, Unsigned16(h.waterLevel));
    c.SetText(HeadId::WaterDelay, Unsigned16(h.waterDelay));
    c.SetText(HeadId::SortBufSize, FormatInt(h.sortBufSize));
    // sortCount is narrowed to 16 bits and then shown unsigned, as Unsigned16 does.
    c.SetText(HeadId::SortCount, Unsigned16(static_cast<int16_t>(sortCount)));
    c.SetText(HeadId::EffectStart, FormatInt(h.effectStart));
    for (int k = 0; k < 4; ++k) c.SetText(HeadId::EffectCoef[k], FormatReal(h.effectCoef[k]));
}

void ShowBackground(DialogControls& c, const TslMapHeader& h)
{
    for (int n = 0; n < 8; ++n) {
        c.SetText(HeadId::BgTexNo[n], FormatInt(h.bgTexNo[n]));
        // Bit n of bgTexEnable ticks box n.
        c.SetChecked(HeadId::BgTexEnable[n], (h.bgTexEnable >> n & 1u) != 0);
    }
    c.SetText(HeadId::BgSizeCoef, FormatInt(h.bgSizeCoef));
    c.SetText(HeadId::BgPosY, FormatInt(h.bgPosY));
    // Only this one bit of bgFlags has a box. A change to it replaces bgFlags with that bit alone.
    c.SetChecked(HeadId::BgFilterLinear, (h.bgFlags & 0x1000u) != 0);
    for (int k = 0; k < 4; ++k) c.SetText(HeadId::BgDiffuse[k], FormatReal(h.bgDiffuse[k]));
}

void ShowFlags(DialogControls& c, const TslMapHeader& h)
{
    for (int k = 0; k < 3; ++k) {
        // Radio k is ticked when cullMode is k. A cullMode of 3 or more ticks none of them.
        c.SetChecked(HeadId::Cull[k], h.cullMode == k);
        c.SetChecked(HeadId::Axis[k], (h.axisFlags >> k & 1u) != 0);
    }
    c.SetChecked(HeadId::RightHanded, h.rightHanded != 0);
    const uint32_t flags = h.initObjFlags;
    for (const FlagBox& box : kFlagBoxes) c.SetChecked(box.id, (flags & box.bits) == box.bits);
    const bool billboard = (flags & TslFlag::BILLBOARD) != 0; // 中央 stands for BILLBOARD without BOTTOM
    // The table loop ticks 中央 whenever BILLBOARD is set. This line unticks it when
    // BILLBOARD_BOTTOM is also set, so only 下 stays ticked.
    c.SetChecked(HeadId::BillboardCentre, billboard && !(flags & TslFlag::BILLBOARD_BOTTOM));
}

// ---- Reading ----

double AsReal(std::string_view text)
{
    // ReadReal is overloaded, so its name alone cannot be deduced as Typed::Read's Reader. This
    // one-overload wrapper can.
    return ReadReal(text);
}

void ReadNumbers(const Typed& t, TslMapHeader& h)
{
    for (int k = 0; k < 3; ++k) {
        // ReadInt16 narrows a 32-bit result. "40000" passes ReadWhole and then wraps to -25536.
        t.Read(HeadId::DispBlocks[k], h.dispBlocks[k], ReadInt16);
        t.Read(HeadId::MeshScale[k], h.meshScale[k], AsReal);
        t.Read(HeadId::CharaScale[k], h.charaScale[k], AsReal);
        t.Read(HeadId::MapOffset[k], h.mapOffset[k], ReadInt16);
    }
    // TimerMs is read as an unsigned 32-bit number.
    t.Read(HeadId::TimerMs, h.timerMs, [](std::string_view text) { return ReadWhole(text, false); });
    t.Read(HeadId::MapPos[0], h.mapPos[0], ReadInt16);
    t.Read(HeadId::MapPos[1], h.mapPos[2], ReadInt16);
    t.Read(HeadId::FocusAngleV, h.focusAngleV, ReadCameraValue);
    t.Read(HeadId::FocusAngleH, h.focusAngleH, ReadCameraValue);
    t.Read(HeadId::FocusDistance, h.focusDistance, ReadCameraValue);
    t.Read(HeadId::WaterLevel, h.waterLevel, ReadUint16);
    t.Read(HeadId::WaterDelay, h.waterDelay, ReadUint16);
    t.Read(HeadId::EffectStart, h.effectStart, ReadUint16);
    for (int k = 0; k < 4; ++k) t.Read(HeadId::EffectCoef[k], h.effectCoef[k], AsReal);
}

void ReadBackground(const Typed& t, TslMapHeader& h)
{
    const DialogControls& c = t.Now();
    if (t.Changed(HeadId::BgTexEnable)) {
        h.bgTexEnable = 0;
        for (int n = 0; n < 8; ++n)
            if (c.Checked(HeadId::BgTexEnable[n])) h.bgTexEnable |= 1u << n;
    }
    for (int n = 0; n < 8; ++n) t.Read(HeadId::BgTexNo[n], h.bgTexNo[n], ReadInt16);
    // bgSizeCoef takes the full signed 32-bit range, not ReadInt16's narrowing.
    t.Read(HeadId::BgSizeCoef, h.bgSizeCoef, [](std::string_view text) { return ReadWhole(text, true); });
    t.Read(HeadId::BgPosY, h.bgPosY, ReadInt16);
    if (t.Changed({HeadId::BgFilterLinear})) h.bgFlags = c.Checked(HeadId::BgFilterLinear) ? 0x1000u : 0u;
    for (int k = 0; k < 4; ++k) t.Read(HeadId::BgDiffuse[k], h.bgDiffuse[k], AsReal);
}

void ReadFlags(const Typed& t, TslMapHeader& h)
{
    const DialogControls& c = t.Now();
    if (t.Changed(HeadId::Cull)) {
        const int* ticked =
            std::find_if(std::begin(HeadId::Cull), std::end(HeadId::Cull), [&](int id) { return c.Checked(id); });
        // With no radio ticked, cullMode keeps its stored value. Otherwise it becomes the index of
        // the first ticked radio.
        if (ticked != std::end(HeadId::Cull)) h.cullMode = static_cast<uint8_t>(ticked - std::begin(HeadId::Cull));
    }
    if (t.Changed(HeadId::Axis)) {
        h.axisFlags = 0;
        for (int k = 0; k < 3; ++k)
            if (c.Checked(HeadId::Axis[k])) h.axisFlags |= static_cast<uint8_t>(1u << k);
    }
    if (t.Changed({HeadId::RightHanded})) h.rightHanded = c.Checked(HeadId::RightHanded) ? 1 : 0;
    // Rebuilding from the boxes drops any stored bits that no box stands for. This happens only
    // once some flag box changed; untouched boxes keep every bit.
    if (t.Changed(kFlagBoxes)) {
        h.initObjFlags = 0;
        for (const FlagBox& box : kFlagBoxes)
            if (c.Checked(box.id)) h.initObjFlags |= box.bits;
    }
}

void ReadUserCode(const Typed& t, TslMapHeader& h)
{
    // StoreFieldText cuts long text between characters and zero-fills the rest of the field.
    if (t.Edited(HeadId::UserCode)) StoreFieldText(h.userCode, t.Now().Text(HeadId::UserCode));
}

} // namespace

// Typed also calls this to learn what the dialog showed, so anything written here defines
// "unchanged" for ReadHeader.
void ShowHeader(DialogControls& controls, const TslMapHeader& header, int sortCount)
{
    controls.SetText(HeadId::UserCode, FieldString(header.userCode));
    ShowNumbers(controls, header, sortCount);
    ShowBackground(controls, header);
    ShowFlags(controls, header);
}

const char* ReadHeader(const DialogControls& controls, TslMapHeader& header)
{
    // These four boxes are always read, edited or not, and are checked before anything is stored.
    const int64_t columns = TypedWhole(controls.Text(HeadId::MapSize[0]), true);
    const int64_t rows = TypedWhole(controls.Text(HeadId::MapSize[1]), true);
    const int64_t blockSize = TypedWhole(controls.Text(HeadId::BlockSize), true);
    const int64_t sortBufSize = TypedWhole(controls.Text(HeadId::SortBufSize), false);
    // The order of checks fixes which caption a user sees when several fields are out of range. On
    // any refusal, header is left untouched.
    if (!Within(blockSize, 1, 32767)) return kBlockSizeCaption;
    if (!Within(columns, 0, 32767) || !Within(rows, 0, 32767)) return kMapSizeCaption;
    if (!Within(sortBufSize, 0, 32767)) return kSortBufCaption;

    // Reading goes into a copy. Typed is built from the unchanged header, and header is
    // overwritten only at the end.
    TslMapHeader h = header;
    const Typed typed(controls, header);
    ReadUserCode(typed, h);
    ReadFlags(typed, h);
    ReadNumbers(typed, h);
    ReadBackground(typed, h);
    h.mapSize[0] = static_cast<int16_t>(columns);
    h.mapSize[2] = static_cast<int16_t>(rows);
    h.blockSize = static_cast<int16_t>(blockSize);
    h.sortBufSize = static_cast<uint16_t>(sortBufSize);

    // Every background texture whose number is not below textureCount is switched off, even if its
    // box was not touched. With 5 textures, bgTexNo 5 clears its bit.
    for (int n = 0; n < 8; ++n)
        if (h.bgTexNo[n] >= h.textureCount) h.bgTexEnable &= ~(1u << n);
    // The map position is pulled into the new size. Shrinking to 10 columns moves position 12 to
    // 9.
    h.mapPos[0] = PositionInGrid(h.mapPos[0], h.mapSize[0]);
    h.mapPos[2] = PositionInGrid(h.mapPos[2], h.mapSize[2]);
    header = h;
    return nullptr;
}

const char* HeaderMapSizeCaption()
{
    return kMapSizeCaption;
}

void HeaderBillboardClicked(DialogControls& controls, int id)
{
    const int other = id == HeadId::BillboardCentre ? HeadId::BillboardBottom : HeadId::BillboardCentre;
    // Ticking one billboard box unticks the other. Unticking one, or any other id, changes
    // nothing.
    if ((id == HeadId::BillboardCentre || id == HeadId::BillboardBottom) && controls.Checked(id))
        controls.SetChecked(other, false);
}

uint32_t HeaderDiffuseColour(const DialogControls& controls)
{
    uint32_t colour = 0;
    for (int k = 0; k < 3; ++k)
        colour |= uint32_t(ColourByte(ReadReal(controls.Text(HeadId::BgDiffuse[k])))) << (8 * k);
    return colour;
}

void ShowHeaderChosenColour(DialogControls& controls, uint32_t colour)
{
    // The chosen bytes are shown as six-decimal offsets. Unless the text matches what was shown,
    // the boxes then read as edited.
    for (int k = 0; k < 3; ++k)
        controls.SetText(HeadId::BgDiffuse[k], FormatReal(ColourOffset(static_cast<uint8_t>(colour >> (8 * k)))));
}

int HeaderHelpTopic(int controlId)
{
    // The first entry listing the control wins.
    for (const HelpTopic& help : kHelpTopics)
        for (int id : help.ids)
            if (id == controlId) return help.topic;
    return 0;
}
