// The script class of world effects, on effects that the world-effect manager made.
#include "client/bindings/EngineObjectScriptClasses.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "client/world/bindings/SimpleEffectScriptClass.h"
#include "client/world/bindings/WorldEffectManagerScriptClass.h"
#include "engine/scene/SceneNode.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Matrix4.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"
#include "tests/client/worldeffect/WorldEffectTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <limits>

namespace
{
using QUADRON::SimpleEffect;
using ZEPH::Vector3;

// One effect made by the manager, offered to a separate Lua state as e. The manager owns the
// record: once a test has it removed, effect dangles and must not be read, and scripts are
// expected to get an error instead.
class SimpleEffectScript : public WorldEffectFixture
{
protected:
    void SetUp() override
    {
        WorldEffectFixture::SetUp();
        writeEffect("fire.effect");
        // File name, position and the tag "a" together identify the effect; the tests pass the
        // same three to delSimpleEffect to remove it.
        effect = effects->addSimpleEffect("fire.effect", Vector3(1, 2, 3), 0.0f, 0.0f, 0.0f, 500,
                                          Vector3(1, 1, 1), "a", false);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->mEffect, nullptr);
        L = luaL_newstate();
        luaL_openlibs(L);
        QUADRON::openSimpleEffectScriptClass(L);
        // Needed because e.mEffect hands out an effect system, whose own members the scripts call.
        GameClient::openEffectSystemScriptClass(L);
        LUA_REGISTER::LuaValue<SimpleEffect*>::push(L, effect);
        lua_setglobal(L, "e");
        // A value of an unrelated class in an owning proxy. It serves as the wrong argument twice:
        // for mEffect, which refuses the ownership, and for setParentNode, which refuses the type.
        LUA_REGISTER::pushValProxy(L, ZEPH::Matrix4());
        lua_setglobal(L, "owned");
    }
    void TearDown() override
    {
        // The state is closed while the manager still stands, since its globals refer to objects
        // of the manager.
        lua_close(L);
        WorldEffectFixture::TearDown();
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }
    // Returns the error text, so "" means that the code ran through.
    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }

    SimpleEffect* effect = nullptr;
    lua_State* L = nullptr;
};

TEST_F(SimpleEffectScript, FieldsReadAndWriteTheEffectsRecord)
{
    EXPECT_EQ(eval("e.mTemplateName .. ' ' .. e.mDuration"), "fire.effect 500");
    EXPECT_EQ(eval("e.mEffectName"), effect->mEffectName.c_str());
    EXPECT_EQ(eval("getmetatable(e.mPosition) == Vector3 and e.mPosition.z"), "3.0");

    // A position at the largest float is the scripts' "no position".
    effect->mPosition = Vector3(std::numeric_limits<float>::max(), 0, 0);
    // One coordinate at the largest float is enough: y and z are 0 here and the position still
    // reads as nil.
    EXPECT_EQ(eval("e.mPosition"), "nil");
    EXPECT_EQ(run("e.mPosition = {x = 1}"), "");
    // Coordinates left out of the table read as 0, so {x = 1} becomes (1, 0, 0) and replaces the
    // largest float as well.
    EXPECT_EQ(effect->mPosition, Vector3(1, 0, 0));

    EXPECT_EQ(run("e.mDuration = 2.5 e.mEffectName = nil e.mTemplateName = 'smoke.effect'"), "");
    // 2.5 is no exact integer and is stored as 0, not cut to 2. Likewise nil becomes an empty
    // name; none of the three assignments raises an error.
    EXPECT_EQ(effect->mDuration, 0);
    EXPECT_EQ(effect->mEffectName, "");
    EXPECT_EQ(effect->mTemplateName, "smoke.effect");

    // The effect system is the manager's: scripts reach it and hand it back, never a copy they own.
    EXPECT_EQ(run("e.mEffect:setScaleTime(2)"), "");
    EXPECT_EQ(effect->mEffect->getScaleTime(), 2.0f);
    EXPECT_EQ(eval("e.mEffect:getScaleTime() .. ' ' .. math.type(e.mEffect:getEffectTimeLength())"), "2.0 float");
    ZEPH::EffectSystem* system = effect->mEffect;
    // Handing back the record's own system is accepted and changes nothing.
    EXPECT_EQ(run("e.mEffect = e.mEffect"), "");
    EXPECT_EQ(effect->mEffect, system);
    EXPECT_NE(run("e.mEffect = owned").find("ProxyDataToCpp error: need pure ptr get shared_ptr"), std::string::npos);
    EXPECT_EQ(effect->mEffect, system);
    // Another record's system would be left dangling here once that record goes.
    SimpleEffect* other = effects->addSimpleEffect("fire.effect", Vector3(9, 9, 9), 0.0f, 0.0f, 0.0f, 500,
                                                   Vector3(1, 1, 1), "b", false);
    ASSERT_NE(other, nullptr);
    LUA_REGISTER::LuaValue<SimpleEffect*>::push(L, other);
    lua_setglobal(L, "other");
    // In contrast to the owning proxy, which raises an error, the system of another record is
    // ignored without one: the code runs through and the pointer stays as it was.
    EXPECT_EQ(run("e.mEffect = other.mEffect"), "");
    EXPECT_EQ(effect->mEffect, system);
}

