/*
 * Keeps one small quad mesh for a block drawn at an entity and feeds these meshes into tessellated
 * renderables. addEntityBlock finds the mesh and shifts its vertices if the block has moved, or
 * has it tessellated the first time. renderBlockMeshes then adds the meshes marked in this frame
 * to renderables of the same texture and 16-block cell, and drops those unused for too long.
 * blockRequests and m_requestOrder are shortcuts that hold iterators into blockMeshes, so an
 * erased mesh has to leave all three. The requests of a frame come before renderBlockMeshes, which
 * rewinds the request cursor.
 */
#include "client/block/BlockConfigClient.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/textureatlas/TextureAtlas.h"
#include "engine/root/Root.h"
#include "engine/tesspass/TessRenderable.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QUADRON
{
namespace
{
constexpr std::size_t BlockVertexBytes = 32;
constexpr std::size_t BlockQuadBytes = 4 * BlockVertexBytes;
// 2 to the power 30: exact as a float and inside the range of std::int32_t on both sides of zero.
constexpr float CellBound = 1073741824.0f;

std::int32_t currentFrame()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? std::int32_t(root->getFrameCounter()) : 0;
}

// The 16-block cell of a world position, with the arithmetic shift of negative cells. A
// position from the world far outside it (or not a number) stays inside the integer range.
ZEPH::Vector3 cellOrigin(const ZEPH::Vector3& position)
{
    const auto origin = [](float value) {
        // std::clamp would hand a NaN on, and converting that to an integer is undefined, hence
        // the comparison with itself first.
        const float cell = std::floor(value == value ? std::clamp(value, -CellBound, CellBound) : 0.0f);
        // The shift rounds down: -1 gives cell -1 and origin -16, where a division by 16 would
        // give 0. 35.7 gives cell 2 and origin 32.
        return float((std::int32_t(cell) >> 4) * 16);
    };
    return {origin(position.x), origin(position.y), origin(position.z)};
}

// At OpenGL ES 2 blocks draw from their atlas, otherwise from their texture array.
ZEPH::Texture* blockTexture(const BlockConfigClient& config)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root != nullptr && root->getRenderSettings().world().glesVersion == 2)
        return config.textureAtlas != nullptr ? config.textureAtlas->getTexture() : nullptr;
    return config.blockTexture;
}

const BlockConfigClient* clientConfig(MapInstance& map, std::int32_t blockId)
{
    World* world = map.getWorld();
    BlockConfigManager* configs = world != nullptr ? world->getBlockConfigManager() : nullptr;
    if (configs == nullptr)
        return nullptr;
    const std::shared_ptr<BlockConfig> config = configs->getConfig(blockId, true);
    return config != nullptr ? &BlockConfigClient::fromConfig(*config) : nullptr;
}
}

// %f writes six decimals, so offsets that differ by less can end in the same key and share one
// mesh: 0.5 and 0.50000006 both read 0.500000.
ZEPH::String ObjectRenderManager::makeBlockKey(const ZEPH::Vector3& blockOffset, std::int32_t objId,
                                               std::int32_t blockId)
{
    char key[256];
    const int length = std::snprintf(key, sizeof key, "blockKey:%f,%f,%f;objId:%d;blockId:%d", double(blockOffset.x),
                                     double(blockOffset.y), double(blockOffset.z), objId, blockId);
    // snprintf answers a negative number on failure and the untruncated length when the buffer is
    // too short; the clamp keeps both inside the buffer.
    return ZEPH::String(key, std::size_t(std::clamp(length, 0, int(sizeof key) - 1)));
}

