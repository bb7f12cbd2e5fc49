#pragma once

#include "engine/memory/String.h"

#include <map>
#include <utility>
#include <vector>

namespace QUADRON
{
// The default face-skin switches of player characters ("custom_ear", "custom_face",
// "merge_face"), one table for the process.
class SkinSetting
{
public:
    using FaceSkin = std::map<ZEPH::String, ZEPH::String>;

    // A copy: callers change theirs without touching the defaults.
    static FaceSkin getDefaultFaceSkin();
    // The same as {key, value} pairs in key order, as scripts read them.
    static std::vector<std::vector<ZEPH::String>> getDefaultFaceSkinForLua();
};
}
