// The block dialog's records and controls without windows: list texts, a record shown and assembled back for each
// kind, number bounds, text limits, flags, presets, BILLBOARD, COLOR_ONLY, colour, motions and help topics.

#include "BlockObjectControls.h"

#include "DialogIds.h"
#include "FakeControls.h"
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using fixture::MapBuilder;
using fixture::OwnedMap;
using Strings = std::vector<std::string>;

namespace {

// Each label is padded to ten characters, and a kind's number is its index here: KindListItem(2)
// gives "CHARA", and the kind list's selection equals the kind number. The expected list texts
// below repeat this padding, so changing a label changes them too.
const KindLabels kLabels = {"TEXTURE   ", "MESH      ", "CHARA     ", "MESSAGE   "};

// A current map (g_Map) built from map, with loaded characters holding the given motion names (one list per
// character table record; no lists: no characters loaded).
class CurrentMap {
  public:
    // One character instance is built for each entry of motionNames, and each instance points into
    // its own vector in motions_. The document then points at charas_. Pointers are taken only
    // after every push for that character is done, so the motion storage they point to does not
    // move again.
    explicit CurrentMap(const OwnedMap& map, const std::vector<Strings>& motionNames = {})
    {
        // The document starts from all-zero bytes, so any field that the init and the copy leave
        // alone is zero rather than stack garbage.
        std::memset(&doc_, 0, sizeof doc_);
        Tsl_Func_ObjectInit(&doc_);
        Tsl_Func_Copy(&doc_, map.get());
        // Both outer vectors get their final size before any inner address is taken. Growing them
        // later would move the arrays that the stored pointers refer to.
        motions_.resize(motionNames.size());
        charas_.resize(motionNames.size());
        for (size_t c = 0; c < motionNames.size(); ++c) {
            for (const std::string& name : motionNames[c]) {
                MrlMotion motion{};
                // The name's bytes are copied with any embedded NUL, so "idle\0junk" keeps its
                // bytes after the terminator. A name as long as the field fills it without a
                // terminator, and shorter names are padded with the zeros of the value-initialised
                // motion.
                std::memcpy(motion.name, name.data(), std::min(name.size(), sizeof motion.name));
                motions_[c].push_back(motion);
            }
            charas_[c].header.motionCount = static_cast<uint16_t>(motions_[c].size());
            // A character with an empty list gets a null motion pointer and a motion count of 0.
            charas_[c].motions = motions_[c].empty() ? nullptr : motions_[c].data();
        }
        // With no lists there are no instances: a null pointer and a slot count of 0 stand for "no
        // characters loaded".
        doc_.charaInstances = charas_.empty() ? nullptr : charas_.data();
        doc_.charaSlotCount = static_cast<int32_t>(charas_.size());
    }
    ~CurrentMap()
    {
        // The pointer is cleared first so that Tsl_Func_Delete is not handed the instance array,
        // which charas_ owns and frees itself.
        doc_.charaInstances = nullptr;
        Tsl_Func_Delete(&doc_);
    }
    const TslDx8MapRecord& doc() const { return doc_; }

