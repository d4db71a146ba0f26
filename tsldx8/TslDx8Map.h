#pragma once
// The field renderer: level 4 of the renderer chain (TslDx8Base -> [TslDx8Info] -> TslDx8Chara -> TslDx8Map, and
// the editor's editing level above it). It loads a map file with the textures, .x meshes and characters its tables
// name into a map document, draws the visible part of the field around the focus point, advances the map's
// animation, draws the background panels, sets the camera and offers a few services over the map library.
//
// Coordinates: the focus point (the current block mapPos plus mapOffset inside it) is the world origin of every
// frame; the camera orbits it at the header's distance and angles.
//
// Threads: in the editor the UI thread loads, copies, deletes and edits documents while the render thread is
// paused, and runs the animation tick while it draws. The fields the tick writes and the drawing reads
// (blinkCount, flashPhase, waveHeight, selObject, and each object's curAngle and frame) are accessed atomically.
// The drawing and the tick read the focus point (mapPos, and for the drawing mapOffset) once per walk, with atomic
// loads, so either thread may move it (store it with std::atomic_ref) while the other walks the window.
// Loads and copies move the process's current folder: nothing else may rely on it while they run.
//
// Assets: every name a map or character holds is CP932 and may be Windows-style; names resolve against the map
// file's folder (the current folder while a group loads), a character's meshes against the character file's folder.

#include "TslDx8Chara.h"
#include "TslLib.h"

#include <atomic>
#include <cstdint>
#include <string>

// The map document: a map with the renderer's asset slots. Slot i of a group belongs to table record i; a group's
// array exists, with one slot per record of the table as it was loaded, between its group loader and its
// releaser. Slots and loaded never reach a file. Initialise a document once with TslDx8_Map_Init; free it with
// TslDx8_Map_Delete while the device exists.
struct TslDx8MapRecord : TslMap {
    TslDx8Texture* textureSlots;            // textureSlotCount slots, or none
    TslDx8Mesh* meshSlots;                  // meshSlotCount slots, or none
    TslDx8CharaInstance* charaInstances;    // charaSlotCount loaded characters, or none
    int32_t textureSlotCount;               // length of each array: the table's count when it was loaded, 0 = none
    int32_t meshSlotCount;
    int32_t charaSlotCount;
    uint8_t loaded;                         // 1: assets loaded, may be drawn and animated
};

class TslDx8Map : public TslDx8Chara {
public:
    // blockingMargin 2, everything else 0 or empty; creates no sort buffer.
    TslDx8Map();
    // Does not release the sort buffer: the program releases it before.
    ~TslDx8Map() override;

    // ---- Map document and asset loader ----

    // Sets a fresh document to the default map (no tables, no grid), no slot arrays, loaded 0. Frees nothing.
    void TslDx8_Map_Init(TslDx8MapRecord* doc);
    // Reads the map file at path (CP932; absolute, or relative to the current folder) into doc and loads its
    // assets. errorText is cleared first. Results:
    //   0  loaded; loaded = 1; mapPath = path made absolute; the current folder is the one at entry, or the new
    //      map's folder when a map was loaded before (mapPath was set);
    //  -1  the current folder cannot be read or set back, doc cannot be freed, the path is too long to remember,
    //      or the map library cannot open the file or finds it short;
    //  -2  not a map file; -3  another user identification code (both from the map library);
    //  -4  the map was read, but a texture, mesh or character failed: errorText names the last one; the groups
    //      after the failing one are not loaded; the current folder is not set back.
    // doc keeps its old map only when the current folder cannot be read or the path is too long; after any other
    // failure it is empty (-1, -2, -3) or holds the new map (-4), and loaded is 0. mapPath changes only once the
    // file was read (0 and -4).
    int TslDx8_Map_Load(TslDx8MapRecord* doc, const char* path, const char* userCode);
    // Releases the three groups and frees the map part; loaded = 0. False when a texture release failed.
    bool TslDx8_Map_Delete(TslDx8MapRecord* doc);
    // Makes dst a deep copy of src's map with loaded copied and fresh assets, loaded from the folder of mapPath.
    // errorText is cleared first. The current folder is left as found. False when a group failed to load (dst is
    // still complete, errorText names the failure), the current folder cannot be read (nothing done) or set back,
    // or memory ran out (dst is then empty, loaded 0). A copy onto itself changes nothing and answers true.
    bool TslDx8_Map_Copy(TslDx8MapRecord* dst, const TslDx8MapRecord* src);