TEST_F(SimpleEffectScript, MembersPlaceAndTurnTheEffect)
{
    EXPECT_EQ(run("e:setPosition({x = 4, y = 5, z = 6})"), "");
    EXPECT_EQ(effect->mPosition, Vector3(4, 5, 6));
    // A quaternion without "w" is a turn of none about its axis part.
    EXPECT_EQ(run("e:setRotation({x = 0, y = 0, z = 0})"), "");
    // The first number is w. The missing "w" reads as 1, not as 0 like the coordinates of a
    // position, so the result is the identity.
    EXPECT_EQ(effect->mOrientation, ZEPH::Quaternion(1, 0, 0, 0));
    // The orientation was just reset to the identity, so the turn alone must give what
    // orientationFromAngles makes of the same angles.
    EXPECT_EQ(run("e:rotate(0, 90, 0)"), "");
    EXPECT_EQ(effect->mOrientation, SimpleEffect::orientationFromAngles(0, 90, 0));
    // Nodes travel by handle: a value that is no node's handle is refused.
    EXPECT_NE(run("e:setParentNode(owned)").find("type does not match. stack index 2"), std::string::npos);
    // With a dot the table takes the place of self, so the call fails on its first argument and
    // the position is left alone.
    EXPECT_NE(run("e.setPosition({x = 1})").find("no class at first argument"), std::string::npos);
}

TEST_F(SimpleEffectScript, AnEffectRemovedUnderAScriptIsRefusedByItsHandle)
{
    const std::string invalid = "access object by invalid handle. stack index 1";
    effects->delSimpleEffect("fire.effect", Vector3(1, 2, 3), "a");
    // The tests let one frame pass after delSimpleEffect before they expect the list to be empty.
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    ASSERT_TRUE(effects->getSimpleEffects().empty());
    // Covers methods, field reads and field writes, as each has to check the handle before it
    // touches the record. Reads are wrapped in a local because Lua accepts no bare expression as a
    // statement.
    for (const char* use : {"e:setPosition({x = 1})", "e:setScale({x = 2, y = 2, z = 2})", "e:rotate(0, 90, 0)",
                            "local d = e.mDuration", "e.mDuration = 5", "local s = e.mEffect"})
    {
        SCOPED_TRACE(use);
        EXPECT_NE(run(use).find(invalid), std::string::npos);
    }

    // A record made again under the same key is another object to scripts.
    SimpleEffect* again = effects->addSimpleEffect("fire.effect", Vector3(1, 2, 3), 0.0f, 0.0f, 0.0f, 500,
                                                   Vector3(1, 1, 1), "a", false);
    ASSERT_NE(again, nullptr);
    // The new record has the same name, place and tag and could even get the old address. The
    // handle in e still belongs to the removed one, so the write fails and the 500 of the new
    // record stays.
    EXPECT_NE(run("e.mDuration = 5").find(invalid), std::string::npos);
    EXPECT_EQ(again->mDuration, 500);
    LUA_REGISTER::LuaValue<SimpleEffect*>::push(L, again);
    lua_setglobal(L, "again");
    EXPECT_EQ(eval("again.mDuration"), "500");

    // Nor does a record outlive its manager for scripts.
    ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
    // Gives the fixture's pointer a live manager again for the teardown, while the record behind
    // again is gone with the old one.
    effects = ZEPH::Singleton<QUADRON::WorldEffectManager>::create();
    EXPECT_NE(run("again.mDuration = 5").find(invalid), std::string::npos);
}