  private:
    TslDx8MapRecord doc_;
    // These own the motions and instances that doc_ points to. They live exactly as long as the
    // CurrentMap, so doc() is valid only while the object exists.
    std::vector<std::vector<MrlMotion>> motions_;
    std::vector<TslDx8CharaInstance> charas_;
};

// Two textures, one mesh and two characters; character 1 has the motions "idle" and "walk".
OwnedMap TablesMap()
{
    MapBuilder b;
    // Texture 0's second argument, 2.0, comes back as Scale[0] in the defaults test. The mesh's
    // two triples come back there as the BLOCKING centre y of 50 and size y of 100.
    b.Size(2, 2).Texture("floor.bmp", 2.0).Texture("wall.bmp", 0.5);
    b.Mesh("tree.x", {0, 50, 0}, {30, 100, 30});
    b.Chara("a.mrl").Chara("b.mrl");
    return b.Build();
}
// Character 0 is loaded with no motions and character 1 with "idle" and "walk". FullRecord's
// character (number 1, motion "walk") is therefore found, and showing it leaves the record
// unchanged.
const std::vector<Strings> kMotions = {{}, {"idle", "walk"}};

// Controls with the lists filled as the dialog fills them when it opens.
FakeControls OpenedControls(const TslMap& work)
{
    FakeControls c;
    // The kind list is filled before the table lists, in the same order as the dialog when it
    // opens.
    FillKindList(c, kLabels);
    FillTableLists(c, work);
    return c;
}

TslBlockObject Zeroed()
{
    TslBlockObject o;
    // Padding bytes are zeroed as well, because ExpectSameBytes compares every byte of the record,
    // not only its fields.
    std::memset(&o, 0, sizeof o);
    return o;
}

// Comparing bytes catches stray padding, union bytes and animation state that a field-by-field
// comparison would miss. Only the first differing offset is reported, and then the loop stops.
void ExpectSameBytes(const TslBlockObject& actual, const TslBlockObject& expected)
{
    const auto* a = reinterpret_cast<const uint8_t*>(&actual);
    const auto* e = reinterpret_cast<const uint8_t*>(&expected);
    for (size_t i = 0; i < sizeof(TslBlockObject); ++i)
        if (a[i] != e[i]) {
            ADD_FAILURE() << "first different byte at offset " << i << ": " << int(a[i]) << " instead of " << int(e[i]);
            return;
        }
}

// Fields every kind shares, with values that survive a round trip through the texts.
void SetCommon(TslBlockObject& o, int16_t kind)
{
    o.kind = kind;
    // The title fits in the title field with its terminator, so it survives showing and assembling
    // whole.
    std::strcpy(o.title, "壁の上");
    o.flags = TslFlag::ENABLE | TslFlag::DISPLAY | TslFlag::WATER | TslFlag::REVERSE | TslFlag::IMAGE_MIRROR |
              TslFlag::BILLBOARD;
    // Only the low eight bits of userBits survive assembly (see Storable). 0xA5 sets bits both low
    // and high within that byte.
    o.userBits = 0xA5;
    // 0 and 255 are the ends of a one-byte user value, and 128 lies between them.
    o.userValues[0] = 1, o.userValues[1] = 0, o.userValues[2] = 128, o.userValues[3] = 255;
    // Shines is read back through a float (see the 0.1 case further down). -0.75 is exact in a
    // float, so it compares equal after the round trip.
    o.shines = -0.75;
}

// What an assembled record can hold of o: the animation state, flag bits 0x10 and 16-30 and every byte the
// record's layout does not use are zero.
TslBlockObject Storable(const TslBlockObject& o)
{
    TslBlockObject r = Zeroed();
    r.kind = o.kind;
    std::memcpy(r.title, o.title, sizeof r.title);
    // Bit 31 (ENABLE) and bits 0 to 15 other than 0x10 are kept. For example, 0x80030010 becomes
    // 0x80000000.
    r.flags = o.flags & ~(0x10u | 0x7FFF0000u);
    r.userBits = o.userBits & 0xFF;
    // Four bytes are copied, one per user value. This matches 300 being stored as 44 further down.
    std::memcpy(r.userValues, o.userValues, 4);
    r.shines = o.shines;
    // Only the fields each kind's controls carry are copied; everything else stays zero. A
    // character's frame is one such field, and a quad's ambient another. A kind with no case keeps
    // only the common fields.
    switch (o.kind) {
    case TslKind::TEXTURE: {
        const TslTextureBody& q = o.texture;
        r.texture.textureNo = q.textureNo;
        std::memcpy(r.texture.corners, q.corners, sizeof q.corners);
        r.texture.imageAngle = q.imageAngle;
        std::memcpy(r.texture.offset, q.offset, sizeof q.offset);
        std::memcpy(r.texture.angle, q.angle, sizeof q.angle);
        std::memcpy(r.texture.scale, q.scale, sizeof q.scale);
        std::memcpy(r.texture.diffuse, q.diffuse, sizeof q.diffuse);
        break;
    }
    case TslKind::MESH: {
        const TslMeshBody& m = o.mesh;
        r.mesh.meshNo = m.meshNo;
        std::memcpy(r.mesh.position, m.position, sizeof m.position);
        std::memcpy(r.mesh.angle, m.angle, sizeof m.angle);
        std::memcpy(r.mesh.scale, m.scale, sizeof m.scale);
        std::memcpy(r.mesh.ambient, m.ambient, sizeof m.ambient);
        std::memcpy(r.mesh.diffuse, m.diffuse, sizeof m.diffuse);
        std::memcpy(r.mesh.blockingCentre, m.blockingCentre, sizeof m.blockingCentre);
        std::memcpy(r.mesh.blockingSize, m.blockingSize, sizeof m.blockingSize);
        break;
    }
    case TslKind::CHARA: {
        const TslCharaBody& ch = o.chara;
        r.chara.charaNo = ch.charaNo;
        std::memcpy(r.chara.position, ch.position, sizeof ch.position);
        std::memcpy(r.chara.scale, ch.scale, sizeof ch.scale);
        std::memcpy(r.chara.angle, ch.angle, sizeof ch.angle);
        std::memcpy(r.chara.ambient, ch.ambient, sizeof ch.ambient);
        std::memcpy(r.chara.diffuse, ch.diffuse, sizeof ch.diffuse);
        std::memcpy(r.chara.motionName, ch.motionName, sizeof ch.motionName);
        r.chara.slow = ch.slow;
        std::memcpy(r.chara.blockingCentre, ch.blockingCentre, sizeof ch.blockingCentre);
        std::memcpy(r.chara.blockingSize, ch.blockingSize, sizeof ch.blockingSize);
        break;
    }
    case TslKind::MESSAGE:
        std::memcpy(r.message.message, o.message.message, sizeof o.message.message);
        break;
    }
    return r;
}

// A record of kind with a distinct value in every field, animation state and unused bytes included.
TslBlockObject FullRecord(int16_t kind)
{
    TslBlockObject o;
    // Filling with 0x5A means that any byte assembly failed to clear would differ from the zeros
    // that Storable expects.
    std::memset(&o, 0x5A, sizeof o); // unused bytes and animation state: not zero
    // The title is zeroed before SetCommon copies into it, so the bytes past its terminator are
    // zero rather than 0x5A. Storable copies the whole title array, and assembly writes zeros
    // there.
    std::memset(o.title, 0, sizeof o.title);
    SetCommon(o, kind);
    // These are exactly the bits Storable drops, so the round trip proves that assembly clears
    // them.
    o.flags |= 0x10u | 0x00030000u;
    switch (kind) {
    case TslKind::TEXTURE: {
        TslTextureBody& q = o.texture;
        q.textureNo = 1;
        // -32768 and 32767 are the int16_t extremes. The first corner row is shown as "-32768" in
        // the next test.
        const int16_t corners[4][3] = {{-50, 100, -32768}, {50, 100, 32767}, {-1, 0, 2}, {3, -4, 5}};
        std::memcpy(q.corners, corners, sizeof corners);
        // 270 is one of the four radio angles, so it survives the round trip. An angle such as 45
        // would not.
        q.imageAngle = 270;
        q.offset[0] = 7, q.offset[1] = -8, q.offset[2] = 9;
        q.angle[0] = 10, q.angle[1] = 350, q.angle[2] = -11;
        q.scale[0] = 1.5, q.scale[1] = 2.0, q.scale[2] = -0.125;
        q.diffuse[0] = 0.25, q.diffuse[1] = -0.5, q.diffuse[2] = 0.0, q.diffuse[3] = 0.75;
        break;
    }
    case TslKind::MESH: {
        TslMeshBody& m = o.mesh;
        // Mesh 0 is the only mesh TablesMap has.
        m.meshNo = 0;
        m.position[0] = 12, m.position[1] = -13, m.position[2] = 14;
        m.angle[0] = 0, m.angle[1] = 90, m.angle[2] = 180;
        m.scale[0] = 100.0, m.scale[1] = 50.5, m.scale[2] = 0.25;
        m.ambient[0] = 0.5, m.ambient[1] = -0.25, m.ambient[2] = 1.0, m.ambient[3] = 0.0;
        m.diffuse[0] = -1.0, m.diffuse[1] = 0.125, m.diffuse[2] = 0.375, m.diffuse[3] = 0.5;
        m.blockingCentre[0] = 1, m.blockingCentre[1] = 2, m.blockingCentre[2] = 3;
        m.blockingSize[0] = 40, m.blockingSize[1] = 50, m.blockingSize[2] = 60;
        break;
    }
    case TslKind::CHARA: {
        TslCharaBody& ch = o.chara;
        // Character 1 has "idle" and "walk" loaded in kMotions, so "walk" is found. This is why
        // showing leaves this record as it was.
        ch.charaNo = 1;
        ch.position[0] = -20, ch.position[1] = 21, ch.position[2] = -22;
        ch.scale[0] = 1.0, ch.scale[1] = 1.25, ch.scale[2] = 3.0;
        ch.angle[0] = 5, ch.angle[1] = 6, ch.angle[2] = 7;
        ch.ambient[0] = 0.0, ch.ambient[1] = 0.5, ch.ambient[2] = -0.5, ch.ambient[3] = 0.25;
        ch.diffuse[0] = 0.125, ch.diffuse[1] = 0.25, ch.diffuse[2] = 0.5, ch.diffuse[3] = 1.0;
        // The field is zeroed first so the bytes behind "walk" are zero, because Storable copies
        // the whole field.
        std::memset(ch.motionName, 0, sizeof ch.motionName);
        std::strcpy(ch.motionName, "walk");
        // 65535 is the largest slow value that is kept; 65536 is stored as 0 further down.
        ch.slow = 65535;
        ch.blockingCentre[0] = 0, ch.blockingCentre[1] = 80, ch.blockingCentre[2] = 0;
        ch.blockingSize[0] = 60, ch.blockingSize[1] = 160, ch.blockingSize[2] = 60;
        break;
    }
    case TslKind::MESSAGE:
        // The field is zeroed first for the same reason as the motion name: the whole field is
        // compared.
        std::memset(o.message.message, 0, sizeof o.message.message);
        std::strcpy(o.message.message, "ここは村の入口です。");
        break;
    }
    return o;
}

} // namespace

