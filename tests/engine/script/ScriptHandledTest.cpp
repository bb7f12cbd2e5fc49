#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/ScriptHandled.h"
#include "engine/script/ValProxy.h"
#include "engine/script/class_def.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct Sprite : LUA_REGISTER::ScriptHandled<Sprite>
{
    virtual ~Sprite() = default;
    int m_nFrame = 7;
};
struct AnimatedSprite : Sprite
{
};
}

namespace
{
using namespace LUA_REGISTER;
using ::testing::HasSubstr;

int frameOf(lua_State* L)
{
    lua_pushinteger(L, ObjectConversion<Sprite>::read(L, 1)->m_nFrame);
    return 1;
}
// (any, sprite): the sprite as an argument.
int secondFrame(lua_State* L)
{
    lua_pushinteger(L, ObjectConversion<Sprite>::read(L, 2)->m_nFrame);
    return 1;
}
int animatedFrame(lua_State* L)
{
    lua_pushinteger(L, ObjectConversion<AnimatedSprite>::read(L, 1)->m_nFrame);
    return 1;
}

class ScriptHandledTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        class_def<Sprite>("Sprite", L);
        class_def<AnimatedSprite>("AnimatedSprite", L).parent<Sprite>("Sprite");
        lua_register(L, "frameOf", &frameOf);
        lua_register(L, "secondFrame", &secondFrame);
        lua_register(L, "animatedFrame", &animatedFrame);
    }
    void setGlobal(const char* name, Sprite* sprite)
    {
        ObjectConversion<Sprite>::push(L, sprite);
        lua_setglobal(L, name);
    }
};

TEST_F(ScriptHandledTest, ADestroyedObjectRaisesTheInvalidHandleErrorAndItsSlotNamesNoOtherObject)
{
    auto sprite = std::make_unique<Sprite>();
    setGlobal("old", sprite.get());
    EXPECT_EQ(eval("frameOf(old)"), "7");
    sprite.reset();
    EXPECT_THAT(run("frameOf(old)"), HasSubstr("access object by invalid handle. stack index 1"));
    EXPECT_THAT(run("secondFrame(nil, old)"), HasSubstr("access object by invalid handle. stack index 2"));

    // The next object takes the freed slot under another generation.
    auto next = std::make_unique<Sprite>();
    next->m_nFrame = 9;
    setGlobal("new", next.get());
    EXPECT_EQ(eval("frameOf(new)"), "9");
    EXPECT_THAT(run("frameOf(old)"), HasSubstr("access object by invalid handle"));
}

TEST_F(ScriptHandledTest, ADerivedClassTravelsAsItsRootsHandles)
{
    AnimatedSprite animated;
    Sprite plain;
    ObjectConversion<AnimatedSprite>::push(L, &animated);
    lua_setglobal(L, "animated");
    setGlobal("plain", &plain);
    EXPECT_EQ(eval("getmetatable(animated).__name .. animatedFrame(animated) .. frameOf(animated)"),
              "AnimatedSprite77");
    EXPECT_THAT(run("animatedFrame(plain)"), HasSubstr("type does not match. stack index 1"));
}

