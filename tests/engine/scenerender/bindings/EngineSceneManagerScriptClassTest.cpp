/*
 * Runs Lua chunks against the EngineSceneManager script class and checks the results both in Lua
 * and on the SceneManager behind it. Light records and id sets reach the scripts as opaque values,
 * so two C functions registered as Lua globals open them up for the chunks. The first three tests
 * use a bare Lua state. The last two use LuaEngine, whose ScriptBounds count what the lights made
 * by a script cost its state. The scene manager is a singleton that each test creates for itself
 * and that is destroyed at the latest in TearDown.
 */
#include "engine/scenerender/bindings/EngineSceneManagerScriptClass.h"

#include "engine/scenerender/SceneManager.h"
#include "engine/script/ClassInfo.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyImpl.h"
#include "engine/script/ScriptBounds.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>

namespace ZEPH
{
namespace
{
using PointLight = SceneState::PointLight;
using SpotLight = SceneState::SpotLight;

// Needs the target table on top of the stack. The pushed value moves it to -2, and lua_setfield
// pops the value again, so the table is back on top for the next field.
void setNumber(lua_State* L, const char* name, float value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, name);
}

// Same stack rule as setNumber. The four floats become a Lua array, so values[0] is stored at
// index 1.
void setFloats(lua_State* L, const char* name, const float values[4])
{
    lua_createtable(L, 4, 0);
    for (int i = 0; i < 4; ++i)
    {
        lua_pushnumber(L, values[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, name);
}

// record(value): the fields of an opaque light record that the scripts were handed, as a table;
// the test's own window into the copy.
int lightRecord(lua_State* L)
{
    const LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, 1);
    // luaL_error jumps out and does not return, so the code below can rely on the proxy.
    if (proxy == nullptr)
        return luaL_error(L, "no light record");
    // The spot type is tried first because a spot light also serves as a point light here: the
    // shared fields are then read by the same lines, and the angles are added only for a spot. A
    // plain point light fails this cast and is taken by the next one.
    const auto* spot = static_cast<const SpotLight*>(proxy->castTo(LUA_REGISTER::ClassInfo::of<SpotLight>()));
    const auto* point = spot != nullptr ? spot : static_cast<const PointLight*>(proxy->castTo(LUA_REGISTER::ClassInfo::of<PointLight>()));
    if (point == nullptr)
        return luaL_error(L, "no light record");
    lua_newtable(L);
    setNumber(L, "intensity", point->intensity);
    setFloats(L, "color", point->color);
    setFloats(L, "position", point->position);
    setNumber(L, "radius", point->radius);
    setNumber(L, "constant", point->constant);
    setNumber(L, "linear", point->linear);
    setNumber(L, "quadratic", point->quadratic);
    if (spot != nullptr)
    {
        setNumber(L, "angle", spot->angle);
        setNumber(L, "cutOff", spot->cutOff);
        setNumber(L, "outerCutOff", spot->outerCutOff);
    }
    return 1;
}

// idCount(value): the size of an opaque id set.
int idCount(lua_State* L)
{
    const LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, 1);
    const auto* ids = proxy != nullptr ? static_cast<const std::set<std::int32_t>*>(
                                             proxy->castTo(LUA_REGISTER::ClassInfo::of<std::set<std::int32_t>>()))
                                       : nullptr;
    // A value that is no proxy and a proxy of another type both arrive here as null.
    if (ids == nullptr)
        return luaL_error(L, "no id set");
    lua_pushinteger(L, static_cast<lua_Integer>(ids->size()));
    return 1;
}

// Helpers shared by the chunks. The %g format drops trailing zeros, so 1.0 prints as "1"; the
// expected texts in the tables are written for that.
constexpr const char* kPrelude = R"(
    Vector3 = {}
    function rgba(t) return string.format('%g %g %g %g', t[1], t[2], t[3], t[4]) end
    function xyz(v) return string.format('%g %g %g', v.x, v.y, v.z) end
)";