// ---- List texts and the object list ----

TEST(BlockObjectControls, ListTextsCarryNumbersLabelsAndBoundedFieldTexts)
{
    TslBlockObject quad = Zeroed();
    std::strcpy(quad.title, "床");
    // The number is right-aligned in six columns, then come the padded label and the title, each
    // separated by "｜".
    EXPECT_EQ(ObjectListItem(3, quad, kLabels), "     3｜TEXTURE   ｜床");
    TslBlockObject odd = Zeroed();
    odd.kind = 9;                                  // a kind no label exists for
    std::memset(odd.title, 'x', sizeof odd.title); // no terminator
    // A kind with no label shows its number left-aligned in the label's ten columns. A title
    // without a terminator is bounded by its field: 18 bytes here.
    EXPECT_EQ(ObjectListItem(123456, odd, kLabels), "123456｜9         ｜" + std::string(18, 'x'));
    // The kind list's number takes three columns, against six for the object list.
    EXPECT_EQ(KindListItem(2, kLabels), "  2｜CHARA     ");

    OwnedMap map = TablesMap();
    std::strcpy(map->textures[1].comment, "壁");
    std::memset(map->meshes[0].comment, 'c', sizeof map->meshes[0].comment); // no terminator
    // A table item shows the file name and then the comment in parentheses. An empty comment gives
    // "()", as for b.mrl below.
    EXPECT_EQ(TableListItem(1, map->textures[1]), "  1｜wall.bmp (壁)");
    // A comment without a terminator is cut at its 16-byte field.
    EXPECT_EQ(TableListItem(0, map->meshes[0]), "  0｜tree.x (" + std::string(16, 'c') + ")");
    EXPECT_EQ(TableListItem(1, map->charas[1]), "  1｜b.mrl ()");

    MrlMotion motion{};
    std::memcpy(motion.name, "run\0junk", 8);
    // The motion name stops at its first NUL, so "junk" is never shown.
    EXPECT_EQ(MotionListItem(4, motion), "  4｜run");

    TslMapHeader header = map->header;
    header.mapPos[0] = 12, header.mapPos[2] = 4;
    // The text shows mapPos[2] and then mapPos[0], each right-aligned in five columns: 4 and 12
    // give "    4,    12".
    EXPECT_EQ(BlockCoordsText(header), "    4,    12");
}

TEST(BlockObjectControls, ObjectListShowsTheCursorBlockAndItsButtonsFollowTheSelection)
{
    MapBuilder b;
    // A 3 by 2 grid with the cursor on block x 2, z 1. The object at 0, 0 must not appear in the
    // list.
    b.Size(3, 2).Header([](TslMapHeader& h) { h.mapPos[0] = 2, h.mapPos[2] = 1; });
    b.Add(2, 1, fixture::MessageObject("a")).Add(2, 1, fixture::FloorQuad(0)).Add(2, 1, fixture::MessageObject("c"));
    b.Add(0, 0, fixture::MessageObject("elsewhere"));
    OwnedMap map = b.Build();
    std::strcpy(map.Cell(2, 1).objects[1].title, "床");

    FakeControls c;
    // The last argument is the index to select. With 3, which is past the end of a three-item
    // list, nothing is selected.
    FillBlockObjectList(c, *map.get(), kLabels, 1);
    EXPECT_EQ(c.items[BlockId::ObjectList],
              (Strings{"     0｜MESSAGE   ｜", "     1｜TEXTURE   ｜床", "     2｜MESSAGE   ｜"}));
    EXPECT_EQ(c.Selection(BlockId::ObjectList), 1);
    FillBlockObjectList(c, *map.get(), kLabels, 3);
    EXPECT_EQ(c.Selection(BlockId::ObjectList), -1);

    const struct {
        int select;
        bool up, down, del;
    } buttons[] = {{-1, false, true, true}, {0, false, true, true}, {1, true, true, true}, {2, true, false, true}};
    for (const auto& k : buttons) {
        SCOPED_TRACE(k.select);
        c.Select(BlockId::ObjectList, k.select);
        EnableListButtons(c, *map.get());
        EXPECT_EQ(c.Enabled(BlockId::MoveUp), k.up);
        EXPECT_EQ(c.Enabled(BlockId::MoveDown), k.down);
        EXPECT_EQ(c.Enabled(BlockId::Delete), k.del);
    }

    // An x of 3 is one past the grid's width of 3. There is then no block: the list empties and
    // all three buttons turn off.
    map->header.mapPos[0] = 3; // outside the grid: no block
    FillBlockObjectList(c, *map.get(), kLabels, 0);
    EXPECT_TRUE(c.items[BlockId::ObjectList].empty());
    EnableListButtons(c, *map.get());
    EXPECT_EQ(c.Enabled(BlockId::MoveUp), false);
    EXPECT_EQ(c.Enabled(BlockId::MoveDown), false);
    EXPECT_EQ(c.Enabled(BlockId::Delete), false);
}

