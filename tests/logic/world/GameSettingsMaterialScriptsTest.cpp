/*
 * Calls the script-material methods of the Lua object "gs" and judges them by their return value,
 * the captured log and the helper's state. It goes through the cases in order: first no
 * post-process stage, then a stage whose helper has no shader program, then calls on materials
 * that were never added.
 */
#include "tests/logic/world/GameSettingsTestSupport.h"

#include "engine/renderstage/PostProcessGameMatHelper.h"

#include <memory>

namespace GameSettingsTest
{
namespace
{
// The script-material methods reach the post-process stage's helper with their arguments
// converted; what the helper does with them is its own tests' business.
class GameSettingsMaterialScripts : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeWorld();
        makeSettings();
        exposeSettings();
    }

    bool answer(const std::string& expression)
    {
        // The "return" leaves the expression's value on top of the Lua stack, where nil would also
        // read as false. The pop keeps the stack level between calls.
        const std::string chunk = "return " + expression;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(GameSettingsMaterialScripts, TheMethodsReachTheStagesHelper)
{
    EXPECT_FALSE(answer("gs:addGameMaterial('A', 'TopBottomCover', 'ScnSamp', 'height')"));
    EXPECT_EQ(LogCapture::countContaining("no post-process stage for the material A"), 1u);

    // The helper is built on the stage, so it is declared second and destroyed first.
    ZEPH::PostProcessRenderStage stage;
    auto helper = std::make_unique<ZEPH::PostProcessRenderStage::GameMatHelper>(stage);
    // Without a shader program manager no program exists.
    EXPECT_FALSE(answer("gs:addGameMaterial('A', 'NoSuchProgram', 'ScnSamp', 'height')"));
    EXPECT_EQ(LogCapture::countContaining("no shader program NoSuchProgram"), 1u);
    EXPECT_EQ(helper->size(), 0u);
    // The four parameter setters each use a material name of their own, so each name can be
    // counted in the log exactly once. The other calls on A must therefore stay silent about the
    // missing material.
    ASSERT_EQ(luaL_dostring(L, R"(
        gs:activateGameMaterial('A', 1)
        gs:setGameMaterialParam1f('A', 'height', 0.5)
        gs:setGameMaterialParam2f('B', 'height', {x = 1})
        gs:setGameMaterialParam3f('C', 'height', {x = 1, y = 2, z = 3})
        gs:setGameMaterialParam4f('D', 'height', {x = 1, y = 0, z = 0, w = 0.5})
        gs:activateGameMaterial('A', false)
        gs:removeGameMaterial('A')
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    for (const char* name : {"A not found", "B not found", "C not found", "D not found"})
        EXPECT_EQ(LogCapture::countContaining(name), 1u) << name;
    EXPECT_FALSE(helper->hasActive());
}
}
}
