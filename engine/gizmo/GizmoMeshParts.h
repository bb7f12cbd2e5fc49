#pragma once

#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
// What the handle gizmos build alike: vertices of position and normal (six floats), the
// twelve-sided shaft along local +Z that the move and scale handles share, and snapping to a
// step.
namespace GizmoMeshParts
{
using ShaftPoints = std::array<Vector3, 24>;
using ShaftQuads = std::array<std::array<std::int32_t, 4>, 12>;
// Six triangle vertices a shaft draws with.
constexpr std::uint32_t ShaftVertexCount = 72;

inline float* writeVertex(float* out, const Vector3& position, const Vector3& normal)
{
    *out++ = position.x;
    *out++ = position.y;
    *out++ = position.z;
    *out++ = normal.x;
    *out++ = normal.y;
    *out++ = normal.z;
    return out;
}
// Bottom and top points of each side (2k, 2k + 1, at 30k degrees about +Z), their outward
// normals, and the side quads (2k, 2k + 1, 2k + 3, 2k + 2), the last closing onto the first pair.
void buildShaft(float radius, float start, float end, ShaftPoints& positions, ShaftPoints& normals,
                ShaftQuads& quads);
// Each quad (a, b, c, d) as the triangles (a, b, c) and (a, c, d).
float* writeShaft(float* out, const ShaftPoints& positions, const ShaftPoints& normals, const ShaftQuads& quads);

// The box that ends a scale handle: half size h about (0, 0, end), its corners (+-h, +-h, end +- h),
// and its faces +X, -X, -Z, +Z, +Y, -Y, each with its own normal.
struct HandleCube
{
    std::array<Vector3, 8> corners{};
    std::array<Vector3, 6> faceNormals{};
    std::array<std::array<std::int32_t, 4>, 6> faces{};
};
// Six triangle vertices a cube face draws with.
constexpr std::uint32_t CubeVertexCount = 36;
HandleCube buildCube(float halfSize, float end);
// Each face as two triangles, every vertex carrying the face's normal.
float* writeCube(float* out, const HandleCube& cube);
// The multiple of step nearest to value, halves away from zero.
float snapToStep(float value, float step);
// Unit length, or the vector itself when shorter than 1e-8.
Vector3 unitOrSelf(const Vector3& v);
// The active camera's position; the origin without one.
Vector3 cameraPosition();
// Whether a handle gizmo may have that many axes (3 or 6); an error line names the kind otherwise.
bool isHandleAxisCount(const char* kind, std::int64_t axisCount);
// The gizmo when it was made and set up; a made one that failed its set-up is deleted.
template <typename Gizmo>
Gizmo* keptIfSetUp(Gizmo* gizmo, bool setUp)
{
    if (gizmo != nullptr && !setUp)
    {
        delete gizmo;
        return nullptr;
    }
    return gizmo;
}
}
}
