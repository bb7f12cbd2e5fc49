#include "client/render/block/BlockConfigMemo.h"
#include "client/render/block/ChunkNeighbourhood.h"
#include "client/render/block/CubeFaceTemplates.h"
#include "client/render/block/LitCornerTables.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/block/SceneLightPass.h"
#include "client/render/block/SectionCells.h"
#include "client/render/block/SectionDrawnCells.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "engine/root/Root.h"
#include "logic/world/BlockConfigManager.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <optional>
#include <utility>

namespace QUADRON
{
// Where a block's and its neighbours' configurations come from: the section build's memo, or
// the manager.
struct ConfigSource
{
    BlockConfigManager& configs;
    bool loadResources;
    BlockConfigMemo* memo;

    const BlockConfigClient& of(std::uint32_t id) const
    {
        if (memo != nullptr)
            return memo->of(id);
        return BlockConfigClient::fromConfig(*configs.getConfig(std::int32_t(id), loadResources));
    }
    // Whether the face of the block (its configuration and id) toward the neighbour id is drawn.
    bool faceVisible(const BlockConfigClient& block, std::uint32_t blockId, std::uint32_t neighbour) const
    {
        if (memo != nullptr)
            return memo->faceVisible(blockId, neighbour);
        return RenderBlock::isFaceVisible(block, of(neighbour));
    }
};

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

// A block and the 26 cells around it, read through the chunks for one block alone.
struct BlockCells
{
    std::uint32_t ids[27];
    std::uint8_t light[27][ChunkClient::kLightTypes];

    BlockCells(const ChunkNeighbourhood& area, const BlockPos& pos, bool withLight)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz)
            {
                for (int dy = -1; dy <= 1; ++dy)
                    ids[at(dx, dy, dz)] = area.getBlockId(offsetBy(pos, dx, dy, dz));
                if (!withLight)
                    continue;
                int column[3][4];
                area.getColumnLights(offsetBy(pos, dx, 0, dz), column);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int type = 0; type < ChunkClient::kLightTypes; ++type)
                        light[at(dx, dy, dz)][type] = std::uint8_t(column[dy + 1][type]);
            }
    }
    static int at(int dx, int dy, int dz) { return (dy + 1) * 9 + (dz + 1) * 3 + (dx + 1); }

    CellWindow window() const
    {
        CellWindow window;
        window.ids = ids + at(0, 0, 0);
        window.light = light[at(0, 0, 0)];
        window.strideY = 9;
        window.strideZ = 3;
        return window;
    }
};

std::uint32_t cubeFaceFlags(const CellWindow& cells, const ConfigSource& configs, const BlockConfigClient& block)
{
    const std::uint32_t id = cells.idAt(0, 0, 0);
    std::uint32_t flags = 0;
    for (const CubeNeighbour& face : kCubeNeighbours)
        if (configs.faceVisible(block, id, cells.idAt(face.step.x, face.step.y, face.step.z)))
            flags |= face.flag;
    return flags;
}

using Short8 = std::int16_t __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Float4 = float __attribute__((vector_size(16)));
static_assert(ChunkClient::SkyLight == 0 && ChunkClient::LightR == 1 && ChunkClient::LightG == 2 &&
              ChunkClient::LightB == 3);

// float(byte) / 15 of every light byte, worked out once: the same division, so the same floats.
constexpr std::array<float, 256> kFifteenths = [] {
    std::array<float, 256> values{};
    for (std::size_t level = 0; level < values.size(); ++level)
        values[level] = float(level) / 15.0f;
    return values;
}();

// trunc(L * multiplier) of every sky byte, kept for the last multiplier a thread asked for:
// a map's sky scale is the same for a whole build. A NaN scale reads as no sky light.
const std::uint8_t* scaledSky(float multiplier)
{
    struct Table
    {
        float multiplier = -1.0f;
        std::uint8_t scaled[256];
    };
    thread_local Table table;
    if (!(table.multiplier == multiplier))
    {
        for (int value = 0; value < 256; ++value)
        {
            const float scaled = float(value) * multiplier;
            table.scaled[value] = scaled > 0.0f ? std::uint8_t(std::min(static_cast<int>(scaled), 255)) : 0;
        }
        table.multiplier = multiplier;
    }
    return table.scaled;
}

