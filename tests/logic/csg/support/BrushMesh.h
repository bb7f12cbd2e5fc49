#pragma once

#include "logic/csg/CSGBrush.h"
#include "tests/logic/csg/support/SolidMesh.h"

#include <memory>

// Between brushes (corners clockwise seen from the front) and judge meshes (counter-clockwise).
namespace CsgJudge
{
// One face per triangle, uvs from the corners' x and z, every face of the given colour value.
std::shared_ptr<QUADRON::CSGBrush> toBrush(const Mesh& mesh, int colourValue = 0);
// A triangle soup: three points per face.
Mesh toMesh(const QUADRON::CSGBrush& brush);
}