// Shifts the three 16-bit coordinates at the start of each vertex, counted in steps of 1 /
// BlockVertexUnits from the cell origin, by the change of the block's local origin. A corner at
// 3.5 of a block going from local 3 to local 5 ends at 5.5. The old origin is read from the entry,
// so the caller may store the new one only afterwards.
void ObjectRenderManager::moveBlockMesh(BlockMeshEntry& entry, const ZEPH::Vector3& position,
                                        const ZEPH::Vector3& chunkOrigin)
{
    const ZEPH::Vector3 local = position - chunkOrigin;
    const float newLocal[3] = {local.x, local.y, local.z};
    const float oldLocal[3] = {entry.localOrigin.x, entry.localOrigin.y, entry.localOrigin.z};
    std::uint8_t* vertex = entry.vertices.get();
    for (std::int32_t k = 0; k < entry.quadCount * 4; ++k, vertex += BlockVertexBytes)
    {
        std::uint16_t coordinates[3];
        std::memcpy(coordinates, vertex, sizeof coordinates);
        for (int axis = 0; axis < 3; ++axis)
        {
            // The cast truncates, so the added 0.5 rounds to the nearest step; without it a small
            // float error could lower a coordinate by a whole step at each move.
            const float moved =
                (newLocal[axis] + float(coordinates[axis]) / BlockVertexUnits - oldLocal[axis]) * BlockVertexUnits +
                0.5f;
            // Not a number ends at 0 with the negative values.
            coordinates[axis] = std::uint16_t(moved > 0.0f ? std::min(moved, float(BlockVertexLimit)) : 0.0f);
        }
        std::memcpy(vertex, coordinates, sizeof coordinates);
    }
}

// Works on the bits of the offset, so a repeated request is looked up without formatting its text
// key.
std::size_t ObjectRenderManager::BlockRequestHash::operator()(const BlockRequest& request) const
{
    std::size_t hash = std::size_t(request.objId) * 0x9E3779B97F4A7C15ull ^ std::size_t(std::uint32_t(request.blockId));
    for (const std::uint32_t bits : request.offsetBits)
        hash = (hash ^ bits) * 0x100000001B3ull;
    return hash;
}

// Tries the cheapest way first: the slot at the cursor, then the request map, then the text key.
// key is written only in the last case, so it is valid for the caller whenever end() is returned,
// which is when a new mesh needs it.
ObjectRenderManager::BlockMeshes::iterator ObjectRenderManager::findBlockMesh(const BlockRequest& request,
                                                                           const ZEPH::Vector3& blockOffset,
                                                                           ZEPH::String& key)
{
    // Entities are mostly drawn in the same order frame after frame.
    if (m_nRequestCursor < m_requestOrder.size() && m_requestOrder[m_nRequestCursor].first == request)
        return m_requestOrder[m_nRequestCursor++].second;
    auto found = blockMeshes.end();
    if (const auto known = blockRequests.find(request); known != blockRequests.end())
        found = known->second;
    else
    {
        key = makeBlockKey(blockOffset, request.objId, request.blockId);
        found = blockMeshes.find(key);
        if (found != blockMeshes.end())
            blockRequests.emplace(request, found);
    }
    if (found != blockMeshes.end())
        noteRequest(request, found);
    return found;
}

// Writes the request into the slot where the prediction failed, so the list takes on the new
// order. With A, B, C stored and only A, C requested, slot 1 becomes C, and the next frame hits
// both slots.
void ObjectRenderManager::noteRequest(const BlockRequest& request, BlockMeshes::iterator mesh)
{
    if (m_nRequestCursor < m_requestOrder.size())
        m_requestOrder[m_nRequestCursor] = {request, mesh};
    else
        m_requestOrder.emplace_back(request, mesh);
    ++m_nRequestCursor;
}

