/*
 * Builds the solid pieces of the handle gizmos as vertex data. A build function fills points,
 * normals and quad indices, and the matching write function expands the quads into interleaved
 * position and normal floats. Each writer returns the pointer just past its last float, so pieces
 * can follow one another in one buffer. The remaining helpers snap values, normalise vectors, find
 * the camera and check axis counts.
 */
#include "engine/gizmo/GizmoMeshParts.h"

#include "engine/log/Log.h"
#include "engine/scene/Camera.h"

#include <cmath>

namespace ZEPH
{
namespace GizmoMeshParts
{
namespace
{
constexpr int kSides = 12;
constexpr float kDegrees30 = 0.5235988f;
}

void buildShaft(float radius, float start, float end, ShaftPoints& positions, ShaftPoints& normals,
                ShaftQuads& quads)
{
    for (int k = 0; k < kSides; ++k)
    {
        const float a = kDegrees30 * static_cast<float>(k);
        const Vector3 around(std::cos(a), std::sin(a), 0.0f);
        positions[2 * k] = {radius * around.x, radius * around.y, start};
        positions[2 * k + 1] = {radius * around.x, radius * around.y, end};
        normals[2 * k] = normals[2 * k + 1] = around;
        quads[k] = {2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2};
    }
    // For k = 11 the loop stored 22, 23, 25, 24, but the points end at index 23, so this overwrite
    // is what closes the ring.
    quads[kSides - 1] = {22, 23, 1, 0};
}

// Needs room at out for 432 floats: 12 quads of 6 vertices of 6 floats.
float* writeShaft(float* out, const ShaftPoints& positions, const ShaftPoints& normals, const ShaftQuads& quads)
{
    for (const auto& quad : quads)
    {
        for (const int corner : {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]})
            out = writeVertex(out, positions[corner], normals[corner]);
    }
    return out;
}

HandleCube buildCube(float halfSize, float end)
{
    const float h = halfSize;
    HandleCube cube;
    cube.corners = {{{h, h, end + h},
                     {h, h, end - h},
                     {-h, h, end + h},
                     {-h, h, end - h},
                     {h, -h, end + h},
                     {h, -h, end - h},
                     {-h, -h, end + h},
                     {-h, -h, end - h}}};
    cube.faceNormals = {{{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}}};
    // Entry f must stay in step with faceNormals[f]: face 0 uses corners 0, 1, 5 and 4, all at x =
    // h, with normal +X.
    cube.faces = {{{0, 1, 5, 4}, {2, 3, 7, 6}, {1, 5, 7, 3}, {0, 4, 6, 2}, {0, 1, 3, 2}, {4, 5, 7, 6}}};
    return cube;
}

float* writeCube(float* out, const HandleCube& cube)
{
    for (std::size_t f = 0; f < cube.faces.size(); ++f)
    {
        const auto& face = cube.faces[f];
        for (const int corner : {face[0], face[1], face[2], face[0], face[2], face[3]})
            out = writeVertex(out, cube.corners[corner], cube.faceNormals[f]);
    }
    return out;
}

// The step must not be zero. With step 5, 7 gives 1.4, rounded to 1, so 5; 7.5 gives 1.5, rounded
// to 2, so 10.
float snapToStep(float value, float step) { return std::round(value / step) * step; }

Vector3 unitOrSelf(const Vector3& v)
{
    const float length = v.length();
    return length < 1e-8f ? v : v * (1.0f / length);
}

Vector3 cameraPosition()
{
    const Camera* camera = Camera::getActiveCamera();
    return camera != nullptr ? camera->getPosition() : Vector3::ZERO;
}

bool isHandleAxisCount(const char* kind, std::int64_t axisCount)
{
    if (axisCount == 3 || axisCount == 6)
        return true;
    ZEPH_LOG_ERROR("%s: axis count %lld is neither 3 nor 6", kind, static_cast<long long>(axisCount));
    return false;
}
}
}