// Gives a test a fresh Lua state with the script class opened. It makes no SceneManager, because
// one test checks what scripts see before there is one.
class EngineSceneManagerScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        ASSERT_EQ(luaL_dostring(L, kPrelude), LUA_OK);
        lua_register(L, "record", &lightRecord);
        lua_register(L, "idCount", &idCount);
        openEngineSceneManagerScriptClass(L);
    }
    void TearDown() override
    {
        // lua_close runs the finalisers that are left, so the scene manager still exists while
        // they run. The destroy after it also has to accept that a test has destroyed the
        // singleton already.
        lua_close(L);
        Singleton<SceneManager>::destroy();
    }

    // The chunk's result as text, or the error's text.
    std::string run(const std::string& chunk)
    {
        const std::string body = "local m = EngineSceneManager.Instance() " + chunk;
        if (luaL_dostring(L, body.c_str()) != LUA_OK)
        {
            // Copied before the stack is emptied, since Lua may free the text once it is popped.
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return "error: " + error;
        }
        // lua_tostring returns null for booleans and tables as well as for nil. A chunk therefore
        // has to pass a boolean through tostring, or it would read as "nil" here.
        std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "nil";
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;
};
}

TEST_F(EngineSceneManagerScripts, InstanceIsNilUntilTheSceneManagerExistsThenAlwaysTheSame)
{
    EXPECT_EQ(run("return tostring(m)"), "nil");
    Singleton<SceneManager>::create();
    // A float with a whole value is written with its ".0", while the length operator below yields
    // an integer and so plain "0".
    EXPECT_EQ(run("m:setExposure(2) return EngineSceneManager.Instance():getExposure()"), "2.0");
    EXPECT_EQ(SceneManager::Instance()->lights().exposure, 2.0f);
    EXPECT_EQ(run("return #m:getVirtualPointLightIDList()"), "0");
    // Called with a dot instead of a colon, the method gets no object as its first argument.
    EXPECT_NE(run("return EngineSceneManager.getExposure()").find("no class at first argument"), std::string::npos);
}

