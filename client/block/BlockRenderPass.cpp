/*
 * Translates the pass names and old pass numbers of block tables into BlockRenderPass values, both
 * from one list of rows. Names go through a map built from the rows at the first look-up, old
 * numbers through a scan. When nothing matches, both functions answer false and leave the caller's
 * pass untouched, so it can hold a default beforehand.
 */
#include "client/block/BlockRenderPass.h"

#include <array>
#include <map>

namespace QUADRON
{
namespace
{
struct RenderPassRow
{
    const char* name;
    std::int32_t pass;
    std::int32_t oldNumber; // -1: none
};

// Old numbers differ from the present ones: old 3 is GUIDELINE, now 5.
constexpr std::array<RenderPassRow, 16> RenderPassRows{{
    {"SOLID", SOLID, 0},
    {"SOLID_NOMIP", SOLID_NOMIP, 1},
    {"SOLID_UV", SOLID_UV, 2},
    {"SOLID_DOUBLE_FACE", SOLID_DOUBLE_FACE, -1},
    {"SOLID_PURE_COLOR", SOLID_PURE_COLOR, 12},
    {"GUIDELINE", GUIDELINE, 3},
    {"TRANSPARENT_3D", TRANSPARENT_3D, 4},
    {"TRANSPARENT_3DUV", TRANSPARENT_3DUV, 5},
    {"TRANSPARENT_2D", TRANSPARENT_2D, 6},
    {"TRANSPARENT_UV", TRANSPARENT_UV, 7},
    {"TRANSPARENT_HL", TRANSPARENT_HL, 8},
    {"ICON", ICON, 9},
    {"DWPTHMAP", DWPTHMAP, 10},
    {"TRANSPARENT_3DFRAME_COLOR", TRANSPARENT_3DFRAME_COLOR, 11},
    {"OCEAN", OCEAN, 1000},
    {"OCEAN_SURFACE", OCEAN_SURFACE, 1001},
}};

const std::map<ZEPH::String, std::int32_t>& renderPassesByName()
{
    // Filled once by the lambda and constant afterwards, so later look-ups need no lock.
    static const std::map<ZEPH::String, std::int32_t> byName = [] {
        std::map<ZEPH::String, std::int32_t> table;
        for (const RenderPassRow& row : RenderPassRows)
            table.emplace(row.name, row.pass);
        return table;
    }();
    return byName;
}
}

bool renderPassFromName(const ZEPH::String& name, std::int32_t& pass)
{
    const std::map<ZEPH::String, std::int32_t>& byName = renderPassesByName();
    const auto found = byName.find(name);
    if (found == byName.end())
        return false;
    pass = found->second;
    return true;
}

// Negative numbers are refused, since -1 marks a row without an old number and would otherwise
// match SOLID_DOUBLE_FACE.
bool renderPassFromOldNumber(std::int32_t number, std::int32_t& pass)
{
    // Every block table gives one: sixteen rows are scanned faster than a map's nodes are reached.
    for (const RenderPassRow& row : RenderPassRows)
        if (row.oldNumber == number && number >= 0)
        {
            pass = row.pass;
            return true;
        }
    return false;
}
}
