#pragma once

#include <cstdint>

namespace QUADRON
{
class BlockConfigManager;
class MapInstance;

// What a section's ids alone say about its mesh, read from the committed id records without
// a per-block walk where nothing overrides them. Empty: no cell is drawn. Buried: every cell is
// a drawn opaque cube and so is every cell touching the section's six sides, so every face is
// hidden. Either way the block mesher would write no quad and a section build skips it.
class SectionSurvey
{
public:
    enum Kind
    {
        Empty,
        Buried,
        Mixed,
    };

    // Section coordinates: chunk x and z, section y 0..15.
    static Kind survey(MapInstance& map, BlockConfigManager& configs, std::int32_t sectionX, std::int32_t sectionY,
                       std::int32_t sectionZ);
};
}