using Words = std::uint32_t __attribute__((vector_size(16)));

// The light of a cell as one word of its four bytes (sky, R, G, B, low byte first): sky as
// trunc(L * multiplier), or 15 where full light counts; block light as stored.
class CellSamples
{
public:
    CellSamples(const CellWindow& cells, float skyMultiplier, bool fullSky)
        : m_cells(cells), m_pSky(scaledSky(skyMultiplier)), m_bFullSky(fullSky)
    {
    }
    // The cell at the window offset (CellWindow::offset).
    std::uint32_t at(int offset) const
    {
        std::uint32_t word;
        std::memcpy(&word, m_cells.light + offset * 4, sizeof word);
        return (word & ~0xFFu) | m_pSky[m_bFullSky ? 15 : word & 0xFF];
    }
    // The words of the three cells from the offset on, stride apart, as the first three lanes.
    Words row(int offset, int stride) const { return Words{at(offset), at(offset + stride), at(offset + 2 * stride), 0}; }
    int stride(int axis) const { return axis == 0 ? 1 : axis == 1 ? m_cells.strideY : m_cells.strideZ; }

private:
    const CellWindow& m_cells;
    const std::uint8_t* m_pSky;
    bool m_bFullSky;
};

// The same words, from a section's copy scaled for the same multiplier and flag. Only a
// section's windows carry them, so the strides are the copy's: constants, the offsets of every
// sample of a face fold into its loads.
class ScaledCellSamples
{
public:
    explicit ScaledCellSamples(const CellWindow& cells)
        : m_pWords(cells.scaled)
    {
    }
    std::uint32_t at(int offset) const { return m_pWords[offset]; }
    // As CellSamples::row; along x one load (the copy keeps a spare word past its last cell).
    Words row(int offset, int stride) const
    {
        if (stride != 1)
            return Words{at(offset), at(offset + stride), at(offset + 2 * stride), 0};
        Words words;
        std::memcpy(&words, m_pWords + offset, sizeof words);
        return words;
    }
    static constexpr int stride(int axis)
    {
        return axis == 0 ? 1 : axis == 1 ? SectionCells::kSide * SectionCells::kSide : SectionCells::kSide;
    }

private:
    const std::uint32_t* m_pWords;
};

// Two corners' smoothed light as the eight lanes of a vector, the first corner's four types
// below: then smoothCorner(..) * factor / 15 of the lanes of one corner (half 0 or 1) with the
// same float operations in the same order, so the same floats.
class CornerPair
{
public:
    CornerPair(Short8 sum, Short8 four)
        : m_sum(sum), m_four(four)
    {
    }
    CornerSums sums(int half) const
    {
        // Put together in registers: read back through memory, the halves wait on their stores.
        const Short8 lanes = half == 0 ? __builtin_shufflevector(m_sum, m_four, 0, 1, 2, 3, 8, 9, 10, 11)
                                       : __builtin_shufflevector(m_sum, m_four, 4, 5, 6, 7, 12, 13, 14, 15);
        static_assert(sizeof(CornerSums) == sizeof lanes);
        CornerSums sums;
        std::memcpy(&sums, &lanes, sizeof sums);
        return sums;
    }
    Float4 light(int half, float factor) const
    {
        // The shuffles' lanes are constants (both compilers' __builtin_shufflevector needs them).
        const Int4 sum = half == 0 ? Int4(__builtin_shufflevector(m_sum, Short8{}, 0, 8, 1, 9, 2, 10, 3, 11))
                                   : Int4(__builtin_shufflevector(m_sum, Short8{}, 4, 12, 5, 13, 6, 14, 7, 15));
        const Int4 four = half == 0 ? Int4(__builtin_shufflevector(m_four, m_four, 0, 0, 1, 1, 2, 2, 3, 3))
                                    : Int4(__builtin_shufflevector(m_four, m_four, 4, 4, 5, 5, 6, 6, 7, 7));
        return lightOfSums(sum, four, factor);
    }
    // smoothCorner(..) * factor / 15 of each lane's sum and four-sample flag.
    static Float4 lightOfSums(Int4 sum, Int4 four, float factor)
    {
        const Float4 quarter{0.25f, 0.25f, 0.25f, 0.25f};
        const Float4 third{0.33333334f, 0.33333334f, 0.33333334f, 0.33333334f};
        return __builtin_convertvector(sum, Float4) * (four != 0 ? quarter : third) * factor / 15.0f;
    }

private:
    Short8 m_sum;
    Short8 m_four;
};