TEST_F(EngineSceneManagerScripts, LightsToneMappingAndBakeSettings)
{
    // The default lights give the slots records to work on; without them the slot calls raise, as
    // the next test shows.
    Singleton<SceneManager>::create()->initDefaultLights();
    // A chunk that raises comes back as text starting with "error: ", so it shows up as a plain
    // mismatch with the expected text.
    struct Case
    {
        const char* chunk;
        const char* expected;
    };
    // The rows run in order on one scene, so a row sees what earlier ones left. Some results are
    // computed: (0, 3, 4) has length 5 and becomes 0, 0.6, 0.8, while a zero vector stays zero. A
    // spot angle of 30 degrees gives the outer cosine of half the angle, cos 15 = 0.96593, and an
    // inner one at nine tenths of that half, cos 13.5 = 0.97237.
    const Case cases[] = {
        {"m:setAmbientColor({0.1, 0.2, 0.3, 1}) m:setDirLightAmbient({0.9, 0.8, 0.7, 1}) return rgba(m:getAmbientColor())",
         "0.1 0.2 0.3 1"},
        {"m:setDirLightDiffuse({0.25, 0.5, 0.75}) return rgba(m:getDirLightColor())", "0.25 0.5 0.75 1"},
        {"m:setMainLightDir({x = 0, y = 0, z = 0}) return xyz(m:getMainLightDir())", "0 0 0"},
        {"m:setDirLightDir({x = 0, y = 3, z = 4}) return xyz(m:getDirLightDir())", "0 0.6 0.8"},
        {"m:setSpotLightAngle(0, 30) local s = record(m:getSpotLight(0)) "
         "return string.format('%.5f %.5f %g', s.cutOff, s.outerCutOff, m:getSpotLightAngle(0))",
         "0.97237 0.96593 30"},
        {"m:setPointLightColor(4, {1, 1, 1, 1}) return rgba(m:getPointLightColor(3))", "0 0 0 1"},
        {"m:setPointLightColor(1, {1, 0.5, 0.5, 1}) m:setPointLightRadius(1, 10) local p = record(m:getPointLight(1)) "
         "return string.format('%g %g %g %g', p.radius, p.constant, p.linear, p.quadratic)",
         "10 1 0.35 0.465"},
        {"m:setPointLightColor(2, {0, 0, 0, 1}) m:setPointLightRadius(2, 300) "
         "return string.format('%g', record(m:getPointLight(2)).quadratic)",
         "7e-06"},
        {"m:setBrightness({0.5, 0.5, 0.5, 1}) return rgba(m:getBrightness())", "0.5 0.5 0.5 1"},
        {"m:setVirtualPointLight(2, {x = 1, y = 2, z = 3}, {0.1, 0.1, 0.1, 1}, {0.2, 0.4, 0.6, 1}, {0.9, 0.9, 0.9, 1}, "
         "1, 0.09, 0.032) "
         "local function text(p) return string.format('%s %s %g %g %g %g %g', rgba(p.position), rgba(p.color), "
         "p.intensity, p.radius, p.constant, p.linear, p.quadratic) end "
         "local first = text(record(m:getVirtualPointLight(2))) "
         "m:setVirtualPointLight(2, {x = 4, y = 5, z = 6}, {}, {1, 1, 1, 1}, {}, 1, 0.7, 1.8) "
         "return first .. ' | ' .. text(record(m:getVirtualPointLight(2)))",
         "1 2 3 1 0.2 0.4 0.6 1 1 5 1 0.09 0.032 | 4 5 6 1 1 1 1 1 1 5 1 0.7 1.8"},
        {"m:setVirtualPointLight(-1, {x = 1, y = 2, z = 3}, {}, {1, 1, 1, 1}, {}, 1, 0.7, 1.8) "
         "return string.format('%g', record(m:getVirtualPointLight(-1)).linear)",
         "0.09"},
        {"m:openVirtualLightIds(1, {5, 6}) local a = m:containsVirtualLightOpenIds(5) "
         "m:closeVirtualLightIds(1, {5}) "
         "return tostring(a) .. ' ' .. tostring(m:containsVirtualLightOpenIds(5)) .. ' ' .. "
         "tostring(m:containsVirtualLightOpenIds(6)) .. ' ' .. idCount(m:getVirtualLightIds(1))",
         "true false true 1"},
        {"m:openVirtualLightIds(3, {7}) m:openVirtualLightIds(-1, {7}) "
         "return tostring(m:containsVirtualLightOpenIds(7)) .. ' ' .. idCount(m:getVirtualLightIds(3))",
         "false 0"},
        {"m:setEnableLightMap(1) local a = m:getEnableLightMap() m:setEnableLightMap(false) m:setEnableLightMap(true) "
         "local b = m:getEnableLightMap() m:setEnableLightMap(0) "
         "return tostring(a) .. ' ' .. tostring(b) .. ' ' .. tostring(m:getEnableLightMap())",
         "true true false"},
        {"local a = m:getBakeFilename() m:setBakeFilename('night.json') local b = m:getBakeFilename() "
         "m:setBakeFilename('') return a .. ' ' .. b .. ' ' .. m:getBakeFilename()",
         "_bake.json night.json _bake.json"},
        {"m:setBakeTextureSize(512.5) return m:getBakeTextureSize()", "512.5"},
    };
    // Several rows test limits. Colour slot 4 and the open-id groups 3 and -1 are out of range, so
    // setting them changes nothing, and virtual light -1 keeps a linear factor of 0.09 instead of
    // the 0.7 passed in. A colour with three components gets alpha 1. The light map switch takes
    // numbers and booleans, and 0 means off although Lua itself counts 0 as true.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(run(c.chunk), c.expected);
    }
    const SceneState::LightBlock& lights = SceneManager::Instance()->lights();
    // The ambient form of the directional light is the shaders' sky and equator colour.
    EXPECT_FLOAT_EQ(lights.ambientSkyColor[0], 0.9f);
    // The third component of the first row's setDirLightAmbient; no later row sets it again.
    EXPECT_FLOAT_EQ(lights.ambientEquatorColor[2], 0.7f);
    EXPECT_FLOAT_EQ(lights.actorBrightness[0], 0.7f);
    EXPECT_FLOAT_EQ(lights.actorBrightness[3], 1.0f);
}

