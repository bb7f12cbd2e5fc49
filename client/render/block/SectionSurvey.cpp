#include "client/render/block/SectionSurvey.h"

#include "client/block/BlockConfigClient.h"
#include "client/render/block/SectionIds.h"
#include "logic/chunk/SectionData.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/Chunk.h"
#include "logic/world/MapInstance.h"

#include <array>
#include <cstring>

namespace QUADRON
{
namespace
{
constexpr int kSide = 16;

// What the mesher makes of a cell, as bits; ids past the memo are asked every time.
enum CellClass : std::uint8_t
{
    Known = 1,
    Drawn = 2,
    // A drawn cube that hides its faces toward opaque cubes: it adds nothing when buried.
    Sealed = 4,
    // Hides the face of any cube toward it.
    Covers = 8,
};

class CellClasses
{
public:
    explicit CellClasses(BlockConfigManager& configs)
        : m_configs(configs)
    {
    }

    std::uint8_t of(std::uint32_t id)
    {
        if (id >= m_memo.size())
            return ask(id);
        std::uint8_t& known = m_memo[id];
        if (known == 0)
            known = ask(id);
        return known;
    }

private:
    // The same record the block preparation reads, and isFaceVisible's first answers.
    std::uint8_t ask(std::uint32_t id)
    {
        const BlockConfigClient& config = BlockConfigClient::fromConfig(*m_configs.getConfig(std::int32_t(id), false));
        std::uint8_t bits = Known;
        if (config.renderable)
            bits |= Drawn;
        if (config.renderable && config.isOpaqueFullCube && config.usesFaceTextures)
            bits |= Sealed;
        if (config.cullAdjacency || (config.renderable && config.isOpaqueFullCube))
            bits |= Covers;
        return bits;
    }

    BlockConfigManager& m_configs;
    std::array<std::uint8_t, 4096> m_memo{};
};

// The AND and the OR of the classes of the section's cells; stops once the section is mixed.
void classifyCells(const SectionIds& cells, CellClasses& classes, std::uint8_t& all, std::uint8_t& any)
{
    all = 0xFF;
    any = 0;
    if (std::uint32_t id = 0; cells.uniform(id))
    {
        all = any = classes.of(id);
        return;
    }
    for (int y = 0; y < kSide; ++y)
    {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
            {
                const std::uint8_t bits = classes.of(cells.at(x, y, z));
                all &= bits;
                any |= bits;
            }
        if ((any & Drawn) != 0 && (all & Sealed) == 0)
            return;
    }
}

struct Side
{
    int step[3];
    // The layer of the neighbour section that touches this side.
    int axis;
    int layer;
};
constexpr Side kSides[6] = {
    {{-1, 0, 0}, 0, 15}, {{1, 0, 0}, 0, 0}, {{0, -1, 0}, 1, 15},
    {{0, 1, 0}, 1, 0},   {{0, 0, -1}, 2, 15}, {{0, 0, 1}, 2, 0},
};

bool sideCovered(MapInstance& map, CellClasses& classes, const Side& side, std::int32_t sectionX,
                 std::int32_t sectionY, std::int32_t sectionZ)
{
    const SectionIds cells(map, sectionX + side.step[0], sectionY + side.step[1], sectionZ + side.step[2]);
    if (std::uint32_t id = 0; cells.uniform(id))
        return (classes.of(id) & Covers) != 0;
    for (int a = 0; a < kSide; ++a)
        for (int b = 0; b < kSide; ++b)
        {
            int at[3];
            int free = 0;
            for (int d = 0; d < 3; ++d)
                at[d] = d == side.axis ? side.layer : free++ == 0 ? a : b;
            if ((classes.of(cells.at(at[0], at[1], at[2])) & Covers) == 0)
                return false;
        }
    return true;
}
}

SectionSurvey::Kind SectionSurvey::survey(MapInstance& map, BlockConfigManager& configs, std::int32_t sectionX,
                                          std::int32_t sectionY, std::int32_t sectionZ)
{
    if (sectionY < 0 || sectionY >= kSide)
        return Empty;
    CellClasses classes(configs);
    std::uint8_t all = 0;
    std::uint8_t any = 0;
    classifyCells(SectionIds(map, sectionX, sectionY, sectionZ), classes, all, any);
    if ((any & Drawn) == 0)
        return Empty;
    if ((all & Sealed) == 0)
        return Mixed;
    for (const Side& side : kSides)
        if (!sideCovered(map, classes, side, sectionX, sectionY, sectionZ))
            return Mixed;
    return Buried;
}
}
