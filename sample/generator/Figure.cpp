#include "Figure.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace sampledata {

const char* const StandMotion = "立つ";
const char* const WalkMotion = "歩く";
const char* const WaveMotion = "手を振る";

namespace {

using fixture::XMaterial;
using fixture::XMesh;
using fixture::XVec3;

constexpr double Pi = 3.14159265358979323846;

// Mesh indices in the character's mesh table.
enum : int16_t { Body, Head, Arm, Leg };

// Appends one side: four corners clockwise as seen from outside, the picture upright on it.
void AddSide(XMesh& mesh, const std::array<XVec3, 4>& corners, XVec3 normal, uint32_t material)
{
    const uint32_t first = uint32_t(mesh.positions.size());
    const fixture::XVec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.texCoords.push_back(uv[i]);
    }
    mesh.faces.push_back({first, first + 1, first + 2, first + 3});
    mesh.faceMaterials.push_back(material);
}

// Sides in the order -Z (front), +Z, -X, +X, +Y, -Y, with the material of each.
void AddBox(XMesh& mesh, XVec3 lo, XVec3 hi, const std::array<uint32_t, 6>& materials)
{
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    AddSide(mesh, {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}}, {0, 0, -1}, materials[0]);
    AddSide(mesh, {{{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}}}, {0, 0, 1}, materials[1]);
    AddSide(mesh, {{{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}}, {-1, 0, 0}, materials[2]);
    AddSide(mesh, {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}}, {1, 0, 0}, materials[3]);
    AddSide(mesh, {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}}, {0, 1, 0}, materials[4]);
    AddSide(mesh, {{{x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}}}, {0, -1, 0}, materials[5]);
}

void AddBox(XMesh& mesh, XVec3 lo, XVec3 hi, uint32_t material)
{
    AddBox(mesh, lo, hi, {material, material, material, material, material, material});
}

const XMaterial Shirt = fixture::XColour(0.22f, 0.38f, 0.78f), Skin = fixture::XColour(0.93f, 0.77f, 0.62f),
                Hair = fixture::XColour(0.34f, 0.2f, 0.12f), Trousers = fixture::XColour(0.24f, 0.22f, 0.26f),
                Shoe = fixture::XColour(0.36f, 0.2f, 0.1f);

// Unit boxes: the body stands on its origin; arms and legs hang from it (their pivot: shoulder, hip).
XMesh BodyMesh()
{
    XMesh mesh;
    mesh.name = "Body";
    mesh.materials = {Shirt};
    AddBox(mesh, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 0);
    return mesh;
}

XMesh HeadMesh()
{
    XMesh mesh;
    mesh.name = "Head";
    mesh.materials = {fixture::XColour(1, 1, 1, 1, "face.bmp"), Skin, Hair};
    AddBox(mesh, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {0, 1, 1, 1, 2, 1});
    return mesh;
}

XMesh ArmMesh()
{
    XMesh mesh;
    mesh.name = "Arm";
    mesh.materials = {Shirt, Skin};
    AddBox(mesh, {-0.5f, -0.7f, -0.5f}, {0.5f, 0, 0.5f}, 0);
    AddBox(mesh, {-0.45f, -1, -0.45f}, {0.45f, -0.7f, 0.45f}, 1);
    return mesh;
}

XMesh LegMesh()
{
    XMesh mesh;
    mesh.name = "Leg";
    mesh.materials = {Trousers, Shoe};
    AddBox(mesh, {-0.5f, -0.88f, -0.5f}, {0.5f, 0, 0.5f}, 0);
    AddBox(mesh, {-0.55f, -1, -0.75f}, {0.55f, -0.88f, 0.55f}, 1); // the shoe reaches forward (-Z)
    return mesh;
}

// Sizes in world units.
constexpr double LegLength = 38, HipX = 7, ShoulderX = 17.5, BodyHeight = 30, HeadSize = 18;

MrlPart Part(int16_t mesh, std::array<double, 3> scale, std::array<double, 3> position, std::array<double, 3> degrees)
{
    MrlPart part = fixture::CharaPart(mesh);
    for (int a = 0; a < 3; ++a) {
        part.scale[a] = scale[a];
        part.position[a] = position[a];
        part.rotation[a] = int16_t(std::lround(degrees[a]));
    }
    return part;
}

// One pose: legs swung forward by legSwing degrees (the left one, on +X; the right one back by as much), arms the
// other way by armSwing, the right arm raised sideways by rightArmRaise degrees. The hips drop as the legs open so
// that the feet stay on the ground.
std::vector<MrlPart> Pose(double legSwing, double armSwing, double rightArmRaise)
{
    const double hip = std::round(LegLength * std::cos(legSwing * Pi / 180) * 10) / 10;
    const double waist = hip - 2, shoulder = waist + BodyHeight - 2;
    const std::array<double, 3> legScale{11, LegLength, 12}, armScale{8, 28, 9};
    return {
        Part(Body, {26, BodyHeight, 15}, {0, waist, 0}, {0, 0, 0}),
        Part(Head, {HeadSize, HeadSize, HeadSize}, {0, waist + BodyHeight + 1, 0}, {0, 0, 0}),
        Part(Leg, legScale, {HipX, hip, 0}, {legSwing, 0, 0}),
        Part(Leg, legScale, {-HipX, hip, 0}, {-legSwing, 0, 0}),
        Part(Arm, armScale, {ShoulderX, shoulder, 0}, {-armSwing, 0, 0}),
        Part(Arm, armScale, {-ShoulderX, shoulder, 0}, {armSwing, 0, -rightArmRaise}),
    };
}

std::string Label(const char* stem, int frame)
{
    char text[18];
    std::snprintf(text, sizeof text, "%s%02d", stem, frame);
    return text;
}

} // namespace

std::vector<FigureMesh> FigureMeshes()
{
    return {{"chara\\body.x", fixture::XMeshFile(BodyMesh())},
            {"chara\\head.x", fixture::XMeshFile(HeadMesh())},
            {"chara\\arm.x", fixture::XMeshFile(ArmMesh())},
            {"chara\\leg.x", fixture::XMeshFile(LegMesh())}};
}

fixture::CharaDesc FigureChara()
{
    fixture::CharaDesc chara;
    for (const FigureMesh& mesh : FigureMeshes()) chara.meshes.push_back(fixture::CharaMesh(mesh.name));

    fixture::CharaMotionDesc stand = fixture::CharaMotion(StandMotion, {fixture::CharaFrame("stand", Pose(0, 0, 0))});

    fixture::CharaMotionDesc walk = fixture::CharaMotion(WalkMotion);
    constexpr int walkFrames = 16;
    for (int k = 0; k < walkFrames; ++k) {
        const double swing = 32 * std::sin(2 * Pi * k / walkFrames);
        walk.frames.push_back(fixture::CharaFrame(Label("walk", k), Pose(swing, 0.8 * swing, 0)));
    }

    fixture::CharaMotionDesc wave = fixture::CharaMotion(WaveMotion);
    constexpr int waveFrames = 12;
    for (int k = 0; k < waveFrames; ++k) {
        const double raise = 150 + 22 * std::sin(2 * Pi * k / waveFrames);
        wave.frames.push_back(fixture::CharaFrame(Label("wave", k), Pose(0, 0, raise)));
    }

    chara.motions = {stand, walk, wave};
    return chara;
}

} // namespace sampledata