TEST_F(EngineSceneManagerScripts, ASlotWithoutALightRaisesAndTheStateGoesOn)
{
    // A manager without default lights: every slot names an id that has no record.
    Singleton<SceneManager>::create();
    // Setters raise here as well as getters. Slot 7 is out of range, and there a getter still
    // raises, unlike the setters further down, which do nothing.
    for (const char* chunk : {"return m:getPointLightPos(0)", "m:setPointLightIntensity(0, 2)",
                              "return m:getSpotLightAngle(0)", "m:setSpotLightAngle(0, 40)",
                              "return m:getPointLight(7)"})
    {
        SCOPED_TRACE(chunk);
        const std::string result = run(chunk);
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << result;
        // The text of the failed C++ lookup has to arrive as an ordinary Lua error with the
        // chunk's position in front.
        EXPECT_NE(result.find(":1: invalid unordered_map<K, T> key"), std::string::npos) << result;
    }
    // Outside the slots a setter does nothing, and the state is still usable.
    EXPECT_EQ(run("m:setPointLightRadius(4, 10) m:setSpotLightAngle(1, 10) return m:getGamma()"), "1.0");
    // Neither the failed nor the ignored calls may leave a record behind, as a lookup that inserts
    // missing keys would.
    EXPECT_TRUE(SceneManager::Instance()->getVirtualPointLightList().empty());
}