    // Group loaders: each makes the folder of mapPath current (when set), releases the group's slots if it still
    // has any, and loads one slot per table record, trying every record. True when all loaded (or the table is
    // empty). A failed record leaves its slot empty and writes errorText (texture, mesh, or character with the
    // character reader's result). Characters resolve from the map's folder; while one loads, its folder is current,
    // so its meshes resolve against it; the folder of the last character stays current.
    bool TslDx8_Map_LoadTextures(TslDx8MapRecord* doc);
    bool TslDx8_Map_LoadMeshes(TslDx8MapRecord* doc);
    bool TslDx8_Map_LoadCharas(TslDx8MapRecord* doc);
    // Group releasers: release every slot, free the array, leave it absent. Only a failed texture release makes
    // one answer false. They change neither loaded nor the current folder.
    bool TslDx8_Map_ReleaseTextures(TslDx8MapRecord* doc);
    bool TslDx8_Map_ReleaseMeshes(TslDx8MapRecord* doc);
    bool TslDx8_Map_ReleaseCharas(TslDx8MapRecord* doc);
    // Makes the folder part of path current: everything up to its last '\' or '/' (kept), or a leading drive
    // "X:". True even when the folder cannot be entered; false, changing nothing, for a name without folder part.
    bool TslDx8_Folder_Set(const char* path);

    // ---- Field drawing (render thread, inside a begun scene) ----

    // Draws the background panels, then, for a loaded document, the objects of the visible window around mapPos:
    // opaque ones at once in grid order, translucent ones (and quads with .dds textures, meshes and characters
    // with colour offsets) afterwards, farthest first, through sortBuf. Objects beyond its capacity are not drawn
    // this frame. In the editor's build (TSLDX8_HIDE_SELECTION 1) object selObject of the current block is left
    // out while blinkCount is 0 in edit modes 2 and above; the sample viewer's build draws every object. Always
    // true.
    bool TslDx8_Map_Draw(TslDx8MapRecord* doc);
    // The depth sort buffer: created with the map's sortBufSize (capacities above 32767 are taken as 32767,
    // below 0 as 0), emptied every frame, released by the program (after New, Open, the header dialog, at exit).
    void TslDx8_SortBuf_Create(int32_t capacity);
    void TslDx8_SortBuf_Clear();
    // camera: vertical angle, horizontal angle, distance. False, storing nothing, when the buffer is full.
    bool TslDx8_SortBuf_Insert(const float* camera, TslBlockObject* object, TslPos pos);
    void TslDx8_SortBuf_Release();

    // ---- Animation tick (UI thread) ----

    // Flips flashPhase; for a loaded document also clamps waterDelay into 0..20, advances the water wave
    // (waveHeight) and, for every object of the visible window, its rotation and its character frame.
    void TslDx8_Map_Animate(TslDx8MapRecord* doc);

    // ---- Background panels and camera ----

    // Eye point and view from the header's camera (angles in degrees, distance), handedness viewRightHanded.
    // True when the device took the view (eye and view are set also without a device).
    bool TslDx8_Map_SetCamera(const TslDx8MapRecord* doc);
    // Sets (absolute != 0) or moves the header's camera through the map library, then TslDx8_Map_SetCamera.
    void TslDx8_Map_FocusMove(TslDx8MapRecord* doc, uint8_t absolute, float angleV, float angleH, float distance);
    // The twelve background panels of the header's eight slots, turned with the camera (called by the drawing).
    void TslDx8_Map_DrawBackground(const TslDx8MapRecord* doc);

    // ---- Services over the map library ----