void ObjectRenderManager::addEntityBlock(MapInstance* map, std::int32_t objId, const ZEPH::Vector3& blockOffset,
                                         std::int32_t blockId, const ZEPH::Vector3& entityPosition)
{
    const ZEPH::Vector3 position = blockOffset + entityPosition;
    const ZEPH::Vector3 chunkOrigin = cellOrigin(position);
    BlockRequest request{{}, objId, blockId};
    std::memcpy(request.offsetBits, &blockOffset, sizeof request.offsetBits);
    ZEPH::String key;
    const auto found = findBlockMesh(request, blockOffset, key);
    if (found != blockMeshes.end())
    {
        BlockMeshEntry& entry = found->second;
        // The mark comes before any return below: renderBlockMeshes draws only entries that carry
        // the current frame, moved or not.
        entry.lastFrame = currentFrame();
        const ZEPH::Vector3 local = position - chunkOrigin;
        // Standing still moves no vertex: the rule gives every position back as it was.
        if (entry.vertices == nullptr || entry.quadCount < 1 ||
            (local == entry.localOrigin && chunkOrigin == entry.chunkOrigin))
            return;
        moveBlockMesh(entry, position, chunkOrigin);
        entry.localOrigin = local;
        entry.chunkOrigin = chunkOrigin;
        return;
    }
    // From here on the mesh is made. Only this part needs the map; a known mesh is moved without
    // it.
    const BlockTessellator& tessellate = blockTessellator();
    if (map == nullptr || !tessellate)
        return;
    const BlockConfigClient* config = clientConfig(*map, blockId);
    ZEPH::Texture* texture = config != nullptr ? blockTexture(*config) : nullptr;
    if (texture == nullptr)
        return;
    BlockMeshEntry entry;
    entry.lastFrame = currentFrame();
    entry.localOrigin = position - chunkOrigin;
    entry.chunkOrigin = chunkOrigin;
    entry.texture = texture;
    // A block without quads still gets an entry, with null vertices. Later requests then find it
    // and return early instead of looking up the configuration again.
    entry.quadCount = config->usesFaceTextures ? 6 : std::int32_t(config->quads.size());
    if (entry.quadCount > 0)
    {
        entry.vertices = std::make_unique<std::uint8_t[]>(std::size_t(entry.quadCount) * BlockQuadBytes);
        tessellate(*config, *map, position, entry.vertices.get(), entry.quadCount);
    }
    // The key was filled by findBlockMesh, which reached its last step because nothing was found.
    const auto made = blockMeshes.emplace(key, std::move(entry)).first;
    blockRequests.emplace(request, made);
    noteRequest(request, made);
}

// Entries not requested in this frame stay for up to BlockMeshLife frames, so a block that is
// briefly out of use needs no new tessellation. The distance is taken in 64 bits and without its
// sign: it cannot overflow, and it also holds if the counter has gone back.
void ObjectRenderManager::renderBlockMeshes()
{
    m_nRequestCursor = 0;
    const std::int32_t frame = currentFrame();
    // Blocks of one cell often follow each other: the last renderable is tried first.
    ZEPH::TessRenderable* last = nullptr;
    for (auto it = blockMeshes.begin(); it != blockMeshes.end();)
    {
        BlockMeshEntry& entry = it->second;
        if (entry.lastFrame == frame)
        {
            const auto quads = std::uint32_t(entry.quadCount);
            // The vertices are relative to the cell origin, so texture and origin both have to
            // match. A mesh is not split either: with 4 quads free, a block of 6 asks for another
            // renderable.
            const bool lastFits = last != nullptr && last->getTexture() == entry.texture &&
                                  last->getOrigin() == entry.chunkOrigin &&
                                  std::uint32_t(last->getCapacity() - last->getCount()) >= quads;
            if (entry.vertices != nullptr && !lastFits)
                last = getTessRenderable(entry.texture, quads, entry.chunkOrigin);
            if (entry.vertices != nullptr && last != nullptr)
                last->addQuads(quads, entry.vertices.get(), false);
            ++it;
        }
        else if (std::abs(std::int64_t(frame) - entry.lastFrame) <= BlockMeshLife)
            ++it;
        else
        {
            // Requests that point to this mesh go before the mesh does, since an iterator to an
            // erased element may not even be compared. The order list is dropped whole and fills
            // again with the next requests.
            std::erase_if(blockRequests, [it](const auto& request) { return request.second == it; });
            m_requestOrder.clear();
            it = blockMeshes.erase(it);
        }
    }
}
}
