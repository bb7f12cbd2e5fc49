#pragma once

#include "engine/script/LuaClassName.h"

#include <functional>
#include <typeinfo>
#include <vector>

struct lua_State;

namespace LUA_REGISTER
{
// The registration entries of every class that scripts can reach. Each entry is a static
// AutoRunner, so the list is complete before main; every new Lua state runs them all once, in
// list order. A library that holds entries must be linked whole (an object library or
// whole-archive linking), or the linker drops the units that nothing else refers to.
class AutoRunner
{
public:
    using Entry = std::function<void(lua_State*)>;

    explicit AutoRunner(Entry entry) { add(std::move(entry)); }

    static void add(Entry entry);
    // Appends a class's registration function unless the list holds it already: a class that
    // several start-ups register keeps the place the first gave it and runs once.
    static void addOnce(void (*entry)(lua_State*));
    static const std::vector<Entry>& getList();

    // Runs every entry once on the state. Nothing is caught: an entry's error ends the run.
    static void doRegister(lua_State* L);

    // The entry that only binds T to a Lua class name.
    template <typename T>
    static Entry typeNameEntry(const char* luaClassName)
    {
        return [luaClassName](lua_State*) { setLuaClassName(typeid(T), luaClassName); };
    }

private:
    static std::vector<Entry>& list();
};
}
