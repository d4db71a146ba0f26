#pragma once
// The sample character: a small figure of box-shaped parts (body, head, two arms, two legs) with the motions
// "立つ" (stand, one frame), "歩く" (walk: arms and legs swing over 16 frames) and "手を振る" (wave: the right arm
// waves over 12 frames). It faces -Z at rotation 0 and stands 85 units tall on its origin.

#include "CharaFile.h"
#include "MeshFile.h"

#include <string>
#include <vector>

namespace sampledata {

// The figure's mesh files, named as the character file names them (relative to the character file's folder).
struct FigureMesh {
    std::string name; // e.g. "chara\\body.x"
    fixture::XFile file;
};
std::vector<FigureMesh> FigureMeshes();

// The character file's content.
fixture::CharaDesc FigureChara();

// Motion names (CP932).
extern const char* const StandMotion;
extern const char* const WalkMotion;
extern const char* const WaveMotion;

} // namespace sampledata