// RenderBlock::smoothCornerSum of a face's four corners at once, corner k's four light types
// in bytes 4k..4k+3 of each argument: corners 0 and 1, then 2 and 3. Light bytes are 0..255, so
// a clamp to centre +- 14 that saturates at the byte's ends clamps as the int steps do, and the
// selects and sums are theirs; only the sums are widened. Inline: returned through memory,
// every corner's store waits on the reload.
[[gnu::always_inline]] inline std::array<CornerPair, 2> smoothedCorners(__m128i a, __m128i b, __m128i c, __m128i d)
{
    const __m128i fourteen = _mm_set1_epi8(14);
    const auto clamped = [&fourteen](__m128i value, __m128i centre) {
        return _mm_min_epu8(_mm_max_epu8(value, _mm_subs_epu8(centre, fourteen)), _mm_adds_epu8(centre, fourteen));
    };
    const __m128i bc = clamped(b, a);
    const __m128i cc = clamped(c, a);
    const __m128i besideB = _mm_cmpeq_epi8(bc, b);
    const __m128i besideC = _mm_cmpeq_epi8(cc, c);
    // A neighbour far darker or brighter than the front cell is a wall: the diagonal behind it
    // must not leak through.
    const __m128i diagonal = _mm_or_si128(_mm_and_si128(besideB, clamped(d, b)),
                                          _mm_andnot_si128(besideB, _mm_and_si128(besideC, clamped(d, c))));
    const __m128i four = _mm_or_si128(besideB, besideC);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(bc, zero)),
                                      _mm_add_epi16(_mm_unpacklo_epi8(cc, zero), _mm_unpacklo_epi8(diagonal, zero)));
    const __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(bc, zero)),
                                       _mm_add_epi16(_mm_unpackhi_epi8(cc, zero), _mm_unpackhi_epi8(diagonal, zero)));
    return {CornerPair(Short8(low), Short8(_mm_unpacklo_epi8(four, four))),
            CornerPair(Short8(high), Short8(_mm_unpackhi_epi8(four, four)))};
}

RenderBlock::CornerLight cornerLightOf(Float4 light)
{
    return {light[int(ChunkClient::LightR)], light[int(ChunkClient::LightG)], light[int(ChunkClient::LightB)],
            light[int(ChunkClient::SkyLight)]};
}

// Lanes of a corner's samples in the rows of the plane in front of a face (rows along the
// slot's c axis, one a step along its b axis): b and d from the first and last row (lanes 4
// on in the second of a shuffle's two), c from the middle row.
constexpr int bLaneOf(const CornerSlotLayout& layout, int corner) { return (layout.signB[corner] > 0 ? 4 : 0) + 1; }
constexpr int cLaneOf(const CornerSlotLayout& layout, int corner) { return 1 + layout.signC[corner]; }
constexpr int dLaneOf(const CornerSlotLayout& layout, int corner)
{
    return (layout.signB[corner] > 0 ? 4 : 0) + 1 + layout.signC[corner];
}