// A kept loop of new light ids is refused within the state's room, while an id it already has,
// which makes nothing, is not; the charges go with the open ids closed and with the scene.
TEST_F(EngineSceneManagerScripts, LightIdsAScriptMakesAreChargedToItsStateWhileTheSceneKeepsThem)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    // A state with bounds in place of the fixture's.
    lua_State* state = engine.getState();
    openEngineSceneManagerScriptClass(state);
    SceneManager* scene = Singleton<SceneManager>::create();
    scene->initDefaultLights();
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    // The tables the calls take are made before the limit, at which Lua would refuse a new table
    // itself.
    ASSERT_EQ(TestSupport::runLuaInCall(state, "m = EngineSceneManager.Instance() at = {x = 1, y = 2, z = 3} "
                                           "white = {1, 1, 1, 1} ids = {0}"),
              "");
    lua_gc(state, LUA_GCCOLLECT, 0);
    // Taken after a full collection; the last check wants exactly this number back once the scene
    // is gone.
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    constexpr std::size_t Room = std::size_t(1) << 20;
    // An id none of the loops reaches.
    constexpr std::int32_t Unmade = 1000000000;
    // Priced with an id that is not open yet, because one already open makes nothing new. The
    // closing check uses this price again.
    const std::size_t openIdBytes = scene->scriptOpenIdBytes(1, {Unmade});
    // For a row, made counts the scene's entries of the kind the call creates, and oneBytes is the
    // least that one such entry has to charge.
    struct Case
    {
        const char* call;
        std::size_t (*made)(const SceneManager&);
        std::size_t oneBytes;
    };
    const Case cases[] = {
        {"m:setVirtualPointLight(i, at, white, white, white, 1, 0.09, 0.032)",
         [](const SceneManager& s) { return s.getVirtualPointLightList().size(); },
         scene->scriptPointLightBytes(Unmade)},
        {"m:setVirtualSpotLight(i, at, at, 0.9, 0.8, white, white, white, 1, 0.09, 0.032)",
         [](const SceneManager& s) { return s.getVirtualSpotLightList().size(); },
         scene->scriptSpotLightBytes(Unmade)},
        {"ids[1] = i m:openVirtualLightIds(1, ids)",
         [](const SceneManager& s) { return s.getVirtualLightIds(1).size(); }, openIdBytes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // With a price of 0 the two comparisons of made x oneBytes below would hold for any count.
        ASSERT_GT(c.oneBytes, 0u);
        // Compiled and run once before the limit, so that at the limit only the call runs.
        ASSERT_EQ(TestSupport::runLuaInCall(state, std::string("again = function() local i = 1 ") + c.call +
                                                   " end again()"),
                  "");
        lua_gc(state, LUA_GCCOLLECT, 0);
        // Includes id 1, which the call to again() has just made, so only the loop's own ids count
        // as made.
        const std::size_t before = c.made(*scene);
        const std::size_t chargedBeforeLoop = bounds.nativeBytesInUse();
        // Leaves exactly Room, 1 MiB, above what Lua and the native charges use now. At a price of
        // 256 bytes, for example, at most 4096 new ids would fit, far fewer than the loop asks
        // for.
        bounds.setMemoryLimit(bounds.bytesInUse() + chargedBeforeLoop + Room);
        // The loop starts at 2 because id 1 exists already, and it has to be stopped by the limit,
        // not by reaching its end.
        EXPECT_EQ(TestSupport::runLuaInCall(state, std::string("for i = 2, 1000000 do ") + c.call + " end"),
                  "not enough memory");
        const std::size_t made = c.made(*scene) - before;
        EXPECT_GT(made, 0u);
        EXPECT_LE(made * c.oneBytes, Room);
        // A lower bound only: charging more than the entries' own price is allowed.
        EXPECT_GE(bounds.nativeBytesInUse() - chargedBeforeLoop, made * c.oneBytes);
        // At the limit that refused a new id, an id already made is still set.
        lua_getglobal(state, "again");
        // The function was compiled before the limit was set and is called directly, because
        // compiling a new chunk would itself need memory here.
        EXPECT_EQ(LUA_REGISTER::protectedCall(state, 0, 0, 0), LUA_OK) << lua_tostring(state, -1);
        lua_settop(state, 0);
        EXPECT_EQ(c.made(*scene) - before, made);
        // A limit of 0 lifts it, so the next row can compile its chunks.
        bounds.setMemoryLimit(0);
    }
    // The editor's records and open ids are the program's: uncharged.
    const std::size_t chargedByScripts = bounds.nativeBytesInUse();
    // Uses the id the prices were asked for, which is still new to the scene, so this does make a
    // record.
    scene->setVirtualPointLightInfo(Unmade, SceneState::PointLight());
    scene->openVirtualLightIds(2, {7, 8});
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedByScripts);

    // A copy, because closing the ids changes the scene's own set while the list is still needed.
    const std::set<std::int32_t> open = scene->getVirtualLightIds(1);
    scene->closeVirtualLightIds(1, std::vector<std::int32_t>(open.begin(), open.end()));
    // Group 1 holds just the ids the script opened, and each gives back its price: 10 ids at 64
    // bytes would return 640. Ids 7 and 8 are in group 2 and do not count.
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedByScripts - open.size() * openIdBytes);
    // The engine's state is still open here, so the records' charges have to come back through the
    // scene's end alone.
    Singleton<SceneManager>::destroy();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}

