/*
 * Checks the table of rows through which the client adds its classes, global functions and type
 * names to Lua. The entries go into one process-wide run list, filled once for the suite with the
 * client's first and the engine logic's after them. The tests then look at the order of that list,
 * at what two separately initialised states contain, and at what happens when a row opens a class
 * whose global table is already there.
 */
#include "client/bindings/ClientScriptEntries.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaEngine.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using GameClient::ClientScriptRow;

// The classes that a row opens beside its own.
const char* const CoveredClasses[] = {"GUIWindowManager", "GUISystem", "GUIImageset", "GUIBubbleContain",
                                      "GUIBubbleContainEx", "GUIListBox", "GUIListHorizontalBox", "GUIIrregular", "Touch",
                                      "GUIActorWindow", "PlayerControl", "DynamicPlayerControl", "ObjectModel",
                                      "PartModel", "GizmoTransformBase", "MouseInput", "KeyboardInput",
                                      "TouchScreenInput"};

// Finds an opener by comparing function pointers. When it is absent the result is the list's size,
// one past the last valid index, so a "less than" check on it fails too.
std::size_t indexOf(void (*open)(lua_State*))
{
    const auto& list = LUA_REGISTER::AutoRunner::getList();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // The target is null when the entry holds another kind of callable, such as a lambda, so
        // it has to be tested before it is read.
        const auto* function = list[i].target<void (*)(lua_State*)>();
        if (function != nullptr && *function == open)
            return i;
    }
    return list.size();
}

class ClientScriptEntries : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GameClient::addClientScriptEntries();
        // Taken between the two calls, this marks the end of the client's part: an index below it
        // was in the list before the logic entries were added.
        s_clientEnd = LUA_REGISTER::AutoRunner::getList().size();
        QUADRON::addEngineLogicScriptEntries();
    }

    static std::size_t s_clientEnd;
};

std::size_t ClientScriptEntries::s_clientEnd = 0;

TEST_F(ClientScriptEntries, TheRowsRunOnceInTheirOrderAheadOfTheEngineAndLogicEntries)
{
    const std::size_t size = LUA_REGISTER::AutoRunner::getList().size();
    // The suite has already added the rows, so this second call must leave the list as long as it
    // was.
    GameClient::addClientScriptEntries();
    EXPECT_EQ(LUA_REGISTER::AutoRunner::getList().size(), size);

    std::size_t previous = 0;
    // Index 0 is a valid position, so a flag and not a zero value tells that there is no previous
    // row yet.
    bool first = true;
    for (const ClientScriptRow& row : GameClient::clientScriptRows())
    {
        // A row without an opener only names a native type and has no place in the run list.
        if (row.openClass == nullptr)
            continue;
        SCOPED_TRACE(row.luaClassName);
        const std::size_t index = indexOf(row.openClass);
        EXPECT_LT(index, s_clientEnd);
        if (!first)
        {
            EXPECT_GT(index, previous);
        }
        previous = index;
        first = false;
    }
}

TEST_F(ClientScriptEntries, EveryStateGetsItsOwnTableOfEveryBuiltClassAndTheTypeNames)
{
    LUA_REGISTER::LuaEngine first;
    LUA_REGISTER::LuaEngine second;
    first.init();
    second.init();
    std::vector<std::string> names(std::begin(CoveredClasses), std::end(CoveredClasses));
    std::vector<std::string> globals;
    for (const ClientScriptRow& row : GameClient::clientScriptRows())
    {
        // Rows come in three kinds: a global function, a class with an opener, and a bare type
        // name. The last kind is checked at once against the name registry, the others in each Lua
        // state further down.
        if (row.globalFunction)
            globals.emplace_back(row.luaClassName);
        else if (row.openClass != nullptr)
            names.emplace_back(row.luaClassName);
        else
            EXPECT_STREQ(LUA_REGISTER::getLuaClassName(*row.nativeType), row.luaClassName);
    }
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(TestSupport::evalLua(first.getState(), name + ".__name"), name);
        lua_getglobal(first.getState(), name.c_str());
        lua_getglobal(second.getState(), name.c_str());
        // Different addresses prove that each state built its own table, so a script changing a
        // class in one state does not touch the other.
        EXPECT_NE(lua_topointer(first.getState(), -1), lua_topointer(second.getState(), -1));
        lua_pop(first.getState(), 1);
        lua_pop(second.getState(), 1);
    }
    ASSERT_EQ(globals, (std::vector<std::string>{"__createSystemEditBox", "__destroySystemEditBox"}));
    for (const std::string& name : globals)
    {
        EXPECT_EQ(TestSupport::evalLua(first.getState(), "type(" + name + ")"), "function");
        EXPECT_EQ(TestSupport::evalLua(second.getState(), "type(" + name + ")"), "function");
    }
    // Two rows add to one class: the object render manager's own and the entity renderer's.
    EXPECT_EQ(TestSupport::evalLua(first.getState(), "type(ObjectRenderManager.Instance)"), "function");
    EXPECT_EQ(TestSupport::evalLua(first.getState(), "type(ObjectRenderManager.getEntityRender)"), "function");
}

TEST_F(ClientScriptEntries, ARowAddsToATableStoredBeforeItAndItsValueWinsAClash)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    lua_State* L = lua.getState();
    // Replaces the table made by init with a plain one and keeps a second reference to it, so the
    // test can tell adding to a table from replacing it.
    ASSERT_EQ(luaL_dostring(L, "CGame = {mine = 1, getPing = 2}; kept = CGame"), LUA_OK);
    for (const ClientScriptRow& row : GameClient::clientScriptRows())
        if (row.openClass != nullptr && std::string(row.luaClassName) == "CGame")
            row.openClass(L);
    // The row must fill the existing table: mine survives, while getPing, a number before, becomes
    // the bound function.
    EXPECT_EQ(TestSupport::evalLua(L, "rawequal(kept, CGame)"), "true");
    EXPECT_EQ(TestSupport::evalLua(L, "CGame.mine"), "1");
    EXPECT_EQ(TestSupport::evalLua(L, "type(CGame.getPing)"), "function");
    EXPECT_EQ(TestSupport::evalLua(L, "type(CGame.Instance)"), "function");
}
}