// ---- Records ----

TEST(BlockObjectControls, EveryKindShownAndAssembledKeepsItsFieldsAndClearsTheRest)
{
    const OwnedMap map = TablesMap();
    const CurrentMap current(map, kMotions);
    for (int16_t kind : {TslKind::TEXTURE, TslKind::MESH, TslKind::CHARA, TslKind::MESSAGE}) {
        SCOPED_TRACE(kind);
        FakeControls c = OpenedControls(*map.get());
        // Each kind is filled with distinct values, animation state and 0x5A filler included.
        // Assembling it back must give exactly Storable's bytes.
        TslBlockObject shown = FullRecord(kind);
        const TslBlockObject before = shown;
        ShowBlockObject(c, current.doc(), shown);
        EXPECT_EQ(std::memcmp(&shown, &before, sizeof shown), 0) << "a named motion leaves the record as it was";
        // The kind list's index equals the kind number, as kLabels is ordered.
        EXPECT_EQ(c.Selection(BlockId::KindList), kind);
        ExpectSameBytes(AssembleBlockObject(c, current.doc()), Storable(before));
    }
}

TEST(BlockObjectControls, ShowingAKindLeavesTheOtherKindsControlsAndSetsItsLabels)
{
    const OwnedMap map = TablesMap();
    const CurrentMap current(map, kMotions);
    FakeControls c = OpenedControls(*map.get());
    // Rows 2 and 3 of the corners are marked. A mesh uses only rows 0 and 1, for its BLOCKING
    // centre and size.
    for (int k = 2; k < 4; ++k)
        for (int id : BlockId::Corner[k]) c.SetText(id, "kept");
    c.SetText(BlockId::Message, "kept");
    c.SetText(BlockId::Slow, "kept");
    c.Select(BlockId::TextureList, 1);

    TslBlockObject mesh = FullRecord(TslKind::MESH);
    ShowBlockObject(c, current.doc(), mesh);
    EXPECT_EQ(c.Text(BlockId::Label1), "中心");
    EXPECT_EQ(c.Text(BlockId::Label2), "幅");
    EXPECT_EQ(c.Text(BlockId::Corner[0][1]), "2");  // BLOCKING centre y
    EXPECT_EQ(c.Text(BlockId::Corner[1][2]), "60"); // BLOCKING size z
    EXPECT_EQ(c.Text(BlockId::Offset[1]), "-13");   // position y
    // Floating values are shown with six decimals, so 50.5 becomes "50.500000".
    EXPECT_EQ(c.Text(BlockId::Scale[1]), "50.500000");
    for (int k = 2; k < 4; ++k)
        for (int id : BlockId::Corner[k]) EXPECT_EQ(c.Text(id), "kept");
    EXPECT_EQ(c.Text(BlockId::Message), "kept");
    EXPECT_EQ(c.Text(BlockId::Slow), "kept");
    EXPECT_EQ(c.Selection(BlockId::TextureList), 1);

    TslBlockObject quad = FullRecord(TslKind::TEXTURE);
    ShowBlockObject(c, current.doc(), quad);
    EXPECT_EQ(c.Text(BlockId::Label1), "頂点１");
    EXPECT_EQ(c.Text(BlockId::Label2), "頂点２");
    EXPECT_EQ(c.Text(BlockId::Corner[0][2]), "-32768");
    // FullRecord's filler would have given the ambient boxes nonzero bytes. A quad shows 0 there
    // instead.
    for (int id : BlockId::Ambient) EXPECT_EQ(c.Text(id), "0.000000"); // a quad has no ambient: shown as 0
    EXPECT_EQ(c.Text(BlockId::Title), "壁の上");
    EXPECT_EQ(c.Text(BlockId::UserValue[2]), "128");

    TslBlockObject odd = FullRecord(TslKind::MESSAGE);
    // An unknown kind clears the kind list's selection and leaves the labels as the last kind set
    // them.
    odd.kind = 7; // no such kind: only the common controls change
    std::strcpy(odd.title, "odd");
    ShowBlockObject(c, current.doc(), odd);
    EXPECT_EQ(c.Text(BlockId::Title), "odd");
    EXPECT_EQ(c.Selection(BlockId::KindList), -1);
    EXPECT_EQ(c.Text(BlockId::Label1), "頂点１");
    EXPECT_EQ(c.Text(BlockId::Message), "kept");
}

TEST(BlockObjectControls, TypedNumbersAreStoredByTheirLowBits)
{
    const OwnedMap map = TablesMap();
    const CurrentMap current(map, kMotions);
    FakeControls c = OpenedControls(*map.get());
    c.Select(BlockId::KindList, TslKind::TEXTURE);
    // 32768 does not fit in int16_t and becomes -32768 (32768 - 65536).
    c.SetText(BlockId::Corner[0][0], "32768");
    // "1.5" gives 0, not 1: a corner's text must be a whole number, and any other text gives 0.
    c.SetText(BlockId::Corner[0][1], "1.5");
    // Spaces around a number are accepted.
    c.SetText(BlockId::Corner[0][2], " -7 ");
    // 65537 is stored as 1 (65537 - 65536), and 4294967296 (2^32) has zero low 16 bits, so it is
    // stored as 0.
    c.SetText(BlockId::Corner[1][0], "65537");
    c.SetText(BlockId::Corner[1][1], "4294967296");
    c.SetText(BlockId::Corner[1][2], "x");
    // 300 is stored as 44 (300 - 256) and 255 stays 255. "-1" is stored as 0, not as 255.
    c.SetText(BlockId::UserValue[0], "300");
    c.SetText(BlockId::UserValue[1], "255");
    c.SetText(BlockId::UserValue[2], "-1");
    c.SetText(BlockId::Scale[0], "12.5");
    // Only the first 19 bytes are read: 18 spaces and "1". The stored scale is therefore 1.0, not
    // 12.
    c.SetText(BlockId::Scale[1], std::string(18, ' ') + "12"); // read from its first 19 bytes
    c.SetText(BlockId::Scale[2], "abc");
    // The expected value is 0.1 rounded to float, so shines passes through a float on the way in.
    c.SetText(BlockId::Shines, "0.1");
    const TslBlockObject r = AssembleBlockObject(c, current.doc());
    EXPECT_EQ(r.texture.corners[0][0], -32768);
    EXPECT_EQ(r.texture.corners[0][1], 0);
    EXPECT_EQ(r.texture.corners[0][2], -7);
    EXPECT_EQ(r.texture.corners[1][0], 1);
    EXPECT_EQ(r.texture.corners[1][1], 0);
    EXPECT_EQ(r.texture.corners[1][2], 0);
    EXPECT_EQ(r.userValues[0], 44);
    EXPECT_EQ(r.userValues[1], 255);
    EXPECT_EQ(r.userValues[2], 0);
    EXPECT_EQ(r.texture.scale[0], 12.5);
    EXPECT_EQ(r.texture.scale[1], 1.0);
    EXPECT_EQ(r.texture.scale[2], 0.0);
    EXPECT_EQ(r.shines, static_cast<double>(0.1f));

    c.Select(BlockId::KindList, TslKind::CHARA);
    // Slow keeps its low 16 bits: 65536 becomes 0, while 65535 is kept.
    c.SetText(BlockId::Slow, "65536");
    EXPECT_EQ(AssembleBlockObject(c, current.doc()).chara.slow, 0);
    c.SetText(BlockId::Slow, "65535");
    EXPECT_EQ(AssembleBlockObject(c, current.doc()).chara.slow, 65535);
}

