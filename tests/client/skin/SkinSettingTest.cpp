// The default face-skin table: copies for callers, pairs in key order for scripts.
#include "client/skin/SkinSetting.h"
#include "client/skin/bindings/SkinSettingScriptClass.h"
#include "engine/script/LuaEngine.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

using QUADRON::SkinSetting;

// Changing one value and erasing another key in the caller's map must not reach the shared
// defaults, so they are fetched a second time and compared with the untouched expectation.
TEST(SkinSetting, CallersGetCopiesOfTheThreeDefaults)
{
    SkinSetting::FaceSkin mine = SkinSetting::getDefaultFaceSkin();
    const SkinSetting::FaceSkin expected = {{"custom_ear", "1"}, {"custom_face", "0"}, {"merge_face", "1"}};
    EXPECT_EQ(mine, expected);
    mine["custom_ear"] = "0";
    mine.erase("merge_face");
    EXPECT_EQ(SkinSetting::getDefaultFaceSkin(), expected);
}

TEST(SkinSetting, ScriptsReadThePairsInKeyOrder)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    QUADRON::openSkinSettingScriptClass(lua.getState());
    // evalLua takes an expression, hence the function called on the spot. Each pair is printed
    // with its length in front, so "2:custom_ear=1" also proves that it holds just a key and a
    // value.
    const std::string pairs = TestSupport::evalLua(lua.getState(), R"((function()
        local out = {}
        for i, pair in ipairs(SkinSetting.getDefaultFaceSkinForLua()) do
            out[#out + 1] = #pair .. ':' .. pair[1] .. '=' .. pair[2]
        end
        return table.concat(out, ' ')
    end)())");
    EXPECT_EQ(pairs, "2:custom_ear=1 2:custom_face=0 2:merge_face=1");
}