TEST_F(SimpleEffectScript, AnEffectSystemKeptPastItsEffectsRemovalIsRefusedByItsHandle)
{
    // The system is kept in a global of its own, so later calls no longer pass through e. It
    // therefore needs a handle check of its own, reported at index 1 because the system is self.
    ASSERT_EQ(run("kept = e.mEffect"), "");
    effects->delSimpleEffect("fire.effect", Vector3(1, 2, 3), "a");
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    ASSERT_TRUE(effects->getSimpleEffects().empty());
    for (const char* use :
         {"kept:setScaleTime(2)", "local s = kept:getScaleTime()", "local t = kept:getEffectTimeLength()"})
    {
        SCOPED_TRACE(use);
        EXPECT_NE(run(use).find("access object by invalid handle. stack index 1"), std::string::npos);
    }
}

TEST_F(SimpleEffectScript, ADurationAtTheBottomOfItsRangeRunsOutAtTheNextFrame)
{
    // The lowest 32-bit integer: taking any time from it would overflow. The first frame has to
    // bring it to 0 with the record still listed, and the second frame removes the record.
    ASSERT_EQ(run("e.mDuration = -2147483648"), "");
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    ASSERT_EQ(effects->getSimpleEffects().size(), 1u);
    EXPECT_EQ(effect->mDuration, 0);
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    EXPECT_TRUE(effects->getSimpleEffects().empty());
}

TEST_F(SimpleEffectScript, ARenamedEffectTakesOnlyItsOwnSystemWithIt)
{
    // A copy taken before the script overwrites the name, as it is the only way left to ask for
    // the system under its first key.
    const ZEPH::String ownKey = effect->mEffectName;
    // With a duration of -1 this effect does not run out, so nothing but a wrong removal could
    // take it away during the frames below.
    SimpleEffect* other = effects->addSimpleEffect("fire.effect", Vector3(9, 9, 9), 0.0f, 0.0f, 0.0f, -1,
                                                   Vector3(1, 1, 1), "b", false);
    ASSERT_NE(other, nullptr);
    ZEPH::EffectSystem* otherSystem = other->mEffect;
    LUA_REGISTER::LuaValue<SimpleEffect*>::push(L, other);
    lua_setglobal(L, "other");

    // The name is the script's to rewrite; the system stays the record's own.
    EXPECT_EQ(run("e.mEffectName = other.mEffectName"), "");
    EXPECT_EQ(effect->mEffectName, other->mEffectName);
    EXPECT_EQ(run("e.mEffect = other.mEffect"), "");
    // The rename moves nothing: the system is still found under the key it was made with.
    EXPECT_EQ(effect->mEffect, manager->getEffectSystem(ownKey));

    // At this point both records carry the same mEffectName. A removal that looked up the system
    // by that field would destroy the other record's system and leak this one's, which the checks
    // below rule out from both sides.
    effects->delSimpleEffect("fire.effect", Vector3(1, 2, 3), "a");
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    EXPECT_EQ(manager->getEffectSystem(ownKey), nullptr);
    ASSERT_EQ(effects->getSimpleEffects().size(), 1u);
    EXPECT_EQ(manager->getEffectSystem(other->mEffectName), otherSystem);
    EXPECT_EQ(other->mEffect, otherSystem);
    // The frame advances the other record's system, which the removal has left alive.
    effects->renderWorldEffects(1.0f, 16, Vector3(0, 0, 0));
    // The frame would work on freed memory if the other record's system had been destroyed.
    EXPECT_EQ(effects->getSimpleEffects().front(), other);
}

// The manager as scripts reach it, over one effect file.
class WorldEffectManagerScript : public WorldEffectFixture
{
protected:
    void SetUp() override
    {
        WorldEffectFixture::SetUp();
        writeEffect("fire.effect");
        L = luaL_newstate();
        luaL_openlibs(L);
        QUADRON::openSimpleEffectScriptClass(L);
        QUADRON::openWorldEffectManagerScriptClass(L);
        // The globals m, at and one are shared by the scripts of the tests: the manager, the place
        // (1, 2, 3) and a scale of 1.
        ASSERT_EQ(run("m = WorldEffectManager.Instance() at = {x = 1, y = 2, z = 3} one = {x = 1, y = 1, z = 1}"), "");
    }
    void TearDown() override
    {
        lua_close(L);
        WorldEffectFixture::TearDown();
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }
    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }
    // Reads the record behind a Lua global and leaves the stack as it was. The pointer belongs to
    // the manager, so it is good only as long as the record stands.
    SimpleEffect* record(const char* name)
    {
        lua_getglobal(L, name);
        SimpleEffect* found = LUA_REGISTER::ObjectConversion<SimpleEffect>::tryRead(L, -1);
        lua_pop(L, 1);
        return found;
    }

    lua_State* L = nullptr;
};

