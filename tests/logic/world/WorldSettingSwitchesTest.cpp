/*
 * Parses settings text and applies the result to a block collider switch that starts out on.
 */
#include "logic/world/WorldSettingSwitches.h"

#include <gtest/gtest.h>

namespace
{
using QUADRON::WorldSettingSwitches;

TEST(WorldSettingSwitches, BlockColliderSwitchFromSettingJson)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool parsed;
        bool expected; // the switch, on before
    };
    // A true useVoxelTerrain turns the switch off unless enableBlockColiders is true too. The
    // number 1 is not the JSON true, so it turns the switch off. The 100000 open brackets must end
    // in a refusal and not in a stack overflow.
    const Case cases[] = {
        {"voxel terrain alone", R"({"useVoxelTerrain": true})", true, false},
        {"voxel terrain and colliders", R"({"useVoxelTerrain": true, "enableBlockColiders": true})", true, true},
        {"colliders as the number 1", R"({"enableBlockColiders": 1})", true, false},
        {"voxel terrain not the JSON true", R"({"useVoxelTerrain": "true"})", true, true},
        {"byte-order mark", "\xEF\xBB\xBF{\"useVoxelTerrain\": true}", true, false},
        {"neither key", R"({"other": 3})", true, true},
        {"not an object", "[1, 2]", true, true},
        {"invalid JSON", R"({"useVoxelTerrain": tru)", false, true},
        {"empty", "", false, true},
        {"a byte-order mark alone", "\xEF\xBB\xBF", false, true},
        {"deep nesting", std::string(100000, '['), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WorldSettingSwitches switches;
        EXPECT_EQ(WorldSettingSwitches::parse(ZEPH::String(c.text.data(), c.text.size()), switches), c.parsed);
        // Checked after a failed parse too, which must leave the switch as it was.
        EXPECT_EQ(switches.applyToBlockColliderSwitch(true), c.expected);
    }
}
}
