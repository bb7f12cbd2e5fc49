#include "client/render/block/ChunkNeighbourhood.h"
#include "client/render/block/RenderBlock.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "engine/root/Root.h"
#include "logic/blockconfig/BlockConfigManager.h"

#include <algorithm>
#include <optional>

namespace QUADRON
{
namespace
{
struct Offset
{
    int x;
    int y;
    int z;
};

// Cube faces in the order they are tested, with their flags.
struct CubeNeighbour
{
    std::uint32_t flag;
    Offset step;
};
constexpr CubeNeighbour kCubeNeighbours[6] = {
    {RenderBlock::NegY, {0, -1, 0}}, {RenderBlock::PosY, {0, 1, 0}},  {RenderBlock::NegZ, {0, 0, -1}},
    {RenderBlock::PosZ, {0, 0, 1}},  {RenderBlock::NegX, {-1, 0, 0}}, {RenderBlock::PosX, {1, 0, 0}},
};

// Per corner slot: the cell in front of the face, the tangent axes giving b and c (0 x, 1 y,
// 2 z), the signs along them for entries 0..3, and the face's fixed shading.
struct CornerSlotLayout
{
    Offset front;
    int axisB;
    int axisC;
    int signB[4];
    int signC[4];
    float factor;
};
constexpr CornerSlotLayout kCornerSlots[6] = {
    {{0, 1, 0}, 2, 0, {1, 1, -1, -1}, {1, -1, 1, -1}, 1.0f},
    {{0, -1, 0}, 2, 0, {1, 1, -1, -1}, {1, -1, 1, -1}, 0.7f},
    {{1, 0, 0}, 2, 1, {1, -1, 1, -1}, {1, 1, -1, -1}, 0.8f},
    {{-1, 0, 0}, 2, 1, {1, -1, 1, -1}, {1, 1, -1, -1}, 0.8f},
    {{0, 0, 1}, 1, 0, {1, 1, -1, -1}, {1, -1, 1, -1}, 0.9f},
    {{0, 0, -1}, 1, 0, {1, 1, -1, -1}, {1, -1, 1, -1}, 0.9f},
};

constexpr int sampleIndex(int dx, int dy, int dz) { return (dx + 1) * 9 + (dy + 1) * 3 + (dz + 1); }

bool maxSkyLight()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getRenderSettings().switches().enableBlockMaxSkyLight;
}

void placeAt(RenderBlock& context, const BlockPos& pos)
{
    context.position[0] = float(pos.x);
    context.position[1] = float(pos.y);
    context.position[2] = float(pos.z);
}

BlockPos offsetBy(const BlockPos& pos, int dx, int dy, int dz) { return {pos.x + dx, pos.y + dy, pos.z + dz}; }

const BlockConfigClient& configAt(const ChunkNeighbourhood& area, BlockConfigManager& configs, const BlockPos& pos,
                                  bool loadResources)
{
    return BlockConfigClient::fromConfig(*configs.getConfig(std::int32_t(area.getBlockId(pos)), loadResources));
}

std::uint32_t cubeFaceFlags(const ChunkNeighbourhood& area, BlockConfigManager& configs, const BlockPos& pos,
                            const BlockConfigClient& block, bool loadResources)
{
    std::uint32_t flags = 0;
    for (const CubeNeighbour& face : kCubeNeighbours)
    {
        const BlockPos next = offsetBy(pos, face.step.x, face.step.y, face.step.z);
        if (RenderBlock::isFaceVisible(block, configAt(area, configs, next, loadResources)))
            flags |= face.flag;
    }
    return flags;
}

// The smoothed light of one type into its channel of every corner entry.
void gatherCornerLight(RenderBlock::CornerLightTable& table, const ChunkNeighbourhood& area, const BlockPos& pos,
                       int type, float multiplier, bool fullLight)
{
    const bool full = fullLight || (type == ChunkClient::SkyLight && maxSkyLight());
    int samples[27];
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
            {
                const int light = full ? 15 : area.getLight(type, offsetBy(pos, dx, dy, dz));
                samples[sampleIndex(dx, dy, dz)] = static_cast<int>(float(light) * multiplier);
            }
    for (int slot = 0; slot < 6; ++slot)
    {
        const CornerSlotLayout& layout = kCornerSlots[slot];
        for (int corner = 0; corner < 4; ++corner)
        {
            int b[3] = {layout.front.x, layout.front.y, layout.front.z};
            int c[3] = {layout.front.x, layout.front.y, layout.front.z};
            b[layout.axisB] += layout.signB[corner];
            c[layout.axisC] += layout.signC[corner];
            int d[3] = {b[0], b[1], b[2]};
            d[layout.axisC] += layout.signC[corner];
            const float value =
                RenderBlock::smoothCorner(samples[sampleIndex(layout.front.x, layout.front.y, layout.front.z)],
                                          samples[sampleIndex(b[0], b[1], b[2])], samples[sampleIndex(c[0], c[1], c[2])],
                                          samples[sampleIndex(d[0], d[1], d[2])]) *
                layout.factor / 15.0f;
            RenderBlock::CornerLight& entry = table[std::size_t(slot * 4 + corner)];
            switch (type)
            {
            case ChunkClient::LightR:
                entry.r = value;
                break;
            case ChunkClient::LightG:
                entry.g = value;
                break;
            case ChunkClient::LightB:
                entry.b = value;
                break;
            default:
                entry.s = value;
                break;
            }
        }
    }
}

bool allNeighboursOpaque(const ChunkNeighbourhood& area, BlockConfigManager& configs, const BlockPos& pos,
                         bool loadResources)
{
    return std::all_of(std::begin(kCubeNeighbours), std::end(kCubeNeighbours), [&](const CubeNeighbour& face) {
        return configAt(area, configs, offsetBy(pos, face.step.x, face.step.y, face.step.z), loadResources)
            .isOpaqueFullCube;
    });
}
}