TEST(BlockObjectControls, TextsFillTheirFieldsAndAreCutOnlyPastThem)
{
    const OwnedMap map = TablesMap();
    const CurrentMap current(map);
    FakeControls c = OpenedControls(*map.get());
    c.Select(BlockId::KindList, TslKind::MESSAGE);

    // The title field holds 17 bytes and a terminator. That is why title[17] is always '\0'.
    const struct {
        std::string typed;
        std::string stored;
    } titles[] = {
        {"abcdefghijklmno", "abcdefghijklmno"},        // what the title box takes
        {"abcdefghijklmnopq", "abcdefghijklmnopq"},    // a longer title shown from a file stays whole
        {"abcdefghijklmnopqrst", "abcdefghijklmnopq"}, // past the field: its first 17 bytes
        {"abcdefghijklmnop床", "abcdefghijklmnop"},    // never half a character
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(t.typed);
        c.SetText(BlockId::Title, t.typed);
        const TslBlockObject r = AssembleBlockObject(c, current.doc());
        EXPECT_EQ(std::string(r.title), t.stored);
        EXPECT_EQ(r.title[17], '\0');
    }

    // A message up to its limit is stored whole, multibyte characters included.
    const std::string message = std::string(120, 'm') + "ここは入口"; // 130 bytes
    c.SetText(BlockId::Message, message);
    EXPECT_EQ(std::string(AssembleBlockObject(c, current.doc()).message.message), message);
    // Of 140 bytes typed, the first 133 are stored, so 133 bytes is the message's limit.
    c.SetText(BlockId::Message, std::string(140, 'm'));
    const TslBlockObject r = AssembleBlockObject(c, current.doc());
    EXPECT_EQ(std::string(r.message.message), std::string(133, 'm'));
}

TEST(BlockObjectControls, FlagsComeFromTheirCheckBoxesAndBillboardFromItsPair)
{
    const OwnedMap map = TablesMap();
    const CurrentMap current(map);
    const struct {
        int id;
        uint32_t bits;
    } boxes[] = {
        {BlockId::Enable, 0x80000000u},     {BlockId::Display, 0x8000},         {BlockId::ColorEffect, 0x4000},
        {BlockId::MotionSound, 0x2000},     {BlockId::FilterLinear, 0x1000},    {BlockId::Water, 0x0400},
        {BlockId::Rotation, 0x0200},        {BlockId::Endless, 0x0100},         {BlockId::Motion, 0x0080},
        {BlockId::Reverse, 0x0040},         {BlockId::Blocking, 0x0020},        {BlockId::ColorOnly, 0x0008},
        {BlockId::BillboardCentre, 0x0004}, {BlockId::BillboardBottom, 0x0804}, {BlockId::ImageFlip, 0x0002},
        {BlockId::ImageMirror, 0x0001},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.id);
        FakeControls c = OpenedControls(*map.get());
        c.Select(BlockId::KindList, TslKind::MESH); // a disabled box counts all the same
        c.SetChecked(box.id, true);
        EXPECT_EQ(AssembleBlockObject(c, current.doc()).flags, box.bits);
    }
    FakeControls c = OpenedControls(*map.get());
    c.Select(BlockId::KindList, TslKind::MESSAGE);
    // User bits 0, 3 and 7 give 1 + 8 + 128 = 0x89.
    for (int b : {0, 3, 7}) c.SetChecked(BlockId::UserBit[b], true);
    EXPECT_EQ(AssembleBlockObject(c, current.doc()).userBits, 0x89u);

    const struct {
        uint32_t flags;
        bool centre, bottom;
    } shown[] = {{0x0004, true, false}, {0x0804, false, true}, {0x0800, false, false}, {0, false, false}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.flags);
        // Both boxes are ticked before each show, so the expected false values prove that showing
        // unticks them.
        c.SetChecked(BlockId::BillboardCentre, true);
        c.SetChecked(BlockId::BillboardBottom, true);
        TslBlockObject o = fixture::MessageObject("");
        o.flags = s.flags;
        ShowBlockObject(c, current.doc(), o);
        EXPECT_EQ(c.Checked(BlockId::BillboardCentre), s.centre);
        EXPECT_EQ(c.Checked(BlockId::BillboardBottom), s.bottom);
    }
}

