#pragma once
// The character layer: level 3 of the renderer chain. It derives from the information level in the editor
// (TSLDX8_INFO_LEVEL 1: TslDx8Base -> TslDx8Info -> TslDx8Chara) and from the device layer in the sample viewer
// (TSLDX8_INFO_LEVEL 0: TslDx8Base -> TslDx8Chara). The build sets the switch for every file that includes this
// header: link TslDx8Editor or TslDx8Sample, never both into one program.
//
// A TslDx8CharaInstance is a character file turned into something drawable: the character (MrlLib) with one mesh
// slot per mesh record, the placement of the whole character, and the selected motion and frame.

#include "MrlLib.h"

#if !defined(TSLDX8_INFO_LEVEL)
#error "TSLDX8_INFO_LEVEL is not set: link TslDx8Editor or TslDx8Sample"
#elif TSLDX8_INFO_LEVEL
#include "TslDx8Info.h"
using TslDx8CharaBase = TslDx8Info;
#else
#include "TslDx8Base.h"
using TslDx8CharaBase = TslDx8Base;
#endif

struct TslDx8CharaInstance : MrlChara {
    TslDx8Mesh* partMeshes;      // header.meshCount slots: slot i holds the .x file of mesh record i
    double instScale[3];         // x, y, z
    double instPosition[3];
    int32_t instRotation[3];     // about x, y, z, degrees
    int32_t curFrameCount;       // frameCount of the selected motion, copied when it is selected
    int32_t curMotion;           // index of the selected motion
    int32_t curFrame;            // index of the current frame in it
    uint8_t drawable;            // 1: loaded and a motion selected
};

class TslDx8Chara : public TslDx8CharaBase {
public:
    TslDx8Chara();
    ~TslDx8Chara() override;

    // Sets a fresh instance to empty: no character, no meshes, scale 1, position and rotation 0, motion and frame
    // 0, not drawable. Call it once before any other operation; it frees nothing.
    void TslDx8_Chara_Init(TslDx8CharaInstance* inst);
    // Replaces what inst held with the character file at path (user code as Mrl_Func_Load takes it) and loads its
    // meshes (names relative to the current folder). 0: drawable, motion 0 at frame 0. -1, -2, -3 from
    // Mrl_Func_Load, inst empty. -4: a mesh failed; the character and the other meshes stay, not drawable.
    int TslDx8_Chara_Load(TslDx8CharaInstance* inst, const char* path, const char* userCode);
    // Releases the meshes and the character; inst becomes empty. May be repeated.
    void TslDx8_Chara_Delete(TslDx8CharaInstance* inst);
    // Replaces dst with a copy of src's character, loads its meshes again (relative to the current folder; the
    // result is not looked at), copies position, rotation, motion, frame count and frame, keeps dst's scale and
    // leaves dst not drawable. Copying an instance onto itself changes nothing. True.
    bool TslDx8_Chara_Copy(TslDx8CharaInstance* dst, const TslDx8CharaInstance* src);
    // Loads the .x file of every mesh record into its slot, in order; a failed slot is left empty and the others
    // are still loaded. True when all loaded (and when there are none).
    bool TslDx8_Chara_LoadMeshes(TslDx8CharaInstance* inst);
    // Releases every mesh slot and the slot array.
    void TslDx8_Chara_ReleaseMeshes(TslDx8CharaInstance* inst);
    // Selects the first motion named exactly name at frame 0: true and drawable. No such motion: false and not
    // drawable.
    bool TslDx8_Chara_MotionSet(TslDx8CharaInstance* inst, const char* name);
    // Steps to the next frame, wrapping to 0 after the last. True when the frame reached is the last one; false
    // (changing nothing) when not drawable.
    bool TslDx8_Chara_MotionNext(TslDx8CharaInstance* inst);
    // Steps to the previous frame, wrapping to the last before 0. True when the frame reached is 0; false
    // (changing nothing) when not drawable.
    bool TslDx8_Chara_MotionPrev(TslDx8CharaInstance* inst);
    // True when the current frame exists and its label is exactly label.
    bool TslDx8_Chara_FrameIs(const TslDx8CharaInstance* inst, const char* label);
    // TslDx8_Chara_DrawOffset with all offsets 0.
    bool TslDx8_Chara_Draw(TslDx8CharaInstance* inst);
    // Draws every part of the current frame: its mesh scaled, rotated (X, Y, Z) and moved by the part, then by
    // the instance, with the colour offsets a (ambient) and d (diffuse) plus the part's own added to each
    // material. Sets ambient 0xff3c3c3c, lighting, stage 0 MODULATE and alpha blending, and leaves them set.
    // Parts naming no loaded mesh are skipped. False, drawing nothing, when not drawable or the current frame has
    // no parts.
    bool TslDx8_Chara_DrawOffset(TslDx8CharaInstance* inst, double a0, double a1, double a2, double a3, double d0,
                                 double d1, double d2, double d3);
};
