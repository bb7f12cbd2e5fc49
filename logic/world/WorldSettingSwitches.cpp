#include "logic/world/WorldSettingSwitches.h"

#include "engine/util/StringUtil.h"
#include "rapidjson/document.h"


namespace QUADRON
{
bool WorldSettingSwitches::parse(const ZEPH::String& text, WorldSettingSwitches& out)
{
    const std::string_view json = ZEPH::StringUtil::SkipBOM(text);
    rapidjson::Document document;
    // Iterative: a downloaded file nested deep cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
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
