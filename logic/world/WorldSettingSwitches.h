#pragma once

#include "engine/memory/String.h"

namespace QUADRON
{
// The switches of a game's "setting.json" that the world reads: "useVoxelTerrain" (only the
// JSON true counts) turns block colliders off; "enableBlockColiders", when present, turns them
// on for the JSON true and off for anything else. A UTF-8 byte-order mark is skipped.
struct WorldSettingSwitches
{
    bool useVoxelTerrain = false;
    bool hasBlockColliderKey = false;
    bool enableBlockColliders = false;

    // False, nothing read, for text that is not JSON (an empty text included).
    static bool parse(const ZEPH::String& text, WorldSettingSwitches& out);
    // The block-collider switch after these settings, from its value before.
    bool applyToBlockColliderSwitch(bool current) const;
};
}
