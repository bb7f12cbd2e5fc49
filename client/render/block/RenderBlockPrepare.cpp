#include "client/render/block/ChunkNeighbourhood.h"
#include "client/render/block/RenderBlock.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "engine/root/Root.h"
#include "logic/world/BlockConfigManager.h"

#include <algorithm>
#include <array>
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

using LightSamples = int[ChunkClient::kLightTypes][27];

// The 27 cells around the block, every type, each trunc(L * multiplier); full light (asked for
// or the root's switch for sky) counts as 15.
void sampleLight(LightSamples& samples, const ChunkNeighbourhood& area, const BlockPos& pos, float skyMultiplier,
                 bool fullLight)
{
    const bool fullSky = fullLight || maxSkyLight();
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
        {
            int column[3][4];
            area.getColumnLights(offsetBy(pos, dx, 0, dz), column);
            for (int dy = -1; dy <= 1; ++dy)
            {
                const int(&light)[4] = column[dy + 1];
                const int cell = sampleIndex(dx, dy, dz);
                samples[ChunkClient::SkyLight][cell] = static_cast<int>(float(fullSky ? 15 : light[0]) * skyMultiplier);
                for (int type = ChunkClient::LightR; type <= ChunkClient::LightB; ++type)
                    samples[type][cell] = light[type];
            }
        }
}

// The sample cells a, b, c, d of every corner entry, and its face's shading.
struct CornerSamples
{
    int a, b, c, d;
    float factor;
};
constexpr std::array<CornerSamples, 24> cornerSampleTable()
{
    std::array<CornerSamples, 24> table{};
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
            table[std::size_t(slot * 4 + corner)] = {sampleIndex(layout.front.x, layout.front.y, layout.front.z),
                                                     sampleIndex(b[0], b[1], b[2]), sampleIndex(c[0], c[1], c[2]),
                                                     sampleIndex(d[0], d[1], d[2]), layout.factor};
        }
    }
    return table;
}
constexpr std::array<CornerSamples, 24> kCornerSamples = cornerSampleTable();

// The smoothed light of one type into its channel of every corner entry.
void smoothCornerLight(RenderBlock::CornerLightTable& table, const int (&samples)[27],
                       float RenderBlock::CornerLight::*channel)
{
    for (std::size_t entry = 0; entry < kCornerSamples.size(); ++entry)
    {
        const CornerSamples& at = kCornerSamples[entry];
        table[entry].*channel =
            RenderBlock::smoothCorner(samples[at.a], samples[at.b], samples[at.c], samples[at.d]) * at.factor / 15.0f;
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

void RenderBlock::takeBlockValues(RenderBlock& context, const ChunkNeighbourhood& area,
                                  const BlockConfigClient& config)
{
    const ChunkClientMap* lightMap = area.clientMap();
    context.noLightData = lightMap == nullptr || lightMap->isMaxLightMode();
    context.skyFactor = context.noLightData ? 1.0f : std::clamp(lightMap->getSkyLightScale(), 0.0f, 1.0f);
    context.colourMultiplier[0] = config.color.r;
    context.colourMultiplier[1] = config.color.g;
    context.colourMultiplier[2] = config.color.b;
    context.colourMultiplier[3] = config.color.a;
    context.reflectSkyBox = config.reflectSkyBox;
    context.colorScale = config.colorScale;
    context.emissionScale = config.emissionScale;
}

void RenderBlock::gatherCornerLight(RenderBlock& context, const ChunkNeighbourhood& area, const BlockPos& pos,
                                    bool fullLight)
{
    if (!context.cornerLights)
        context.cornerLights = std::make_unique<CornerLightTable>();
    // Sky light takes the sky factor and the full-light flag; block light neither.
    LightSamples samples;
    sampleLight(samples, area, pos, context.skyFactor, fullLight);
    CornerLightTable& table = *context.cornerLights;
    smoothCornerLight(table, samples[ChunkClient::SkyLight], &CornerLight::s);
    smoothCornerLight(table, samples[ChunkClient::LightR], &CornerLight::r);
    smoothCornerLight(table, samples[ChunkClient::LightG], &CornerLight::g);
    smoothCornerLight(table, samples[ChunkClient::LightB], &CornerLight::b);
}

void RenderBlock::gatherLight(RenderBlock& context, const ChunkNeighbourhood* neighbourhood, const BlockPos& pos,
                              MapInstance& map, const BlockConfigClient& config, bool fullLight)
{
    std::optional<ChunkNeighbourhood> own;
    if (neighbourhood == nullptr)
        neighbourhood = &own.emplace(map, chunkPosOf(pos));
    takeBlockValues(context, *neighbourhood, config);
    gatherCornerLight(context, *neighbourhood, pos, fullLight);
}

void RenderBlock::prepareSectionBlock(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                      BlockConfigManager& configs, bool loadResources)
{
    placeAt(context, pos);
    const ChunkNeighbourhood area(map, chunkPosOf(pos));
    const BlockConfigClient& block = configAt(area, configs, pos, loadResources);
    takeBlockValues(context, area, block);
    context.cellLight.r = float(area.getLight(ChunkClient::LightR, pos)) / 15.0f;
    context.cellLight.g = float(area.getLight(ChunkClient::LightG, pos)) / 15.0f;
    context.cellLight.b = float(area.getLight(ChunkClient::LightB, pos)) / 15.0f;
    const float sky = maxSkyLight() ? 1.0f : float(area.getLight(ChunkClient::SkyLight, pos)) / 15.0f;
    context.cellLight.s = sky * context.skyFactor;

    // The corner light is gathered last, and only for a block that shows something: most
    // cells of a section are buried.
    context.keptQuads.clear();
    if (block.usesFaceTextures)
    {
        context.faceFlags = cubeFaceFlags(area, configs, pos, block, loadResources);
        if (context.faceFlags != 0)
            gatherCornerLight(context, area, pos, false);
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
    if (!context.keptQuads.empty())
        gatherCornerLight(context, area, pos, false);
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