TEST_F(WorldEffectManagerScript, OneKeyToADecimalHoldsOneEffectUntilAllAreForgotten)
{
    // The two calls are identical. The first makes the effect, while the second finds the key
    // taken and returns nil instead of the existing record.
    ASSERT_EQ(run("first = m:addSimpleEffect('fire.effect', at, 0, 90, 0, -1, one, 'tag', false) "
                  "second = m:addSimpleEffect('fire.effect', at, 0, 90, 0, -1, one, 'tag', false)"),
              "");
    EXPECT_EQ(eval("getmetatable(first) == SimpleEffect and first.mDuration"), "-1");
    EXPECT_EQ(eval("second"), "nil");
    // The key joins the file name, the position with one decimal and the tag. This text decides
    // which places count as the same.
    EXPECT_EQ(eval("first.mEffectName"), "fire.effect1.0, 2.0, 3.0tag");
    ASSERT_EQ(run("found = m:getSimpleEffect('fire.effect', {x = 1.04, y = 2, z = 3}, 'tag')"), "");
    // Without this check two failed reads, both null, would pass as equal in the next line.
    ASSERT_NE(record("first"), nullptr);
    EXPECT_EQ(record("found"), record("first"));
    // 1.04 is written as 1.0 and so finds the effect, but 1.06 becomes 1.1 and makes a different
    // key.
    EXPECT_EQ(eval("m:getSimpleEffect('fire.effect', {x = 1.06, y = 2, z = 3}, 'tag')"), "nil");
    EXPECT_EQ(eval("m:getSimpleEffect('fire.effect', at, 'other')"), "nil");

    ASSERT_EQ(run("m:destoryAllSimpleEffect()"), "");
    // No frame runs in between: the key is free as soon as the call returns, and the same effect
    // can be made again.
    EXPECT_EQ(eval("m:getSimpleEffect('fire.effect', at, 'tag')"), "nil");
    EXPECT_EQ(eval("getmetatable(m:addSimpleEffect('fire.effect', at, 0, 90, 0, -1, one, 'tag', false)) == SimpleEffect"),
              "true");
}

TEST_F(WorldEffectManagerScript, OneAngleTurnsAboutYAndAScaleOfNoValueStaysOne)
{
    // The short form takes one angle where the long form takes three, so 45 has to give the same
    // orientation as (0, 45, 0). The second call passes nil as its scale, and the last argument,
    // which differs between the two, ends up in mSpecial.
    ASSERT_EQ(run("single = m:addSimpleEffect1('fire.effect', at, 45, -1, {x = 2, y = 3, z = 4}, 'a', false) "
                  "three = m:addSimpleEffect('fire.effect', at, 0, 45, 0, -1, nil, 'b', true)"),
              "");
    SimpleEffect* single = record("single");
    SimpleEffect* three = record("three");
    ASSERT_NE(single, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(single->mOrientation, three->mOrientation);
    EXPECT_EQ(single->mOrientation, SimpleEffect::orientationFromAngles(0.0f, 45.0f, 0.0f));
    EXPECT_FALSE(single->mSpecial);
    EXPECT_TRUE(three->mSpecial);
    // A scale given as nil reads as the largest float and is not applied.
    EXPECT_EQ(single->getOwnNode()->getLocalScaling(), Vector3(2, 3, 4));
    EXPECT_EQ(three->getOwnNode()->getLocalScaling(), Vector3(1, 1, 1));
}

// Opening the class needs no manager. Scripts can test the result of Instance() for nil instead of
// having to catch an error.
TEST(WorldEffectManagerScriptWithout, InstanceIsNilWithoutTheManager)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    QUADRON::openWorldEffectManagerScriptClass(L);
    EXPECT_EQ(TestSupport::evalLua(L, "WorldEffectManager.Instance()"), "nil");
    lua_close(L);
}