TEST_F(ScriptHandledTest, ACopyTheScriptOwnsIsTakenAsSelfOnly)
{
    pushValProxy(L, Sprite());
    lua_setglobal(L, "owned");
    EXPECT_EQ(eval("frameOf(owned)"), "7");
    EXPECT_THAT(run("secondFrame(nil, owned)"), HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    // A plain pointer proxy is no handle.
    Sprite lent;
    pushPtrProxy(L, &lent);
    lua_setglobal(L, "lent");
    EXPECT_THAT(run("frameOf(lent)"), HasSubstr("type does not match. stack index 1"));
}

// A returned object is one value per state: also while two states take turns, and in a state
// made again after the first closed (whose cache table must not be taken for the new one's).
TEST_F(ScriptHandledTest, EachStateKeepsOneProxyOfAnObjectAcrossTurnsAndRestarts)
{
    Sprite sprite;
    LUA_REGISTER::LuaEngine other;
    other.init();
    lua_State* L2 = other.getState();
    class_def<Sprite>("Sprite", L2);
    const auto pushTwice = [&sprite](lua_State* state) {
        ObjectConversion<Sprite>::push(state, &sprite);
        ObjectConversion<Sprite>::push(state, &sprite);
        const bool same = lua_rawequal(state, -1, -2) != 0;
        lua_pop(state, 2);
        return same;
    };
    for (int turn = 0; turn < 2; ++turn)
    {
        SCOPED_TRACE(turn);
        setGlobal("kept", &sprite);
        EXPECT_TRUE(pushTwice(L2));
        ObjectConversion<Sprite>::push(L, &sprite);
        lua_getglobal(L, "kept");
        EXPECT_TRUE(lua_rawequal(L, -1, -2));
        lua_pop(L, 2);
    }
    other.init();
    L2 = other.getState();
    class_def<Sprite>("Sprite", L2);
    EXPECT_TRUE(pushTwice(L2));
    ObjectConversion<Sprite>::push(L2, &sprite);
    lua_setglobal(L2, "again");
    EXPECT_EQ(luaL_dostring(L2, "return getmetatable(again).__name"), LUA_OK);
    EXPECT_STREQ(lua_tostring(L2, -1), "Sprite");
}

// A method returning a handle object finds the state's proxies through a table its closure
// keeps: what it returns is the one value every other push gives, in each state, and a script
// that swaps that upvalue (the debug library can) gets the same value from the registry's table.
TEST_F(ScriptHandledTest, AMethodReturnsTheOneProxyOfItsStateAlsoWithItsCacheUpvalueSwapped)
{
    struct Holder
    {
        Sprite* held() const { return m_pSprite; }
        Sprite* m_pSprite = nullptr;
    };
    Sprite sprite;
    Holder holder{&sprite};
    LUA_REGISTER::LuaEngine other;
    other.init();
    lua_State* L2 = other.getState();
    for (lua_State* state : {L, L2})
    {
        class_def<Sprite>("Sprite", state);
        class_def<Holder>("Holder", state).method("held", &Holder::held);
        pushPtrProxy(state, &holder);
        lua_setglobal(state, "holder");
        ObjectConversion<Sprite>::push(state, &sprite);
        lua_setglobal(state, "pushed");
    }
    EXPECT_EQ(eval("rawequal(holder:held(), pushed) and rawequal(holder:held(), holder:held())"), "true");
    ASSERT_EQ(luaL_dostring(L2, "return rawequal(holder:held(), pushed)"), LUA_OK);
    EXPECT_TRUE(lua_toboolean(L2, -1));
    lua_settop(L2, 0);

    ASSERT_EQ(eval("type(select(2, debug.getupvalue(Holder.held, 2)))"), "table");
    for (const char* forged : {"nil", "7", "'text'", "io.stdout", "holder"})
    {
        SCOPED_TRACE(forged);
        run((std::string("debug.setupvalue(Holder.held, 2, ") + forged + ")").c_str());
        EXPECT_EQ(eval("rawequal(holder:held(), pushed) and frameOf(holder:held())"), "7");
    }
    // A table of the script's own takes the proxies instead: still live ones of the object.
    run("debug.setupvalue(Holder.held, 2, {})");
    EXPECT_EQ(eval("rawequal(holder:held(), holder:held()) and frameOf(holder:held())"), "7");
}

TEST(ScriptHandleTable, SlotsRunOutWithAnErrorAndComeBackWhenFreed)
{
    ScriptHandleTable table;
    std::vector<std::uint32_t> handles;
    int object = 0;
    for (int i = 0; i < 0xFFFF; ++i)
        handles.push_back(table.acquire(&object));
    EXPECT_EQ(handles.back(), 0xFFFEu);
    EXPECT_EQ(table.acquire(&object), ScriptHandleTable::InvalidHandle);
    EXPECT_EQ(table.resolve(ScriptHandleTable::InvalidHandle), nullptr);
    table.release(handles[3]);
    const std::uint32_t again = table.acquire(&object);
    EXPECT_EQ(again, (1u << 16) | 3u);
    EXPECT_EQ(table.resolve(again), &object);
    EXPECT_EQ(table.resolve(handles[3]), nullptr);
}

// A counter that names objects over the process's life gives its last name once and then retires:
// it never wraps to names a script may still keep, and never gives the handle that means none.
TEST(HandleGeneration, ACounterOfNamesRetiresAtItsLastInsteadOfWrapping)
{
    std::uint32_t next = 0xFFFFFFFEu;
    EXPECT_EQ(takeScriptHandle(next), 0xFFFFFFFEu);
    EXPECT_EQ(takeScriptHandle(next), InvalidScriptHandle);
    EXPECT_EQ(takeScriptHandle(next), InvalidScriptHandle);
    next = 1;
    EXPECT_EQ(takeScriptHandle(next), 1u);
    EXPECT_EQ(next, 2u);

    std::int32_t id = 0x7FFFFFFE;
    EXPECT_TRUE(raiseHandleGeneration(id));
    EXPECT_FALSE(raiseHandleGeneration(id));
    EXPECT_EQ(id, 0x7FFFFFFF);
    std::uint16_t generation = 0xFFFFu;
    EXPECT_FALSE(raiseHandleGeneration(generation));
    EXPECT_EQ(generation, 0xFFFFu);
}

// A stale handle's release (the slot freed and taken again since) is refused with an error: it
// neither frees the newer object's slot nor puts the slot on the free list a second time.
TEST(ScriptHandleTable, AStaleReleaseIsLoggedAndFreesNothing)
{
    ScriptTest::LogCapture::install();
    ScriptTest::LogCapture::clear();
    ScriptHandleTable table;
    int first = 0;
    int newer = 0;
    int later = 0;
    const std::uint32_t stale = table.acquire(&first);
    table.release(stale);
    const std::uint32_t live = table.acquire(&newer);
    ASSERT_EQ(live & 0xFFFFu, stale & 0xFFFFu);
    table.release(stale);
    EXPECT_TRUE(ScriptTest::LogCapture::anyContains("release of a stale script handle"));
    EXPECT_EQ(table.resolve(live), &newer);
    const std::uint32_t next = table.acquire(&later);
    EXPECT_NE(next & 0xFFFFu, live & 0xFFFFu) << "the slot is still taken";
    EXPECT_EQ(table.resolve(live), &newer);
    EXPECT_EQ(table.resolve(next), &later);
}

// One object made and ended again and again takes the one free slot under each generation; once
// they are spent the slot retires, so a handle a script kept from the first never finds a later one.
TEST(ScriptHandleTable, ASlotWhoseGenerationsAreSpentRetiresAndAKeptHandleFindsNoLaterObject)
{
    ScriptHandleTable table;
    int first = 0;
    int later = 0;
    const std::uint32_t kept = table.acquire(&first);
    std::uint32_t handle = kept;
    for (std::uint32_t generation = 1; generation <= 0xFFFFu; ++generation)
    {
        table.release(handle);
        handle = table.acquire(&later);
        ASSERT_EQ(handle, generation << 16);
    }
    table.release(handle);
    const std::uint32_t next = table.acquire(&later);
    EXPECT_EQ(next, 1u) << "a new slot, not the spent one";
    EXPECT_EQ(table.resolve(kept), nullptr);
    EXPECT_EQ(table.resolve(handle), nullptr);
    EXPECT_EQ(table.resolve(next), &later);
}
}