TEST(BlockObjectControls, QuadTextureNumberAndImageAngle)
{
    const OwnedMap map = TablesMap();
    const CurrentMap current(map);
    FakeControls c = OpenedControls(*map.get());
    c.Select(BlockId::KindList, TslKind::TEXTURE);
    c.Select(BlockId::TextureList, 1);
    EXPECT_EQ(AssembleBlockObject(c, current.doc()).texture.textureNo, 1);
    c.SetChecked(BlockId::ColorOnly, true);
    // COLOR_ONLY stores -2 whatever texture is selected. No selection without it stores -1.
    EXPECT_EQ(AssembleBlockObject(c, current.doc()).texture.textureNo, -2);
    c.SetChecked(BlockId::ColorOnly, false);
    c.Select(BlockId::TextureList, -1);
    EXPECT_EQ(AssembleBlockObject(c, current.doc()).texture.textureNo, -1);

    TslBlockObject colourOnly = fixture::FloorQuad(-2, 100, TslFlag::COLOR_ONLY);
    c.Select(BlockId::TextureList, 0);
    // Showing a colour-only quad clears the texture selection that was made before, and ticks the
    // box.
    ShowBlockObject(c, current.doc(), colourOnly);
    EXPECT_EQ(c.Selection(BlockId::TextureList), -1);
    EXPECT_TRUE(c.Checked(BlockId::ColorOnly));

    const auto ticked = [&] {
        std::vector<bool> out;
        for (int id : BlockId::ImageAngle) out.push_back(c.Checked(id));
        return out;
    };
    CheckImageAngle(c, 90);
    EXPECT_EQ(ticked(), (std::vector<bool>{false, true, false, false}));
    // 45 matches no radio, so the radios stay as the 90 call left them. Showing a quad with angle
    // 45 does the same, and assembly then reads 90 back from the radios.
    CheckImageAngle(c, 45);
    EXPECT_EQ(ticked(), (std::vector<bool>{false, true, false, false}));
    TslBlockObject slanted = fixture::FloorQuad(0);
    slanted.texture.imageAngle = 45;
    ShowBlockObject(c, current.doc(), slanted);
    EXPECT_EQ(ticked(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(AssembleBlockObject(c, current.doc()).texture.imageAngle, 90);

    const struct {
        std::vector<bool> radios; // 0, 90, 180, 270
        int16_t stored;
    } angles[] = {{{true, false, false, false}, 0},
                  {{false, false, false, false}, 0},
                  {{false, false, true, true}, 180},
                  {{true, false, false, true}, 270}};
    for (const auto& a : angles) {
        for (int k = 0; k < 4; ++k) c.SetChecked(BlockId::ImageAngle[k], a.radios[k]);
        EXPECT_EQ(AssembleBlockObject(c, current.doc()).texture.imageAngle, a.stored);
    }
}

TEST(BlockObjectControls, CharacterMotionsComeFromTheLoadedCharacter)
{
    OwnedMap map = TablesMap();
    // The first name is 9 bytes with an embedded NUL. The last one is 17 bytes, one more than a
    // block's 16-byte motion field.
    CurrentMap current(map, {{}, {std::string("idle\0junk", 9), "walk", "abcdefghijklmnop", "qrstuvwxyzabcdefg"}});
    FakeControls c = OpenedControls(*map.get());

    // An empty motion name takes the first motion's name, without the bytes behind its terminator.
    TslBlockObject chara = fixture::CharaObject(1, "");
    ShowBlockObject(c, current.doc(), chara);
    EXPECT_EQ(c.items[BlockId::MotionList],
              (Strings{"  0｜idle", "  1｜walk", "  2｜abcdefghijklmnop", "  3｜qrstuvwxyzabcdefg"}));
    EXPECT_EQ(c.Selection(BlockId::MotionList), 0);
    // Here showing writes into the record: the first motion's name is padded with zeros to 16
    // bytes, leaving out "junk".
    EXPECT_EQ(std::memcmp(chara.chara.motionName, "idle\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    EXPECT_EQ(c.Selection(BlockId::CharaList), 1);

    TslBlockObject walking = fixture::CharaObject(1, "walk");
    ShowBlockObject(c, current.doc(), walking);
    EXPECT_EQ(c.Selection(BlockId::MotionList), 1);
    EXPECT_STREQ(walking.chara.motionName, "walk");

    TslBlockObject unknown = fixture::CharaObject(1, "jump");
    ShowBlockObject(c, current.doc(), unknown);
    EXPECT_EQ(c.Selection(BlockId::MotionList), -1);
    c.Select(BlockId::KindList, TslKind::CHARA);
    const TslBlockObject noMotion = AssembleBlockObject(c, current.doc());
    // With no motion selected, the assembled name is empty, and an empty name counts as a motion
    // that does not exist.
    EXPECT_EQ(noMotion.chara.motionName[0], '\0');
    EXPECT_FALSE(BlockMotionExists(current.doc(), noMotion));

    // A 16-byte name fills the field without a terminator and is still found; a longer one cannot be stored.
    c.Select(BlockId::MotionList, 2);
    const TslBlockObject full = AssembleBlockObject(c, current.doc());
    EXPECT_EQ(std::memcmp(full.chara.motionName, "abcdefghijklmnop", 16), 0);
    // Assembling a chosen motion leaves the frame at 0.
    EXPECT_EQ(full.chara.frame, 0);
    EXPECT_TRUE(BlockMotionExists(current.doc(), full));
    c.Select(BlockId::MotionList, 3);
    EXPECT_FALSE(BlockMotionExists(current.doc(), AssembleBlockObject(c, current.doc())));
    c.Select(BlockId::MotionList, 1);
    EXPECT_TRUE(BlockMotionExists(current.doc(), AssembleBlockObject(c, current.doc())));
    // A record that is not a character always passes the motion check.
    EXPECT_TRUE(BlockMotionExists(current.doc(), fixture::MessageObject("")));

    // A character number that is no record, or a character not loaded: no motions, nothing written.
    TslBlockObject stray = fixture::CharaObject(5, "");
    ShowBlockObject(c, current.doc(), stray);
    EXPECT_EQ(c.Selection(BlockId::CharaList), -1);
    EXPECT_TRUE(c.items[BlockId::MotionList].empty());
    EXPECT_EQ(stray.chara.motionName[0], '\0');
    EXPECT_FALSE(BlockMotionExists(current.doc(), fixture::CharaObject(5, "walk")));

    // The same map without loaded characters: the character is still selected in the list, but it
    // has no motions to list.
    const CurrentMap unloaded(map);
    TslBlockObject notLoaded = fixture::CharaObject(1, "");
    ShowBlockObject(c, unloaded.doc(), notLoaded);
    EXPECT_EQ(c.Selection(BlockId::CharaList), 1);
    EXPECT_TRUE(c.items[BlockId::MotionList].empty());
    EXPECT_FALSE(BlockMotionExists(unloaded.doc(), fixture::CharaObject(1, "walk")));
}

TEST(BlockObjectControls, TableSelectionShowsTheRecordsDefaults)
{
    OwnedMap map = TablesMap();
    // These defaults differ from TablesMap's, so the expected texts show that ShowTableDefaults
    // reads the selected record.
    map->meshes[0].defaultScale[1] = 2.5;
    map->charas[1].defaultScale[0] = 0.5;
    map->charas[1].defaultBlockingCentre[1] = 90;
    map->charas[1].defaultBlockingSize[2] = -4;
    const CurrentMap current(map, kMotions);
    FakeControls c = OpenedControls(*map.get());

    c.Select(BlockId::TextureList, 0);
    ShowTableDefaults(c, current.doc(), BlockId::TextureList);
    EXPECT_EQ(c.Text(BlockId::Scale[0]), "2.000000");
    // Fresh controls have empty texts. A texture writes no BLOCKING box, so the text stays "".
    EXPECT_EQ(c.Text(BlockId::Corner[0][1]), ""); // a texture has no BLOCKING box

    c.Select(BlockId::MeshList, 0);
    ShowTableDefaults(c, current.doc(), BlockId::MeshList);
    EXPECT_EQ(c.Text(BlockId::Scale[1]), "2.500000");
    EXPECT_EQ(c.Text(BlockId::Corner[0][1]), "50");
    EXPECT_EQ(c.Text(BlockId::Corner[1][1]), "100");

    c.Select(BlockId::CharaList, 1);
    ShowTableDefaults(c, current.doc(), BlockId::CharaList);
    EXPECT_EQ(c.Text(BlockId::Scale[0]), "0.500000");
    EXPECT_EQ(c.Text(BlockId::Corner[0][1]), "90");
    // A negative default size is shown as it is, with no clamping.
    EXPECT_EQ(c.Text(BlockId::Corner[1][2]), "-4");
    EXPECT_EQ(c.items[BlockId::MotionList], (Strings{"  0｜idle", "  1｜walk"}));
    EXPECT_EQ(c.Selection(BlockId::MotionList), 0);

    // With no character selected, the motion list empties and the other boxes keep what the last
    // selection wrote.
    c.Select(BlockId::CharaList, -1); // no selection: only the motion list empties
    ShowTableDefaults(c, current.doc(), BlockId::CharaList);
    EXPECT_TRUE(c.items[BlockId::MotionList].empty());
    EXPECT_EQ(c.Text(BlockId::Scale[0]), "0.500000");
}

// ---- Controls by kind and the buttons ----

TEST(BlockObjectControls, EachKindEnablesItsOwnControls)
{
    const int kindDependent[] = {
        BlockId::TextureList,  BlockId::MeshList,     BlockId::CharaList,     BlockId::Corner[0][0],
        BlockId::Corner[1][2], BlockId::Corner[2][0], BlockId::Corner[3][2],  BlockId::Offset[0],
        BlockId::Angle[2],     BlockId::Scale[1],     BlockId::Ambient[3],    BlockId::Diffuse[3],
        BlockId::ColorRef,     BlockId::PresetBack,   BlockId::ImageAngle[0], BlockId::BillboardBottom,
        BlockId::ColorOnly,    BlockId::FilterLinear, BlockId::Blocking,      BlockId::Shines,
        BlockId::Display,      BlockId::Reverse,      BlockId::MotionSound,   BlockId::Slow,
        BlockId::MotionList,   BlockId::Message};
    // The enabled controls for each kind, indexed by kind number; a control in kindDependent but
    // not here must be off. A quad has no ambient boxes, while a mesh and a character have no
    // corner presets or image angles.
    const std::vector<int> on[4] = {
        {BlockId::TextureList, BlockId::Corner[0][0], BlockId::Corner[1][2], BlockId::Corner[2][0],
         BlockId::Corner[3][2], BlockId::Offset[0], BlockId::Angle[2], BlockId::Scale[1], BlockId::Diffuse[3],
         BlockId::ColorRef, BlockId::PresetBack, BlockId::ImageAngle[0], BlockId::BillboardBottom, BlockId::ColorOnly,
         BlockId::FilterLinear, BlockId::Blocking, BlockId::Shines, BlockId::Display},
        {BlockId::MeshList, BlockId::Corner[0][0], BlockId::Corner[1][2], BlockId::Offset[0], BlockId::Angle[2],
         BlockId::Scale[1], BlockId::Ambient[3], BlockId::Diffuse[3], BlockId::ColorRef, BlockId::Blocking,
         BlockId::Shines, BlockId::Display},
        {BlockId::CharaList, BlockId::Corner[0][0], BlockId::Corner[1][2], BlockId::Offset[0], BlockId::Angle[2],
         BlockId::Scale[1], BlockId::Ambient[3], BlockId::Diffuse[3], BlockId::ColorRef, BlockId::Blocking,
         BlockId::Shines, BlockId::Display, BlockId::Reverse, BlockId::MotionSound, BlockId::Slow, BlockId::MotionList},
        {BlockId::Message},
    };
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        FakeControls c;
        // Index 4 stands for kind 9, which turns every kind-dependent control off.
        EnableBlockControls(c, kind == 4 ? 9 : kind); // 9: no such kind, nothing of a kind is on
        for (int id : kindDependent) {
            const bool expected = kind < 4 && std::find(on[kind].begin(), on[kind].end(), id) != on[kind].end();
            EXPECT_EQ(c.Enabled(id), expected) << "control " << id;
        }
        // std::nullopt means the control was never enabled or disabled, so these stay as the
        // dialog set them whatever the kind.
        for (int id : {BlockId::ObjectList, BlockId::KindList, BlockId::Title, BlockId::Enable, BlockId::UserBit[0],
                       BlockId::UserValue[3], BlockId::Register, BlockId::Update, BlockId::Confirm})
            EXPECT_EQ(c.Enabled(id), std::nullopt) << "control " << id;
    }
}

TEST(BlockObjectControls, CornerPresetsUseHalfTheBlockSizeTowardZero)
{
    const auto corners = [](const FakeControls& c) {
        std::vector<std::string> out;
        for (const auto& row : BlockId::Corner)
            for (int id : row) out.push_back(c.Text(id));
        return out;
    };
    FakeControls c;
    // 101 halves toward zero to 50. The ground preset lays four corners at y 0 and x, z of plus or
    // minus 50.
    EXPECT_TRUE(WriteCornerPreset(c, BlockId::PresetGround, 101));
    EXPECT_EQ(corners(c), (Strings{"-50", "0", "-50", "50", "0", "-50", "-50", "0", "50", "50", "0", "50"}));
    EXPECT_EQ(c.texts.size(), 12u); // the corner boxes and nothing else
    EXPECT_TRUE(WriteCornerPreset(c, BlockId::PresetBackRight, 100));
    // A standing preset puts its top corners at the full size, 100, and its bottom ones at 0.
    EXPECT_EQ(corners(c), (Strings{"50", "100", "50", "-50", "100", "-50", "50", "0", "50", "-50", "0", "-50"}));
    EXPECT_TRUE(WriteCornerPreset(c, BlockId::PresetFrontLeft, 100));
    EXPECT_EQ(corners(c), (Strings{"-50", "100", "-50", "50", "100", "50", "-50", "0", "-50", "50", "0", "50"}));
    // An id that is not a preset returns false and leaves the corner texts alone.
    EXPECT_FALSE(WriteCornerPreset(c, BlockId::Register, 100));
    EXPECT_EQ(c.Text(BlockId::Corner[0][0]), "-50");

    // 中央 ticked: a flat quad on the block; 下 ticked: one standing on its centre line; each unticks the other.
    c.SetChecked(BlockId::BillboardCentre, true);
    c.SetChecked(BlockId::BillboardBottom, true);
    BillboardClicked(c, BlockId::BillboardBottom, 100);
    EXPECT_FALSE(c.Checked(BlockId::BillboardCentre));
    // Clicking Bottom writes a quad standing in the x-y plane at z 0 and unticks Centre.
    EXPECT_EQ(corners(c), (Strings{"-50", "100", "0", "50", "100", "0", "-50", "0", "0", "50", "0", "0"}));
    c.SetChecked(BlockId::BillboardCentre, true);
    BillboardClicked(c, BlockId::BillboardCentre, 100);
    EXPECT_FALSE(c.Checked(BlockId::BillboardBottom));
    EXPECT_EQ(corners(c), (Strings{"-50", "0", "-50", "50", "0", "-50", "-50", "0", "50", "50", "0", "50"}));
    c.SetChecked(BlockId::BillboardCentre, false); // a click that left it unticked
    c.SetChecked(BlockId::BillboardBottom, true);
    WriteCornerPreset(c, BlockId::PresetBack, 100);
    // A click that left Centre unticked changes nothing: Bottom stays ticked and the corners keep
    // PresetBack's top y of 100.
    BillboardClicked(c, BlockId::BillboardCentre, 100);
    EXPECT_TRUE(c.Checked(BlockId::BillboardBottom));
    EXPECT_EQ(c.Text(BlockId::Corner[0][1]), "100");
}

TEST(BlockObjectControls, ColorOnlyStaysTickedWithoutTexturesElseTextureZeroIsChosen)
{
    FakeControls c;
    c.MakeList(BlockId::TextureList, 2);
    c.SetText(BlockId::Scale[0], "3.000000");
    c.SetChecked(BlockId::ColorOnly, false);
    // With no textures, the box ends up ticked and no texture is selected.
    ColorOnlyClicked(c, 0);
    EXPECT_TRUE(c.Checked(BlockId::ColorOnly));
    EXPECT_EQ(c.Selection(BlockId::TextureList), -1);

    // With two textures, the box stays as the click left it and texture 0 is selected. Scale[0]
    // keeps its text, so no table defaults are written.
    ColorOnlyClicked(c, 2);
    EXPECT_TRUE(c.Checked(BlockId::ColorOnly)); // as the click left it
    EXPECT_EQ(c.Selection(BlockId::TextureList), 0);
    EXPECT_EQ(c.Text(BlockId::Scale[0]), "3.000000");
}

TEST(BlockObjectControls, ChosenColourRoundTripsThroughTheDiffuseBoxes)
{
    FakeControls c;
    c.SetText(BlockId::Diffuse[3], "0.750000");
    ShowChosenColour(c, 0x00FF8000); // red 0, green 128, blue 255
    // Each channel is shown as its value / 255 - 0.5. For example, green 128 gives 0.50196 - 0.5 =
    // 0.001961, and it comes back as (0.001961 + 0.5) * 255, which rounds to 128.
    EXPECT_EQ(c.Text(BlockId::Diffuse[0]), "-0.500000");
    EXPECT_EQ(c.Text(BlockId::Diffuse[1]), "0.001961");
    EXPECT_EQ(c.Text(BlockId::Diffuse[2]), "0.500000");
    // Alpha is not part of the chosen colour and keeps its text.
    EXPECT_EQ(c.Text(BlockId::Diffuse[3]), "0.750000");
    EXPECT_EQ(DiffuseColour(c), 0x00FF8000u);
    for (uint32_t v = 0; v < 256; ++v) {
        // Red runs 0 to 255, green runs the other way, and blue steps by 7 modulo 256. This covers
        // every value of each channel.
        const uint32_t colour = v | (255 - v) << 8 | ((v * 7) & 0xFF) << 16;
        ShowChosenColour(c, colour);
        ASSERT_EQ(DiffuseColour(c), colour) << v;
    }
    c.SetText(BlockId::Diffuse[0], "4");
    c.SetText(BlockId::Diffuse[1], "-3");
    c.SetText(BlockId::Diffuse[2], "x");
    // 4 clamps red to 255 and -3 clamps green to 0. "x" reads as 0.0, giving 0.5 * 255 = 127.5,
    // which is stored as blue 128 (0x80).
    EXPECT_EQ(DiffuseColour(c), 0x008000FFu); // clamped; unreadable text is 0.0, the middle
}

TEST(BlockObjectControls, HelpTopicsByControl)
{
    const struct {
        int id;
        int topic;
    } cases[] = {
        {BlockId::ObjectList, 64000},
        {1047, 64012},
        {1048, 64012},
        {1049, 64012},
        {1012, 64009},
        {1023, 64010},
        {1043, 64011},
        {1045, 64013},
        {1046, 64018},
        {1084, 64019},
        {1076, 64032},
        {1072, 64032},
        {1179, 64039},
        {1081, 64042},
        {1011, 64043},
        {BlockId::Label1, 0},
        {BlockId::Label2, 0},
        {-1, 0},
        {0, 0},
    };
    // Each id is checked alone, so a failure names the control.
    for (const auto& c : cases) EXPECT_EQ(BlockHelpTopic(c.id), c.topic) << "control " << c.id;
}
