#pragma once

#include "client/bindings/ClientScriptEntries.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

struct lua_State;

// The Lua class registrations are process-wide and only ever grow: a class one suite adds would
// open in every later state of the binary, and a type pushed before its name is bound keeps the
// fallback name for good. So a suite adds its classes through addSuiteClass, and they leave the
// registration list when the suite ends; and the client's type names are bound before the first
// test, as the client's start-up binds them before any push. The product's own once-only
// registrations stay, as they do in the client.
namespace ScriptTest
{
class SuiteScriptRegistrations : public ::testing::EmptyTestEventListener
{
public:
    static void add(void (*open)(lua_State*))
    {
        const std::size_t before = LUA_REGISTER::AutoRunner::getList().size();
        LUA_REGISTER::AutoRunner::addOnce(open);
        if (LUA_REGISTER::AutoRunner::getList().size() != before)
            added().push_back(open);
    }

    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        for (const GameClient::ClientScriptRow& row : GameClient::clientScriptRows())
            if (row.nativeType != nullptr)
                LUA_REGISTER::setLuaClassName(*row.nativeType, row.luaClassName);
    }
    // The list offers the product no removal (its start-ups only add); the test binary alone
    // takes its suites' entries back.
    void OnTestSuiteEnd(const ::testing::TestSuite&) override
    {
        auto& entries = const_cast<std::vector<LUA_REGISTER::AutoRunner::Entry>&>(LUA_REGISTER::AutoRunner::getList());
        std::erase_if(entries, [](const LUA_REGISTER::AutoRunner::Entry& entry) {
            const auto* open = entry.target<void (*)(lua_State*)>();
            return open != nullptr && std::find(added().begin(), added().end(), *open) != added().end();
        });
        added().clear();
    }

private:
    static std::vector<void (*)(lua_State*)>& added()
    {
        static std::vector<void (*)(lua_State*)> opens;
        return opens;
    }
};

inline const bool g_suiteScriptRegistrationsInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SuiteScriptRegistrations);
    return true;
}();

// Adds the class's registration function for the current suite only.
inline void addSuiteClass(void (*open)(lua_State*))
{
    SuiteScriptRegistrations::add(open);
}

// The client's classes in its run order, as its start-up adds them (the type names are bound
// already), for the current suite.
inline void addClientClasses()
{
    for (const GameClient::ClientScriptRow& row : GameClient::clientScriptRows())
        if (row.openClass != nullptr)
            addSuiteClass(row.openClass);
}
}