// The smoothed light of every type into the corner entries of the slots in the mask (bit
// 1 << slot). A corner reads the cell in front of its face (a), the next along each tangent
// (b, c) and the diagonal (d): all in the 3 x 3 cells of the plane in front, read once a face
// as three rows, and the four corners go at once.
// Without a table only the sums are kept. Each slot is its own copy: its layout is constants,
// and with a section's strides so is every sample's offset.
template <int Slot, class Samples>
[[gnu::always_inline]] inline void smoothSlot(RenderBlock::CornerLightTable* table, std::array<CornerSums, 24>& sums,
                                              const Samples& samples)
{
    constexpr CornerSlotLayout layout = kCornerSlots[Slot];
    static_assert(layout.signB[0] * layout.signB[0] == 1 && layout.signB[1] * layout.signB[1] == 1 &&
                  layout.signB[2] * layout.signB[2] == 1 && layout.signB[3] * layout.signB[3] == 1);
    const int front = samples.stride(0) * layout.front.x + samples.stride(1) * layout.front.y +
                      samples.stride(2) * layout.front.z;
    const int strideB = samples.stride(layout.axisB);
    const int strideC = samples.stride(layout.axisC);
    const int first = front - strideB - strideC;
    const Words before = samples.row(first, strideC);
    const Words middle = samples.row(first + strideB, strideC);
    const Words after = samples.row(first + 2 * strideB, strideC);
    const Words a = __builtin_shufflevector(middle, middle, 1, 1, 1, 1);
    const Words b = __builtin_shufflevector(before, after, bLaneOf(layout, 0), bLaneOf(layout, 1),
                                            bLaneOf(layout, 2), bLaneOf(layout, 3));
    const Words c = __builtin_shufflevector(middle, middle, cLaneOf(layout, 0), cLaneOf(layout, 1),
                                            cLaneOf(layout, 2), cLaneOf(layout, 3));
    const Words d = __builtin_shufflevector(before, after, dLaneOf(layout, 0), dLaneOf(layout, 1),
                                            dLaneOf(layout, 2), dLaneOf(layout, 3));
    const std::array<CornerPair, 2> pairs = smoothedCorners(__m128i(a), __m128i(b), __m128i(c), __m128i(d));
    // Written out, each corner's pair and half constants: as a loop the pairs went through the
    // stack.
    const auto keep = [&](int corner, const CornerPair& pair, int half) {
        sums[std::size_t(Slot * 4 + corner)] = pair.sums(half);
        if (table != nullptr)
            (*table)[std::size_t(Slot * 4 + corner)] = cornerLightOf(pair.light(half, layout.factor));
    };
    keep(0, pairs[0], 0);
    keep(1, pairs[0], 1);
    keep(2, pairs[1], 0);
    keep(3, pairs[1], 1);
}

template <class Samples>
void smoothCornerLight(RenderBlock::CornerLightTable* table, std::array<CornerSums, 24>& sums,
                       const Samples& samples, std::uint32_t slots)
{
    [&]<int... Slots>(std::integer_sequence<int, Slots...>) {
        (((slots >> Slots & 1) != 0 ? smoothSlot<Slots>(table, sums, samples) : void()), ...);
    }(std::make_integer_sequence<int, 6>());
}

// The corner slots a cube's drawn faces read: the Y faces' flags become slots 0 and 1, the X
// faces' slots 2 and 3, and the Z faces keep their bits. Shifts, not a loop of branches: a
// section's cubes show every mix of faces.
std::uint32_t slotsOfFaces(std::uint32_t faceFlags)
{
    static_assert(RenderBlock::PosX == 1 && RenderBlock::NegX == 2 && RenderBlock::PosY == 4 &&
                  RenderBlock::NegY == 8 && RenderBlock::PosZ == 16 && RenderBlock::NegZ == 32);
    static_assert(RenderBlock::SlotPosY == 0 && RenderBlock::SlotNegY == 1 && RenderBlock::SlotPosX == 2 &&
                  RenderBlock::SlotNegX == 3 && RenderBlock::SlotPosZ == 4 && RenderBlock::SlotNegZ == 5);
    return (faceFlags >> 2 & 3) | (faceFlags & 3) << 2 | (faceFlags & 48);
}