// A kept loop of permanent effects at new places is refused within the state's room, while a
// place already taken, which makes nothing, is not; the effects that go give their charges back.
TEST_F(SimpleEffectScript, EffectsAScriptMakesAreChargedToItsStateWhileTheyStand)
{
    // The charges are counted in the bounds of a LuaEngine, so this test uses the engine's state
    // and not the fixture's plain one.
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* state = engine.getState();
    QUADRON::openSimpleEffectScriptClass(state);
    QUADRON::openWorldEffectManagerScriptClass(state);
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    lua_gc(state, LUA_GCCOLLECT, 0);
    // The level to which the charges must return at the end, once the effects made here are gone.
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    // 1048576 bytes that each round may add on top of what is in use when its limit is set.
    constexpr std::size_t Room = std::size_t(1) << 20;
    const std::size_t recordsBefore = effects->getSimpleEffects().size();
    // The place of i = 1 and the scale are made before the limit, at which Lua would refuse a new
    // table itself.
    ASSERT_EQ(TestSupport::runLuaInCall(state, "one = {x = 1, y = 0, z = 0} oneUp = {x = 1, y = 1, z = 0} "
                                               "unscaled = {x = 1, y = 1, z = 1}"),
              "");
    // The first text is run in a loop over i, the second repeats the place of i = 1. The two rows
    // differ in y, so that the effects left by the first row do not occupy the places of the
    // second.
    struct Case
    {
        const char* call;
        const char* again;
    };
    const Case cases[] = {
        {"addSimpleEffect('fire.effect', {x = i, y = 0, z = 0}, 0, 0, 0, -1, unscaled, 'kept', false)",
         "addSimpleEffect('fire.effect', one, 0, 0, 0, -1, unscaled, 'kept', false)"},
        {"addSimpleEffect1('fire.effect', {x = i, y = 1, z = 0}, 0, -1, unscaled, 'kept', false)",
         "addSimpleEffect1('fire.effect', oneUp, 0, -1, unscaled, 'kept', false)"},
    };
    for (const auto& [call, again] : cases)
    {
        SCOPED_TRACE(call);
        // Compiled and run once before the limit, so that at the limit only the call runs.
        ASSERT_EQ(TestSupport::runLuaInCall(state, std::string("local effects = WorldEffectManager.Instance() "
                                                               "again = function() effects:") +
                                                       again + " end again()"),
                  "");
        // Counted after the warm-up call, which has already made the effect at i = 1. The loop's
        // first pass therefore finds its place taken, and its new effects start at i = 2.
        const std::size_t before = effects->getSimpleEffects().size();
        // The limit covers Lua's own memory and the native charges together, so the tables that
        // the loop creates use up part of the room too.
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + Room);
        // 100000 passes are meant to be far more than the room allows, so the loop has to end with
        // Lua's plain memory error and not by itself.
        EXPECT_EQ(TestSupport::runLuaInCall(state, std::string("local effects = WorldEffectManager.Instance() "
                                                               "for i = 1, 100000 do effects:") +
                                                       call + " end"),
                  "not enough memory");
        const std::size_t made = effects->getSimpleEffects().size() - before;
        // Rules out that the very first new effect was refused, in which case the upper bounds
        // below would hold trivially.
        EXPECT_GT(made, 0u);
        // The size depends on the name, the place and the tag, so it is worked out for the ones
        // used here.
        const std::size_t oneEffect = QUADRON::WorldEffectManager::heldBytes("fire.effect", Vector3(1, 0, 0), "kept");
        EXPECT_LE(made * oneEffect, Room);
        // Each at least an effect system with its layers, not the objects' sizes alone.
        EXPECT_LE(made * ZEPH::EffectSystem::ScriptChargeBytes, Room);
        // With room for less than a new effect, as the loop's garbage would otherwise leave more.
        lua_gc(state, LUA_GCCOLLECT, 0);
        // Half an effect is left over: a call that charged before it looked for a taken place
        // would fail here, while one that makes nothing gets through.
        bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + oneEffect / 2);
        // Called from here: compiling a chunk would take room of its own.
        lua_getglobal(state, "again");
        EXPECT_EQ(LUA_REGISTER::protectedCall(state, 0, 0, 0), LUA_OK) << lua_tostring(state, -1);
        lua_settop(state, 0);
        // Lets the next round compile its code and make its first effect before it sets a limit of
        // its own.
        bounds.setMemoryLimit(0);
    }
    // The effects of both rounds still stand, and so must their charges, even though the scripts
    // kept no reference to them.
    EXPECT_GT(bounds.nativeBytesInUse(), chargedBefore);
    // The effects were made with a duration of -1 and would stay for good. Setting it to 0 makes
    // the next frame remove them, while the fixture's own effect is spared.
    for (SimpleEffect* made : effects->getSimpleEffects())
        if (made != effect)
            made->mDuration = 0;
    effects->renderWorldEffects(0.0f, 16, Vector3(0, 0, 0));
    EXPECT_EQ(effects->getSimpleEffects().size(), recordsBefore);
    // Exact equality: a charge that was given back twice, in part or not at all would show here.
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}
}
