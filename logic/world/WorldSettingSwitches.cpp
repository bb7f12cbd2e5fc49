/*
 * Reads the world's switches from the settings JSON and works out the block-collider switch from
 * them.
 */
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
    // Filled apart from out, so a failed parse leaves the caller's value as it was. Valid JSON
    // that is not an object, such as [], succeeds with all switches false.
    WorldSettingSwitches parsed;
    if (document.IsObject())
    {
        // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
        const rapidjson::Value& root = document;
        const auto voxel = root.FindMember("useVoxelTerrain");
        parsed.useVoxelTerrain = voxel != root.MemberEnd() && voxel->value.IsTrue();
        const auto colliders = root.FindMember("enableBlockColiders");
        parsed.hasBlockColliderKey = colliders != root.MemberEnd();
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
    // Checked last so that the explicit key wins: voxel terrain with the key set to true gives
    // true. With neither setting, current passes through.
    if (hasBlockColliderKey)
        result = enableBlockColliders;
    return result;
}
}
