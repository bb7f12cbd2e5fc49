#include "client/skin/SkinSetting.h"

namespace QUADRON
{
SkinSetting::FaceSkin SkinSetting::getDefaultFaceSkin()
{
    static FaceSkin s_defaults;
    if (s_defaults.empty())
        s_defaults = {{"custom_ear", "1"}, {"custom_face", "0"}, {"merge_face", "1"}};
    return s_defaults;
}

std::vector<std::vector<ZEPH::String>> SkinSetting::getDefaultFaceSkinForLua()
{
    std::vector<std::vector<ZEPH::String>> pairs;
    for (const auto& [key, value] : getDefaultFaceSkin())
        pairs.push_back({key, value});
    return pairs;
}
}