// A game's scripts make lights under fresh ids, and its state ends with the game: what a state
// made (records, open ids, a slot showing one) ends with it and gives back its charge, so a run
// of games piles up nothing. The program's lights and another state's stay, also where the
// closing state's scripts set or opened them again.
TEST_F(EngineSceneManagerScripts, TheLightsAStateMadeEndWithItsState)
{
    SceneManager* scene = Singleton<SceneManager>::create();
    scene->initDefaultLights();
    constexpr std::int32_t ProgramLight = 500;
    constexpr std::int32_t ProgramOpenId = 501;
    constexpr std::int32_t OtherStatesFirst = 900;
    // Scripts set this light and open id 501 again later; that must not make either of them
    // theirs.
    scene->setVirtualPointLightInfo(ProgramLight, PointLight());
    scene->openVirtualLightIds(1, {ProgramOpenId});
    // Uses the global "first": with 900 it makes point and spot lights 900 to 909 and opens the
    // same ids. The last calls touch point light 500 and the open ids 501 and 900, which for the
    // later states belong to someone else.
    const std::string makeLights =
        "local m = EngineSceneManager.Instance() local at = {x = 1, y = 2, z = 3} local white = {1, 1, 1, 1} "
        "for i = first, first + 9 do m:setVirtualPointLight(i, at, white, white, white, 1, 0.09, 0.032) "
        "m:setVirtualSpotLight(i, at, at, 0.9, 0.8, white, white, white, 1, 0.09, 0.032) "
        "m:openVirtualLightIds(1, {i}) end "
        "m:setVirtualPointLight(500, at, white, white, white, 1, 0.09, 0.032) m:openVirtualLightIds(1, {501, 900})";
    // This state stays open through all the rounds, so its lights and its charge must not change
    // when the other engine's state closes.
    LUA_REGISTER::LuaEngine other;
    other.init();
    openEngineSceneManagerScriptClass(other.getState());
    ASSERT_EQ(TestSupport::runLuaInCall(other.getState(), "first = 900 " + makeLights), "");
    const std::size_t otherCharged = other.bounds().nativeBytesInUse();
    // These counts and the open set already include the program's and the other state's lights;
    // each round has to return to them.
    const std::size_t points = scene->getVirtualPointLightList().size();
    const std::size_t spots = scene->getVirtualSpotLightList().size();
    const std::set<std::int32_t> open = scene->getVirtualLightIds(1);

    LUA_REGISTER::LuaEngine engine;
    std::size_t leftCharged = 0;
    for (std::int32_t round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        // Starts the round's state; the init() at the end of the round closes it again.
        engine.init();
        openEngineSceneManagerScriptClass(engine.getState());
        // Told after the scene manager.
        engine.addCloseCallback([&](lua_State*) { leftCharged = engine.bounds().nativeBytesInUse(); });
        // The rounds use 100 to 109, 200 to 209 and 300 to 309, clear of 500 and of 900 to 909.
        const std::int32_t first = round * 100;
        ASSERT_EQ(TestSupport::runLuaInCall(engine.getState(), "first = " + std::to_string(first) + " " + makeLights),
                  "");
        // Ten more and not eleven, because the script's call for id 500 found a record already
        // there.
        ASSERT_EQ(scene->getVirtualPointLightList().size(), points + 10);
        ASSERT_GT(engine.bounds().nativeBytesInUse(), 0u);
        // Puts a light of this state into an active slot; its x of 1 comes from the script's "at".
        // This is the slot that has to be emptied when the state closes.
        scene->setOpenVirtualPointLightIds({first});
        ASSERT_EQ(scene->lights().activePointLights[0].position[0], 1.0f);

        // Closes the round's state, which has to take its lights, open ids and charge with it
        // before the checks below.
        engine.init();
        EXPECT_EQ(leftCharged, 0u);
        EXPECT_EQ(scene->getVirtualPointLightList().size(), points);
        EXPECT_EQ(scene->getVirtualSpotLightList().size(), spots);
        EXPECT_EQ(scene->getVirtualLightIds(1), open);
        EXPECT_EQ(scene->getVirtualPointLightList().count(ProgramLight), 1u);
        // Slot 0 showed a light that is gone now, so it has to hold the values of a default record
        // again.
        EXPECT_EQ(scene->lights().activePointLights[0].position[0], PointLight().position[0]);
        EXPECT_EQ(other.bounds().nativeBytesInUse(), otherCharged);
    }
    // The rounds compare against this set, so they protect the two foreign ids only if both were
    // in it from the start.
    EXPECT_EQ(open.count(ProgramOpenId), 1u);
    EXPECT_EQ(open.count(OtherStatesFirst), 1u);
}
}
