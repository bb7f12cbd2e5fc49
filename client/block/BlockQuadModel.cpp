/*
 * Turns the "_quads" entries of a block table into finished quads. For each entry parseQuads reads
 * four corners and then derives what the table left out: normals, diffuse factors, light indices,
 * texture coordinates and the face to cull. Normals come first because the diffuse factors and
 * light indices are computed from them. An incomplete entry ends the walk and makes parseQuads
 * answer false, which sends the caller to the face textures instead. countSubRenderPasses runs
 * afterwards on the collected quads.
 */
#include "client/block/BlockConfigManagerClient.h"

#include "logic/configtable/ConfigTableReader.h"

#include <lua.hpp>

#include <array>
#include <cmath>

namespace QUADRON
{
namespace
{
using QuadConfig = BlockConfigClient::QuadConfig;
using QuadVertex = BlockConfigClient::QuadVertex;

// A normal within about 10 degrees of an axis takes the light of that face's nearest corner.
constexpr float AxisAlignedCosine = 0.9848f;
// Measured as the sum of the distances along the three axes, and exclusive.
constexpr float NearestCornerReach = 0.2f;

// A corner of the unit cell and the light index it stands for. The indices in the table below run
// from 0 to 23, each used once.
struct FaceCorner
{
    ZEPH::Vector3 position;
    std::int32_t lightIndex;
};

// Faces in test order +X, +Y, +Z, -X, -Y, -Z; each with its cell corners in test order.
constexpr std::array<std::array<FaceCorner, 4>, 6> FaceCorners{{
    {{{{1, 1, 1}, 8}, {{1, 0, 1}, 10}, {{1, 1, 0}, 9}, {{1, 0, 0}, 11}}},
    {{{{1, 1, 1}, 0}, {{0, 1, 1}, 1}, {{1, 1, 0}, 2}, {{0, 1, 0}, 3}}},
    {{{{1, 1, 1}, 16}, {{0, 1, 1}, 17}, {{1, 0, 1}, 18}, {{0, 0, 1}, 19}}},
    {{{{0, 1, 1}, 12}, {{0, 0, 1}, 14}, {{0, 1, 0}, 13}, {{0, 0, 0}, 15}}},
    {{{{1, 0, 1}, 4}, {{0, 0, 1}, 5}, {{1, 0, 0}, 6}, {{0, 0, 0}, 7}}},
    {{{{1, 1, 0}, 20}, {{0, 1, 0}, 21}, {{1, 0, 0}, 22}, {{0, 0, 0}, 23}}},
}};

float component(const ZEPH::Vector3& v, std::size_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The face of FaceCorners the normal points at, or -1.
std::int32_t alignedFace(const ZEPH::Vector3& normal)
{
    // Expects a unit normal. The limit is so close to 1 that at most one axis can pass it. (0, -1,
    // 0) gives 1 + 3 = 4, the row of corners with y = 0; (0.6, 0.8, 0) gives -1.
    for (std::size_t axis = 0; axis < 3; ++axis)
        if (component(normal, axis) >= AxisAlignedCosine)
            return std::int32_t(axis);
    for (std::size_t axis = 0; axis < 3; ++axis)
        if (component(normal, axis) <= -AxisAlignedCosine)
            return std::int32_t(axis + 3);
    return -1;
}

void readVector3(lua_State* L, int table, ZEPH::Vector3& out)
{
    const ConfigTableReader reader(L, table);
    reader.read("x", out.x);
    reader.read("y", out.y);
    reader.read("z", out.z);
}

// The corner table at the top of the stack; false without "position".
bool readQuadCorner(lua_State* L, QuadVertex& corner)
{
    const int table = lua_gettop(L);
    const ConfigTableReader reader(L, table);
    if (!reader.pushSubtable("position"))
        return false;
    // The subtable is on top of the stack, hence index -1; each successful pushSubtable here is
    // matched by a pop.
    readVector3(L, -1, corner.position);
    lua_pop(L, 1);
    reader.read("diffuseFactor", corner.diffuseFactor);
    reader.read("lightSourceIndex", corner.lightSourceIndex);
    if (reader.pushSubtable("normal"))
    {
        readVector3(L, -1, corner.normal);
        lua_pop(L, 1);
    }
    if (reader.pushSubtable("textureCoord"))
    {
        const ConfigTableReader coord(L, -1);
        coord.read("x", corner.textureCoord.x);
        coord.read("y", corner.textureCoord.y);
        lua_pop(L, 1);
    }
    return true;
}

// The four corners of the quad table at quadIndex, from "vertices" or else "pos".
bool readQuadCorners(lua_State* L, int quadIndex, QuadConfig& quad)
{
    // An entry of "vertices" is a full corner with its own "position", one of "pos" is the
    // position itself, so its other fields are left to be derived. When "vertices" is a table,
    // "pos" is not tried, even if a corner is incomplete. Elements after the fourth are ignored.
    const ConfigTableReader reader(L, quadIndex);
    const bool hasVertices = reader.pushSubtable("vertices");
    if (!hasVertices && !reader.pushSubtable("pos"))
        return false;
    const int corners = lua_gettop(L);
    bool complete = true;
    for (std::size_t i = 0; i < quad.vertices.size() && complete; ++i)
    {
        complete = lua_rawgeti(L, corners, lua_Integer(i + 1)) == LUA_TTABLE;
        if (complete && hasVertices)
            complete = readQuadCorner(L, quad.vertices[i]);
        else if (complete)
            readVector3(L, -1, quad.vertices[i].position);
        // lua_rawgeti pushed a value whatever its type, so this pop is due for an incomplete
        // corner too.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return complete;
}

// A triangle is given as a quad in which two corners coincide; all six pairs are compared, so the
// two need not be neighbours.
bool hasSharedCorner(const QuadConfig& quad)
{
    for (std::size_t i = 0; i < quad.vertices.size(); ++i)
        for (std::size_t j = i + 1; j < quad.vertices.size(); ++j)
            if (quad.vertices[i].position == quad.vertices[j].position)
                return true;
    return false;
}

// Fills in negative factors and keeps the others. The factor is a mean of 1 for up, 0.7 for down,
// 0.8 for x and 0.9 for z, weighted by the normal's components.
void assignDiffuseFactors(QuadConfig& quad)
{
    for (QuadVertex& corner : quad.vertices)
    {
        if (corner.diffuseFactor >= 0.0f)
            continue;
        const ZEPH::Vector3 magnitude = corner.normal.absolute();
        const float sum = magnitude.x + magnitude.y + magnitude.z;
        // Corners in a line have no normal; they are lit as if facing up.
        if (sum == 0.0f)
        {
            corner.diffuseFactor = 1.0f;
            continue;
        }
        // Divided by the sum and not the length, so that the weights add up to 1. For (0.6, 0.8,
        // 0) the sum is 1.4, n is about (0.429, 0.571, 0) and the factor 0.8 * 0.429 + 0.571,
        // about 0.914.
        const ZEPH::Vector3 n = corner.normal * (1.0f / sum);
        corner.diffuseFactor = 0.8f * std::fabs(n.x) + 0.9f * std::fabs(n.z) + (n.y >= 0.0f ? n.y : 0.7f * -n.y);
    }
}

void assignDefaultTextureCoords(QuadConfig& quad)
{
    constexpr std::array<ZEPH::Vector2, 4> Defaults{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    for (std::size_t i = 0; i < quad.vertices.size(); ++i)
    {
        ZEPH::Vector2& uv = quad.vertices[i].textureCoord;
        // The pair is replaced as a whole: a third corner that gives just x = 0.5 ends up with (1,
        // 1).
        if (uv.x == BlockConfigClient::NotGiven || uv.y == BlockConfigClient::NotGiven)
            uv = Defaults[i];
    }
}
}

// Normals from the table are brought to unit length, which alignedFace relies on; a zero normal is
// derived from the corner's two edges.
void BlockConfigManagerClient::calculateQuadNormals(QuadConfig& quad)
{
    for (std::size_t i = 0; i < quad.vertices.size(); ++i)
    {
        QuadVertex& corner = quad.vertices[i];
        if (corner.normal != ZEPH::Vector3::ZERO)
        {
            corner.normal.normalise();
            continue;
        }
        const ZEPH::Vector3& here = corner.position;
        const ZEPH::Vector3& next = quad.vertices[(i + 1) % 4].position;
        // i + 3 is i - 1 modulo 4 without going below zero.
        const ZEPH::Vector3& previous = quad.vertices[(i + 3) % 4].position;
        // The order of the corners decides the side. For (0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1,
        // 0) the first corner gives (0, 0, -1) x (-1, 0, 0) = (0, 1, 0), facing up. Where a
        // neighbour has the same position, one edge and so the product is zero.
        corner.normal = (here - next).cross(here - previous);
        corner.normal.normalise();
    }
}

std::int32_t BlockConfigManagerClient::pickNearestCorner(const ZEPH::Vector3& position, std::size_t face)
{
    std::int32_t nearest = -1;
    float nearestDistance = NearestCornerReach;
    for (const FaceCorner& candidate : FaceCorners[face])
    {
        const ZEPH::Vector3 offset = (position - candidate.position).absolute();
        const float distance = offset.x + offset.y + offset.z;
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = candidate.lightIndex;
        }
    }
    return nearest;
}

void BlockConfigManagerClient::assignLightSourceIndices(QuadConfig& quad)
{
    for (QuadVertex& corner : quad.vertices)
    {
        // -1 is a valid answer, no corner, and is kept; a lower value asks for the index to be
        // derived.
        if (corner.lightSourceIndex >= -1)
            continue;
        const std::int32_t face = alignedFace(corner.normal);
        corner.lightSourceIndex = face >= 0 ? pickNearestCorner(corner.position, std::size_t(face)) : -1;
    }
}

// Finds the side of the cell the quad lies flat on: all y = 1 gives {0, 1, 0}, all x = 0 gives
// {-1, 0, 0}. The comparison is exact, so a quad at 0.999 keeps {0, 0, 0}.
void BlockConfigManagerClient::calculateQuadCullFace(lua_State* L, int quadIndex, QuadConfig& quad)
{
    quad.cullFace = {0, 0, 0};
    bool ownCull = true;
    // Just an explicit false opts the quad out; a missing key goes on to the test.
    if (ConfigTableReader(L, quadIndex).read("cullIfAdjacentOpaque", ownCull) && !ownCull)
        return;
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        bool allOne = true;
        bool allZero = true;
        for (const QuadVertex& corner : quad.vertices)
        {
            const float value = component(corner.position, axis);
            allOne = allOne && value == 1.0f;
            allZero = allZero && value == 0.0f;
        }
        if (allOne || allZero)
        {
            quad.cullFace[axis] = allOne ? 1 : -1;
            return;
        }
    }
}

bool BlockConfigManagerClient::parseQuads(BlockConfigClient& config, const ConfigTableReader& table)
{
    if (!table.pushSubtable("_quads"))
        return false;
    lua_State* L = table.getState();
    const int quadTables = lua_gettop(L);
    bool complete = true;
    // complete is tested first, so nothing more is pushed after an incomplete entry.
    for (lua_Integer element = 1; complete && lua_rawgeti(L, quadTables, element) == LUA_TTABLE; ++element)
    {
        const int quadIndex = lua_gettop(L);
        QuadConfig quad;
        complete = readQuadCorners(L, quadIndex, quad);
        if (complete)
        {
            quad.isTriangle = hasSharedCorner(quad);
            calculateQuadNormals(quad);
            assignDiffuseFactors(quad);
            assignLightSourceIndices(quad);
            assignDefaultTextureCoords(quad);
            if (config.cullIfAdjacentOpaque)
                calculateQuadCullFace(L, quadIndex, quad);
            const ConfigTableReader reader(L, quadIndex);
            // The block's pass is the default, so config.renderPass must be read before the quads.
            quad.subRenderPass = config.renderPass;
            reader.read("subRenderPass", quad.subRenderPass);
            reader.read("texture", quad.texture);
            if (config.renderPass == SOLID_PURE_COLOR)
                quad.texture = "white.png";
            config.quads.push_back(std::move(quad));
        }
        lua_pop(L, 1);
    }
    // The element that ended the walk, or the incomplete one already popped.
    lua_settop(L, quadTables - 1);
    // An empty "_quads" table counts as complete, so such a block has neither quads nor face
    // textures. readLight uses this flag later.
    if (complete)
        config.usesFaceTextures = false;
    return complete;
}

void BlockConfigManagerClient::countSubRenderPasses(BlockConfigClient& config)
{
    // Cleared so that a second parse does not add to the first. Quads in the block's own pass are
    // not counted: with block pass 0, quads in 0, 6 and 6 give {6: 2}.
    config.subRenderPassCounts.clear();
    for (const QuadConfig& quad : config.quads)
        if (quad.subRenderPass != config.renderPass)
            ++config.subRenderPassCounts[quad.subRenderPass];
}
}