float RenderBlock::smoothCorner(int a, int b, int c, int d)
{
    const int lo = a - 14;
    const int hi = a + 14;
    const int bc = std::clamp(b, lo, hi);
    const int cc = std::clamp(c, lo, hi);
    // A neighbour far darker or brighter than the front cell is a wall: the diagonal behind
    // it must not leak through.
    if (bc == b)
        return float(a + bc + cc + std::clamp(d, b - 14, b + 14)) * 0.25f;
    if (cc == c)
        return float(a + bc + cc + std::clamp(d, c - 14, c + 14)) * 0.25f;
    return float(a + bc + cc) * 0.33333334f;
}

bool RenderBlock::isFaceVisible(const BlockConfigClient& block, const BlockConfigClient& neighbour)
{
    if (neighbour.cullAdjacency)
        return false;
    if (block.blockGroup > 0 && block.blockGroup == neighbour.blockGroup)
        return false;
    if (!neighbour.renderable)
        return true;
    return !block.cullIfAdjacentRenderable && !neighbour.isOpaqueFullCube &&
           (block.isOpaqueFullCube || block.renderPass != neighbour.renderPass || !neighbour.usesFaceTextures);
}

void RenderBlock::gatherLight(RenderBlock& context, const ChunkNeighbourhood* neighbourhood, const BlockPos& pos,
                              MapInstance& map, const BlockConfigClient& config, bool fullLight)
{
    std::optional<ChunkNeighbourhood> own;
    if (neighbourhood == nullptr)
        neighbourhood = &own.emplace(map, chunkPosOf(pos));
    if (!context.cornerLights)
        context.cornerLights = std::make_unique<CornerLightTable>();
    const ChunkClientMap* lightMap = neighbourhood->clientMap();
    const bool noLightData = lightMap == nullptr || lightMap->isMaxLightMode();
    context.skyFactor = noLightData ? 1.0f : std::clamp(lightMap->getSkyLightScale(), 0.0f, 1.0f);
    gatherCornerLight(*context.cornerLights, *neighbourhood, pos, ChunkClient::SkyLight, context.skyFactor, fullLight);
    for (int type = ChunkClient::LightR; type <= ChunkClient::LightB; ++type)
        gatherCornerLight(*context.cornerLights, *neighbourhood, pos, type, 1.0f, false);
    context.colourMultiplier[0] = config.color.r;
    context.colourMultiplier[1] = config.color.g;
    context.colourMultiplier[2] = config.color.b;
    context.colourMultiplier[3] = config.color.a;
    context.reflectSkyBox = config.reflectSkyBox;
    context.colorScale = config.colorScale;
    context.emissionScale = config.emissionScale;
    context.noLightData = noLightData;
}

void RenderBlock::prepareSectionBlock(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                      BlockConfigManager& configs, bool loadResources)
{
    placeAt(context, pos);
    const ChunkNeighbourhood area(map, chunkPosOf(pos));
    const BlockConfigClient& block = configAt(area, configs, pos, loadResources);
    gatherLight(context, &area, pos, map, block, false);

    context.cellLight.r = float(area.getLight(ChunkClient::LightR, pos)) / 15.0f;
    context.cellLight.g = float(area.getLight(ChunkClient::LightG, pos)) / 15.0f;
    context.cellLight.b = float(area.getLight(ChunkClient::LightB, pos)) / 15.0f;
    const float sky = maxSkyLight() ? 1.0f : float(area.getLight(ChunkClient::SkyLight, pos)) / 15.0f;
    context.cellLight.s = sky * context.skyFactor;

    context.keptQuads.clear();
    if (block.usesFaceTextures)
    {
        context.faceFlags = cubeFaceFlags(area, configs, pos, block, loadResources);
        return;
    }
    if (block.cullIfAdjacentOpaque && allNeighboursOpaque(area, configs, pos, loadResources))
        return;
    context.keptQuads.reserve(block.quads.size());
    context.cornerOverrides.assign(block.quads.size() * 4, ZEPH::Vector4());
    for (std::size_t i = 0; i < block.quads.size(); ++i)
    {
        const QuadConfig& quad = block.quads[i];
        if (quad.cullFace[0] != 0 || quad.cullFace[1] != 0 || quad.cullFace[2] != 0)
        {
            const BlockConfigClient& neighbour =
                configAt(area, configs, offsetBy(pos, quad.cullFace[0], quad.cullFace[1], quad.cullFace[2]),
                         loadResources);
            if (neighbour.isOpaqueFullCube)
                continue;
            if (block.blockGroup > 0 && block.blockGroup == neighbour.blockGroup)
                continue;
            if (block.isCalculateAdjacentQuadCull && neighbour.isCalculateAdjacentQuadCull &&
                !cullAdjacentQuad(context, quad, i, neighbour))
                continue;
        }
        context.keptQuads.push_back(&quad);
    }
}

void RenderBlock::prepareWidgetBlock(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                     BlockConfigManager& configs, bool loadResources)
{
    placeAt(context, pos);
    const ChunkNeighbourhood area(map, chunkPosOf(pos));
    const BlockConfigClient& block = configAt(area, configs, pos, loadResources);
    if (block.usesFaceTextures)
        context.faceFlags = cubeFaceFlags(area, configs, pos, block, loadResources);
}
}
