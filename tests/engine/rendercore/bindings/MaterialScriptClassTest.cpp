/*
 * Runs Lua chunks against the script class Material and checks names, shader parameters, texture
 * units, states and reference counts. The fixture opens the class in a new Lua state over a new
 * RenderManager, and the tests either create materials from tinted.json in script or push one made
 * in C++ and set it as a global. Globals set by one chunk stay for the next within a test, which
 * lets a test drop one value and then act on what is left.
 */
#include "engine/rendercore/RenderManager.h"
#include "engine/rendercore/bindings/MaterialScriptClass.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/LuaValue.h"
#include "engine/texture/bindings/TextureManagerScriptClass.h"
#include "tests/engine/rendercore/MaterialJsonTestSupport.h"

#include "tests/engine/script/ChunkResultText.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include <algorithm>
#include <string>

namespace ZEPH
{
namespace
{
using ::testing::HasSubstr;

// A fresh template registry, a template over a program with one vec4 uniform, and a state holding the class
// "Material".
class MaterialScriptClass : public MaterialJsonTest
{
protected:
    void SetUp() override
    {
        MaterialJsonTest::SetUp();
        ASSERT_NE(m_pRenderer, nullptr);
        // A new registry for each test restarts the naming counter, which the expected names
        // tinted.json2 and tinted.json3 depend on.
        Singleton<RenderManager>::create();
        program("ScriptUniforms", "uniform vec4 tint;\nvoid main() { fragColor = tint; }\n");
        writeGameFile("tinted.json", R"({"shaderProgram": "ScriptUniforms"})");
        L = luaL_newstate();
        luaL_openlibs(L);
        openMaterialScriptClass(L);
    }
    void TearDown() override
    {
        // SetUp leaves early without a renderer, and TearDown runs even so, with L still null.
        // Closing the state finalizes the values scripts still hold, and those give back their
        // material counts, so it comes before the registry is destroyed.
        if (L != nullptr)
            lua_close(L);
        Singleton<RenderManager>::destroy();
        MaterialJsonTest::TearDown();
    }

    // The chunk's first result as text, or the error's text.
    std::string run(const std::string& chunk) { return ScriptTest::chunkResultText(L, chunk); }

