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

std::int32_t currentFrame()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? std::int32_t(root->getFrameCounter()) : 0;
}

// The 16-block cell of a world position, with the arithmetic shift of negative cells.
ZEPH::Vector3 cellOrigin(const ZEPH::Vector3& position)
{
    const auto origin = [](float value) { return float((std::int32_t(std::floor(value)) >> 4) * 16); };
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

ZEPH::String ObjectRenderManager::makeBlockKey(const ZEPH::Vector3& blockOffset, std::int32_t objId,
                                               std::int32_t blockId)
{
    char key[256];
    const int length = std::snprintf(key, sizeof key, "blockKey:%f,%f,%f;objId:%d;blockId:%d", double(blockOffset.x),
                                     double(blockOffset.y), double(blockOffset.z), objId, blockId);
    return ZEPH::String(key, std::size_t(std::clamp(length, 0, int(sizeof key) - 1)));
}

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
            const float moved =
                (newLocal[axis] + float(coordinates[axis]) / BlockVertexUnits - oldLocal[axis]) * BlockVertexUnits +
                0.5f;
            coordinates[axis] = std::uint16_t(std::clamp(moved, 0.0f, float(BlockVertexLimit)));
        }
        std::memcpy(vertex, coordinates, sizeof coordinates);
    }
}

void ObjectRenderManager::addEntityBlock(MapInstance* map, std::int32_t objId, const ZEPH::Vector3& blockOffset,
                                         std::int32_t blockId, const ZEPH::Vector3& entityPosition)
{
    const ZEPH::Vector3 position = blockOffset + entityPosition;
    const ZEPH::Vector3 chunkOrigin = cellOrigin(position);
    const ZEPH::String key = makeBlockKey(blockOffset, objId, blockId);
    if (auto found = blockMeshes.find(key); found != blockMeshes.end())
    {
        BlockMeshEntry& entry = found->second;
        entry.lastFrame = currentFrame();
        if (entry.vertices == nullptr || entry.quadCount < 1)
            return;
        moveBlockMesh(entry, position, chunkOrigin);
        entry.localOrigin = position - chunkOrigin;
        entry.chunkOrigin = chunkOrigin;
        return;
    }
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
    entry.quadCount = config->usesFaceTextures ? 6 : std::int32_t(config->quads.size());
    if (entry.quadCount > 0)
    {
        entry.vertices = std::make_unique<std::uint8_t[]>(std::size_t(entry.quadCount) * BlockQuadBytes);
        tessellate(*config, *map, position, entry.vertices.get(), entry.quadCount);
    }
    blockMeshes.emplace(key, std::move(entry));
}

void ObjectRenderManager::renderBlockMeshes()
{
    const std::int32_t frame = currentFrame();
    for (auto it = blockMeshes.begin(); it != blockMeshes.end();)
    {
        BlockMeshEntry& entry = it->second;
        if (entry.lastFrame == frame)
        {
            if (entry.vertices != nullptr)
                if (ZEPH::TessRenderable* renderable =
                        getTessRenderable(entry.texture, std::uint32_t(entry.quadCount), entry.chunkOrigin))
                    renderable->addQuads(std::uint32_t(entry.quadCount), entry.vertices.get(), false);
            ++it;
        }
        else if (std::abs(std::int64_t(frame) - entry.lastFrame) <= BlockMeshLife)
            ++it;
        else
            it = blockMeshes.erase(it);
    }
}
}