    // Whether box (centre and full size, world units) overlaps an enabled BLOCKING object within blockingMargin
    // blocks of the blocks it covers.
    bool TslDx8_Map_BlockingJudge(TslDx8MapRecord* doc, TslBox box);
    bool TslDx8_Map_BlockingJudgeValues(TslDx8MapRecord* doc, int32_t x, int32_t y, int32_t z, int32_t w, int32_t h,
                                        int32_t d);
    // The first enabled object of cell (col, row) titled exactly name: copied into *dest (Get) or overwritten
    // with source (Set); false, changing nothing, when there is none or the cell lies outside the grid.
    bool TslDx8_Object_Get(const TslDx8MapRecord* doc, int32_t col, int32_t row, const char* name,
                           TslBlockObject* dest);
    bool TslDx8_Object_Set(TslDx8MapRecord* doc, int32_t col, int32_t row, const char* name, TslBlockObject source);
    // Tsl_Func_MapPositionMove: mode 1 sets the focus point to (x, y, z), any other mode moves it; bit 0 / bit 1 of
    // the result: X / Z was clamped to the grid.
    uint8_t TslDx8_Map_PositionMove(TslDx8MapRecord* doc, uint8_t mode, int32_t x, int32_t y, int32_t z);
    // 1 when the boxes overlap on all three axes (touching counts), else 0.
    uint8_t TslDx8_Map_MatrixHitCheck(TslBox a, TslBox b);

    // ---- Object drawers (render thread, inside a scene; each sets the states it needs and restores none) ----
    // pos is the block position of the object's cell relative to the focus point.

    // A quad (kind 0): its corners by imageAngle and IMAGE_FLIP, turned (ROTATION: curAngle, else angle), turned
    // to the camera with BILLBOARD, moved to pos + offset; in blinkColor while the blink shows BLOCKING objects,
    // in its colour alone with COLOR_ONLY, else textured with the colour as a signed offset.
    void TslDx8_Map_DrawTexture(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos);
    // A mesh (kind 1), or its blink box.
    void TslDx8_Map_DrawMesh(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos);
    void TslDx8_Map_DrawMeshBox(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos);
    // A character (kind 2) at its frame of its motion (the frame is brought into the motion and written back), or
    // its blink box.
    void TslDx8_Map_DrawChara(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos);
    void TslDx8_Map_DrawCharaBox(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos);

    // ---- Fields ----

    char errorText[1024]{};               // CP932 text of the last asset that failed; cleared by loads and copies
    TslSortBuf sortBuf{};                 // the deferred objects of one frame
    uint8_t animPlaying{};                // editor: 1 while the animation plays
    std::atomic<int32_t> blinkCount{};    // editor: 0 blink off; on: BLOCKING objects in blinkColor
    std::atomic<int32_t> flashPhase{};    // 0 or 1; 1 adds each object's shines to its colour
    std::atomic<int16_t> waveHeight{};    // added to the height of WATER objects
    std::atomic<int32_t> selObject{};     // editor: selected object of the current block
    int32_t selCorner{};                  // editor: selected quad corner
    int32_t blockingMargin{};             // blocks around the mover searched by the blocking judge
    char mapPath[4096]{};                 // CP932 path of the last map read, made absolute; empty = none
    TslBox judgeBox{};                    // outputs of the blocking judge; nothing reads them
    TslPos judgeCell{};
    TslBlockObject* judgeObject{};

private:
    void EnterMapFolder();
    // Makes the folder of the character file name (resolved from the current folder) current; the name to open
    // it by from there.
    std::string EnterCharaFolder(const std::string& name);
    void DrawOrDefer(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos, const float* camera);
    void DrawObject(TslDx8MapRecord* doc, TslBlockObject* object, TslPos pos);
    // The six faces of a blink box in blinkColor: centre pos + position + centre, full size size.
    void DrawBox(const TslMapHeader& h, TslPos pos, const int16_t (&position)[3], const int16_t (&centre)[3],
                 const int16_t (&size)[3]);
};