    lua_State* L = nullptr;
};

TEST_F(MaterialScriptClass, UnnamedClonesCountOnAfterTheTemplateAndAFailedLoadIsNil)
{
    // The registry's one counter also named the template material.
    EXPECT_EQ(run("a = Material.CreateFromTemplate('tinted.json', '') b = Material.CreateFromTemplate('tinted.json', '') "
                  "return a:getName() .. ' ' .. b:getName() .. ' ' .. tostring(getmetatable(a) == Material)"),
              "tinted.json2 tinted.json3 true");
    EXPECT_EQ(run("return Material.CreateFromTemplate('tinted.json', 'mine'):getName()"), "mine");
    EXPECT_EQ(run("return tostring(Material.CreateFromTemplate('missing.json', ''))"), "nil");
}

TEST_F(MaterialScriptClass, ShaderParametersRoundTripAndAMissingOneIsZero)
{
    Ref<Material> material = RenderManager::Instance()->CreateMaterialFromTemplate("tinted.json", "m");
    const float zeros[4] = {};
    material->addShaderParam("tint", SPT_VEC4, zeros, 1, sizeof(zeros));
    LUA_REGISTER::LuaValue<Material*>::push(L, material.get());
    lua_setglobal(L, "m");
    EXPECT_EQ(run("m:setShaderParamVector4('tint', {x = 1, y = 0.5, z = -2, w = 4}) "
                  "local v = m:getShaderParamVector4('tint') "
                  "return v.x .. ' ' .. v.y .. ' ' .. v.z .. ' ' .. v.w"),
              "1.0 0.5 -2.0 4.0");
    // Takes out what was logged so far, so that the count below covers just the two failed reads,
    // one by the vector getter and one by the float getter.
    newlyLogged();
    EXPECT_EQ(run("local v = m:getShaderParamVector4('absent') return v.x + v.y + v.z + v.w + m:getShaderParamFloat('absent')"),
              "0.0");
    const std::vector<std::string> logged = newlyLogged();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Failed to find shader param absent"), 2);
}

TEST_F(MaterialScriptClass, UnitsOutsideTheSixteenDoNothingAndStatesComeBackAsCopies)
{
    // Valid units are 0 to 15, so 16 is one past the end and -1 one before the start. Unit 0 is
    // read too, to show that the call with -1 did not land there.
    EXPECT_EQ(run("m = Material.CreateFromTemplate('tinted.json', '') m:clearTexture(16) m:activeTexture(-1, 'x.png') "
                  "return tostring(m:getTexture(16)) .. tostring(m:getSamplerState(-1)) .. tostring(m:getTexture(0))"),
              "nilnilnil");
    // The level is cut toward zero: 3.9 gives 3 and -2.9 gives -2, where rounding down would give
    // -3.
    EXPECT_EQ(run("m:setRenderLevel(3.9) local a = m:getRenderLevel() m:setRenderLevel(-2.9) "
                  "return a .. ' ' .. m:getRenderLevel()"),
              "3.0 -2.0");
    BlendState::BlendDesc enabled;
    enabled.blendEnable = true;
    run("n = Material.CreateFromTemplate('tinted.json', 'n')");
    Ref<Material> target = RenderManager::Instance()->CreateMaterialFromTemplate("tinted.json", "target");
    target->setBlendState(enabled);
    LUA_REGISTER::LuaValue<Material*>::push(L, target.get());
    lua_setglobal(L, "t");
    // The copy a script holds outlives the material it came from.
    EXPECT_EQ(run("s = t:getBlendState() t = nil collectgarbage() n:setBlendState(s) return 'ok'"), "ok");
    // The test's own reference goes as well, and n must still accept the blend state held in s.
    target.reset();
    EXPECT_EQ(run("collectgarbage() n:setBlendState(s) return 'still'"), "still");
}

TEST_F(MaterialScriptClass, CollectingTheScriptsValueDropsItsCount)
{
    Ref<Material> held = RenderManager::Instance()->CreateMaterialFromTemplate("tinted.json", "held");
    // The count is compared with its own starting value, because holders other than this reference
    // may add to it.
    const auto counted = held->getRefCount();
    LUA_REGISTER::LuaValue<Material*>::push(L, held.get());
    lua_setglobal(L, "h");
    EXPECT_EQ(held->getRefCount(), counted + 1);
    // Lua finalizes a value in one full collection and frees its memory in a later one, so two
    // passes see it fully gone.
    run("h = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(held->getRefCount(), counted);
    // The material lives on while the program holds it.
    EXPECT_EQ(held->getName(), "held");
}

// A unit's texture that a script keeps is refused once the material's reference, its last, is
// given back and the pool lets the texture go, instead of being read freed.
TEST_F(MaterialScriptClass, ATextureKeptPastTheMaterialsReferenceIsRefused)
{
    openTextureScriptClass(L);
    Ref<Material> material = RenderManager::Instance()->CreateMaterialFromTemplate("tinted.json", "m");
    TextureManager& textures = *m_pRenderer->getTextureManager();
    Texture* texture = textures.createTexture("unit.png", 6, Texture::LT_RESOURCE, false, false);
    material->setTexture(0, texture);
    // Gives back the reference from createTexture(), which leaves the material's as the last one.
    textures.releaseResource(texture, false);
    LUA_REGISTER::LuaValue<Material*>::push(L, material.get());
    lua_setglobal(L, "m");
    // rawequal skips metamethods, so true means that both calls gave the very same Lua object for
    // the texture.
    EXPECT_EQ(run("t = m:getTexture(0) return t:getWidth() .. ' ' .. tostring(rawequal(t, m:getTexture(0)))"), "0 true");
    run("m:clearTexture(0)");
    // Passing the whole default delay at once lets the pool drop the texture now instead of after
    // some time.
    textures.updateDelayResource(ResourceManager::DefaultDelayMilliseconds);
    EXPECT_THAT(run("return t:getWidth()"), HasSubstr("access object by invalid handle. stack index 1"));
}

TEST_F(MaterialScriptClass, TemplatesAndTexturesComeOnlyFromInsideTheResourceFolders)
{
    // A template and an image beside the game folder, which the registry and the texture manager
    // alone would read: both open an absolute path as it is.
    m_tree.write("elsewhere/tinted.json", R"({"shaderProgram": "ScriptUniforms"})");
    const std::string outside = m_tree.path() + "/elsewhere/";
    ASSERT_TRUE(convert("-size 4x4 xc:red " + outside + "private.png"));
    EXPECT_EQ(run("return tostring(Material.CreateFromTemplate('" + outside + "tinted.json', ''))"), "nil");
    EXPECT_EQ(run("return tostring(Material.CreateFromTemplate('../elsewhere/tinted.json', ''))"), "nil");
    // Unit 2 is the control: a plain relative name goes through, so the nils of units 0 and 1 come
    // from where their paths lead and not from activeTexture() failing in general.
    EXPECT_EQ(run("m = Material.CreateFromTemplate('tinted.json', '') m:activeTexture(0, '" + outside +
                  "private.png') m:activeTexture(1, '../elsewhere/private.png') m:activeTexture(2, 'inside.png') "
                  "return tostring(m:getTexture(0)) .. tostring(m:getTexture(1)) .. tostring(m:getTexture(2) ~= nil)"),
              "nilniltrue");
    EXPECT_EQ(countLogged("Refused path outside the resource folders from script"), 4u);
}
}
}
