#include "logic/world/WorldSettingSwitches.h"

#include "rapidjson/document.h"

#include <cstring>

namespace QUADRON
{
bool WorldSettingSwitches::parse(const ZEPH::String& text, WorldSettingSwitches& out)
{
    std::size_t offset = 0;
    if (text.size() > 2 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        offset = 3;
    rapidjson::Document document;
    // Iterative: a downloaded file nested deep cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data() + offset, text.size() - offset);
    if (document.HasParseError())
        return false;
    WorldSettingSwitches parsed;
    if (document.IsObject())
    {
        const auto voxel = document.FindMember("useVoxelTerrain");
        parsed.useVoxelTerrain = voxel != document.MemberEnd() && voxel->value.IsTrue();
        const auto colliders = document.FindMember("enableBlockColiders");
        parsed.hasBlockColliderKey = colliders != document.MemberEnd();
        parsed.enableBlockColliders = parsed.hasBlockColliderKey && colliders->value.IsTrue();
    }
    out = parsed;
    return true;
}

bool WorldSettingSwitches::applyToBlockColliderSwitch(bool current) const
{
    bool result = current;
    if (useVoxelTerrain)
        result = false;
    if (hasBlockColliderKey)
        result = enableBlockColliders;
    return result;
}
}
