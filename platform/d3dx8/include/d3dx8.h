#pragma once
// D3DX 8, the Direct3D 8 utility library: matrix helpers, textures from image files and bitmap resources, meshes
// from .x files.

#include "d3d8.h"
#include "d3dx8math.h"
#include "d3dx8mesh.h"
#include "d3dx8tex.h"