constexpr std::uint32_t kAllSlots = 63;

bool allNeighboursOpaque(const CellWindow& cells, const ConfigSource& configs)
{
    return std::all_of(std::begin(kCubeNeighbours), std::end(kCubeNeighbours), [&](const CubeNeighbour& face) {
        return configs.of(cells.idAt(face.step.x, face.step.y, face.step.z)).isOpaqueFullCube;
    });
}

// Quad cull offsets reach the 26 cells around the block; one further goes through the map.
std::uint32_t idToward(const CellWindow& cells, MapInstance& map, const BlockPos& pos, const std::array<std::int32_t, 3>& step)
{
    if (std::all_of(step.begin(), step.end(), [](std::int32_t d) { return d >= -1 && d <= 1; }))
        return cells.idAt(step[0], step[1], step[2]);
    const BlockPos next = offsetBy(pos, step[0], step[1], step[2]);
    return ChunkNeighbourhood(map, chunkPosOf(next)).getBlockId(next);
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

namespace
{
bool noLightDataIn(const ChunkClientMap* lightMap) { return lightMap == nullptr || lightMap->isMaxLightMode(); }

float skyFactorOf(const ChunkClientMap* lightMap)
{
    return noLightDataIn(lightMap) ? 1.0f : std::clamp(lightMap->getSkyLightScale(), 0.0f, 1.0f);
}
}

RenderBlock::LightSettings RenderBlock::lightSettingsOf(const ChunkClientMap* lightMap)
{
    return {noLightDataIn(lightMap), skyFactorOf(lightMap), maxSkyLight()};
}

void RenderBlock::takeBlockValues(RenderBlock& context, const LightSettings& light, const BlockConfigClient& config)
{
    context.noLightData = light.noLightData;
    context.skyFactor = light.skyFactor;
    // One wide store: the cube writer reads the four channels back as one 16-byte word, which
    // four stores of a channel each would not forward to.
    static_assert(sizeof config.color == sizeof context.colourMultiplier && offsetof(ZEPH::Color, r) == 0 &&
                  offsetof(ZEPH::Color, a) == 3 * sizeof(float));
    std::memcpy(context.colourMultiplier, &config.color, sizeof context.colourMultiplier);
    context.reflectSkyBox = config.reflectSkyBox;
    context.colorScale = config.colorScale;
    context.emissionScale = config.emissionScale;
}

void RenderBlock::gatherCornerLight(RenderBlock& context, const CellWindow& cells, bool fullSky, std::uint32_t slots,
                                    bool sumsOnly)
{
    if (!context.cornerLights)
        context.cornerLights = std::make_unique<CornerLightTable>();
    context.m_bSumsOnly = sumsOnly;
    CornerLightTable* table = sumsOnly ? nullptr : context.cornerLights.get();
    // Sky light takes the sky factor and the full-light flag; block light neither.
    if (cells.scaled != nullptr && cells.scaledMultiplier == context.skyFactor && cells.scaledFullSky == fullSky)
        smoothCornerLight(table, context.m_cornerSums, ScaledCellSamples(cells), slots);
    else
        smoothCornerLight(table, context.m_cornerSums, CellSamples(cells, context.skyFactor, fullSky), slots);
}

RenderBlock::CornerLight RenderBlock::cornerLightOf(const CornerSums& sums, int slot)
{
    const Int4 sum{sums.sum[0], sums.sum[1], sums.sum[2], sums.sum[3]};
    const Int4 four{sums.four[0], sums.four[1], sums.four[2], sums.four[3]};
    return QUADRON::cornerLightOf(CornerPair::lightOfSums(sum, four, kCornerSlots[slot].factor));
}

void RenderBlock::gatherLight(RenderBlock& context, const ChunkNeighbourhood* neighbourhood, const BlockPos& pos,
                              MapInstance& map, const BlockConfigClient& config, bool fullLight)
{
    std::optional<ChunkNeighbourhood> own;
    if (neighbourhood == nullptr)
        neighbourhood = &own.emplace(map, chunkPosOf(pos));
    const LightSettings light = lightSettingsOf(neighbourhood->clientMap());
    takeBlockValues(context, light, config);
    const BlockCells cells(*neighbourhood, pos, true);
    gatherCornerLight(context, cells.window(), fullLight || light.maxSkyLight, kAllSlots, false);
}

RenderBlock::SectionScope::SectionScope(RenderBlock& context, MapInstance& map, BlockConfigManager& configs,
                                        std::int32_t sectionX, std::int32_t sectionY, std::int32_t sectionZ)
    : m_context(context), m_map(map), m_configs(configs)
{
    if (!context.m_sectionCells)
    {
        context.m_sectionCells = std::make_unique<SectionCells>();
        context.m_configMemo = std::make_unique<BlockConfigMemo>();
        context.m_litCorners = std::make_unique<LitCornerTables>();
        context.m_drawnCells = std::make_unique<SectionDrawnCells>();
        context.m_faceTemplates = std::make_unique<CubeFaceTemplates>();
        context.m_sectionSceneLight = std::make_unique<SceneLightSource>();
    }
    *context.m_sectionSceneLight = SceneLightSource::current();
    SectionCells& cells = *context.m_sectionCells;
    cells.fill(map, sectionX, sectionY, sectionZ);
    // As the blocks' corner light will ask for it; a block that asks otherwise scales its own.
    context.m_sectionLight = lightSettingsOf(cells.clientMap());
    const float skyFactor = context.m_sectionLight.skyFactor;
    cells.scaleSky(skyFactor, context.m_sectionLight.maxSkyLight, scaledSky(skyFactor));
    context.m_configMemo->reset(configs);
    context.m_drawnCells->fill(*context.m_sectionCells, *context.m_configMemo);
    context.m_cubeNormals.turned = 0;
    context.m_faceTemplates->forget();
    context.m_bSectionOpen = true;
}

RenderBlock::SectionScope::~SectionScope()
{
    m_context.m_bSectionOpen = false;
}

const BlockConfigClient& RenderBlock::SectionScope::configAt(const BlockPos& pos) const
{
    const SectionCells& cells = *m_context.m_sectionCells;
    const std::uint32_t id =
        cells.holds(m_map, pos) ? cells.idAt(pos) : ChunkNeighbourhood(m_map, chunkPosOf(pos)).getBlockId(pos);
    return m_context.m_configMemo->of(id);
}

std::uint16_t RenderBlock::SectionScope::drawableRow(int y, int z) const
{
    return m_context.m_drawnCells->row(y, z);
}

const BlockConfigClient& RenderBlock::SectionScope::prepareCell(int x, int y, int z) const
{
    const SectionCells& section = *m_context.m_sectionCells;
    const BlockPos& origin = section.origin();
    const BlockPos pos{origin.x + x, origin.y + y, origin.z + z};
    BlockConfigMemo& memo = *m_context.m_configMemo;
    const BlockConfigClient& block = memo.of(section.idAt(pos));
    prepareFromSection(m_context, pos, m_map, ConfigSource{m_configs, false, &memo}, block);
    return block;
}

void RenderBlock::prepareSectionBlock(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                      BlockConfigManager& configs, bool loadResources)
{
    if (context.m_bSectionOpen && context.m_sectionCells->holds(map, pos))
    {
        BlockConfigMemo* memo =
            context.m_configMemo->serves(configs, loadResources) ? context.m_configMemo.get() : nullptr;
        const ConfigSource source{configs, loadResources, memo};
        prepareFromSection(context, pos, map, source, source.of(context.m_sectionCells->idAt(pos)));
        return;
    }
    const ChunkNeighbourhood area(map, chunkPosOf(pos));
    const BlockCells cells(area, pos, true);
    const ConfigSource source{configs, loadResources, nullptr};
    const CellWindow window = cells.window();
    prepareFromCells(context, window, source.of(window.idAt(0, 0, 0)), lightSettingsOf(area.clientMap()), pos, map,
                     source, std::nullopt);
}

// Inlined into prepareCell: the cell's coordinates within the section then fold into its
// rows' look-up, instead of going through the stack and back out of the position.
[[gnu::always_inline]] inline void RenderBlock::prepareFromSection(RenderBlock& context, const BlockPos& pos,
                                                                   MapInstance& map, const ConfigSource& configs,
                                                                   const BlockConfigClient& block)
{
    const SectionCells& section = *context.m_sectionCells;
    std::optional<std::uint32_t> knownFaces;
    const BlockPos& origin = section.origin();
    // The rows were found with the memo's configurations.
    const std::uint32_t plainFaces =
        context.m_drawnCells->plainCubeFaces(pos.x - origin.x, pos.y - origin.y, pos.z - origin.z);
    if (configs.memo != nullptr && plainFaces != SectionDrawnCells::kNotPlain)
        knownFaces = plainFaces;
    prepareFromCells(context, section.windowAt(pos), block, context.m_sectionLight, pos, map, configs, knownFaces);
}

// Inlined into its two callers: its eight arguments went through the stack for every drawn cell.
[[gnu::always_inline]] inline void RenderBlock::prepareFromCells(RenderBlock& context, const CellWindow& cells,
                                                                 const BlockConfigClient& block,
                                                                 const LightSettings& light, const BlockPos& pos,
                                                                 MapInstance& map, const ConfigSource& configs,
                                                                 std::optional<std::uint32_t> knownFaces)
{
    placeAt(context, pos);
    takeBlockValues(context, light, block);
    const auto fifteenthsAt = [&cells](int type) { return kFifteenths[std::size_t(cells.lightAt(type, 0, 0, 0))]; };
    context.cellLight.r = fifteenthsAt(ChunkClient::LightR);
    context.cellLight.g = fifteenthsAt(ChunkClient::LightG);
    context.cellLight.b = fifteenthsAt(ChunkClient::LightB);
    const float sky = light.maxSkyLight ? 1.0f : fifteenthsAt(ChunkClient::SkyLight);
    context.cellLight.s = sky * context.skyFactor;

    // The corner light is gathered last, and only for a block that shows something: most
    // cells of a section are buried.
    context.keptQuads.clear();
    if (block.usesFaceTextures)
    {
        context.faceFlags = knownFaces ? *knownFaces : cubeFaceFlags(cells, configs, block);
        // A section build's cube writer asks its lit-corner tables first and works a corner's
        // floats out from the sums only where they lack its bytes.
        if (context.faceFlags != 0)
            gatherCornerLight(context, cells, light.maxSkyLight, slotsOfFaces(context.faceFlags),
                              context.m_bSectionOpen);
        return;
    }
    if (block.cullIfAdjacentOpaque && allNeighboursOpaque(cells, configs))
        return;
    context.keptQuads.reserve(block.quads.size());
    context.cornerOverrides.assign(block.quads.size() * 4, ZEPH::Vector4());
    for (std::size_t i = 0; i < block.quads.size(); ++i)
    {
        const QuadConfig& quad = block.quads[i];
        if (quad.cullFace[0] != 0 || quad.cullFace[1] != 0 || quad.cullFace[2] != 0)
        {
            const BlockConfigClient& neighbour =
                configs.of(idToward(cells, map, pos, quad.cullFace));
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
        gatherCornerLight(context, cells, light.maxSkyLight, kAllSlots, false);
}

void RenderBlock::prepareWidgetBlock(RenderBlock& context, const BlockPos& pos, MapInstance& map,
                                     BlockConfigManager& configs, bool loadResources)
{
    placeAt(context, pos);
    const ChunkNeighbourhood area(map, chunkPosOf(pos));
    const BlockCells cells(area, pos, false);
    const CellWindow window = cells.window();
    const ConfigSource source{configs, loadResources, nullptr};
    const BlockConfigClient& block = source.of(window.idAt(0, 0, 0));
    if (block.usesFaceTextures)
        context.faceFlags = cubeFaceFlags(window, source, block);
}
}
