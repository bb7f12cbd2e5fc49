/*
 * Merges the surface of one part into a batch as world-space vertices and 16-bit triangle indices.
 * For each vertex, appendPart scales the uv by the part's size, moves the position, turns the
 * normal and grows the batch's bounds. Colours arrive already packed in the layout packBatchColour
 * produces and are split into bytes again. Parts are appended one after another, so each part's
 * indices are shifted by the vertices already present.
 */
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Transform.h"
#include "logic/world/StaticBatchData.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr std::size_t MaxBatchVertices = 65536;
// For a unit normal this means within about 8 degrees of the axis.
constexpr float AxisFace = 0.99f;

// Texture repeats follow the face's extent for the shapes whose uvs are per face.
ZEPH::Vector2 scaledUv(const StaticBatchPartInput& part, const ZEPH::Vector2& uv, const ZEPH::Vector3& normal)
{
    const ZEPH::Vector3& s = part.size;
    ZEPH::Vector2 out = uv;
    switch (part.shapeKind)
    {
    // Picks the two sizes that span the face. On a box of size (4, 1, 2), uv (1, 1) on the top
    // face becomes (2, 4). A normal near no axis leaves the uv to uvScale alone.
    case 1:
        if (std::fabs(normal.y) > AxisFace)
            out = {uv.x * s.z, uv.y * s.x};
        else if (std::fabs(normal.z) > AxisFace)
            out = {uv.x * s.x, uv.y * s.y};
        else if (std::fabs(normal.x) > AxisFace)
            out = {uv.x * s.z, uv.y * s.y};
        break;
    case 2:
    case 7:
        out = {uv.x * s.x, uv.y * s.x};
        break;
    case 3:
    case 4:
        // Faces pointing up or down repeat by x in both directions, the others by x around and y
        // along the height.
        out = std::fabs(normal.y) >= AxisFace ? ZEPH::Vector2(uv.x * s.x, uv.y * s.x)
                                              : ZEPH::Vector2(uv.x * s.x, uv.y * s.y);
        break;
    default:
        break;
    }
    return {out.x * part.uvScale.x, out.y * part.uvScale.y};
}

// A normal a little past unit length (or not a number) still packs within a byte.
std::uint8_t packNormal(float component)
{
    const float packed = (component + 1.0f) * 127.5f;
    // The comparisons come before the cast, so only values within a byte are converted. 1 packs to
    // 255, 0 to 127 and -1 to 0; not a number fails both tests and gives 0.
    return packed >= 255.0f ? 255 : packed > 0.0f ? static_cast<std::uint8_t>(packed) : 0;
}
}

std::uint32_t packBatchColour(const ZEPH::Color& colour)
{
    const auto channel = [](float value) -> std::uint32_t {
        // The added 0.5 rounds to the nearest step: 0.5 becomes 128.
        return value >= 1.0f ? 255u : value > 0.0f ? static_cast<std::uint32_t>(value * 255.0f + 0.5f) : 0u;
    };
    return channel(colour.a) << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

void appendPart(StaticBatchData& batch, const StaticBatchPartInput& part)
{
    if (part.positions == nullptr || part.normals == nullptr || part.world == nullptr)
        return;
    const std::vector<ZEPH::Vector3>& positions = *part.positions;
    const std::size_t n = positions.size();
    // A surface without a full triangle, or whose normals don't pair up with its positions, is
    // skipped without a log entry.
    if (n < 3 || part.normals->size() != n)
        return;
    // Checked before anything is appended, so a refused part leaves the batch unchanged. A batch
    // of 65,530 vertices still takes 6 more but not 7.
    if (batch.vertices.size() + n > MaxBatchVertices)
    {
        ZEPH_LOG_ERROR("appendPart: %zu vertices would take the batch past %zu", n, MaxBatchVertices);
        return;
    }
    // The cast loses nothing: with n at least 3 and the limit passed, base is at most 65,533.
    const auto base = static_cast<std::uint16_t>(batch.vertices.size());
    const bool indexed = part.indices != nullptr && !part.indices->empty();
    if (indexed)
    {
        const std::vector<std::int32_t>& indices = *part.indices;
        // Leftover indices that don't fill a triangle are dropped, so 7 indices give two
        // triangles.
        for (std::size_t i = 0; i + 3 <= indices.size(); i += 3)
            for (std::size_t k = i; k < i + 3; ++k)
                batch.indices.push_back(static_cast<std::uint16_t>(base + indices[k]));
    }
    // Normals take only this rotation, while positions take the whole basis and the origin.
    const ZEPH::Quaternion rotation = part.world->basis.toQuaternionChecked();
    const std::uint8_t r = static_cast<std::uint8_t>(part.colour >> 16);
    const std::uint8_t g = static_cast<std::uint8_t>(part.colour >> 8);
    const std::uint8_t b = static_cast<std::uint8_t>(part.colour);
    const std::uint8_t a = static_cast<std::uint8_t>(part.colour >> 24);
    for (std::size_t i = 0; i < n; ++i)
    {
        const ZEPH::Vector3& normal = (*part.normals)[i];
        const ZEPH::Vector2 uv = part.uvs != nullptr && i < part.uvs->size() ? (*part.uvs)[i] : ZEPH::Vector2();
        // Uses the normal before it is turned, because part.size is measured along the part's own
        // axes. The turned normal of a rotated box would select the wrong pair of sizes.
        const ZEPH::Vector2 mapped = scaledUv(part, uv, normal);
        const ZEPH::Vector3 position = part.world->basis * positions[i] + part.world->origin;
        const ZEPH::Vector3 turned = rotation * normal;
        StaticBatchVertex vertex;
        vertex.position[0] = position.x;
        vertex.position[1] = position.y;
        vertex.position[2] = position.z;
        vertex.uv[0] = mapped.x;
        vertex.uv[1] = mapped.y;
        vertex.normal[0] = packNormal(turned.x);
        vertex.normal[1] = packNormal(turned.y);
        vertex.normal[2] = packNormal(turned.z);
        // Only the low byte is kept, so the default index -1 is stored as 255.
        vertex.normal[3] = static_cast<std::uint8_t>(part.textureIndex);
        vertex.colour[0] = r;
        vertex.colour[1] = g;
        vertex.colour[2] = b;
        vertex.colour[3] = a;
        batch.vertices.push_back(vertex);
        if (!indexed)
            batch.indices.push_back(static_cast<std::uint16_t>(base + i));
        batch.bounds.mergePoint(position);
    }
}
}
