#pragma once

#include "engine/script/LuaCallable.h"

namespace LUA_REGISTER
{
// A script value (a handler table, a parameter table) kept for the program in the registry of
// its state's main thread. Copies share one reference, released with the last copy while the
// state is open. An empty reference refers to nothing.
class LuaFunctionRef : public LuaCallableBase
{
public:
    LuaFunctionRef() = default;
    // References the value at idx of L, which stays on the stack.
    LuaFunctionRef(lua_State* L, int idx) : LuaCallableBase(L, idx) {}

    bool isEmpty() const { return m_pRef == nullptr; }
    // Pushes the value on the main thread of its state and answers that thread; null, with
    // nothing pushed, when empty or the state has closed.
    lua_State* push() const;

    // The field when it is a table, else an empty reference (also for a value that is no table).
    LuaFunctionRef getField(const char* name) const;
    // Element i of the referenced table; empty when it is absent or the value is no table.
    LuaFunctionRef getIndex(lua_Integer i) const;
    // When the field (or the 1-based element) of the referenced table is not nil, writes it as
    // a number (0 for a value that is no number) and answers true; else leaves out as it is.
    bool getNumberField(const char* name, float& out) const;
    bool getNumberAt(lua_Integer index, float& out) const;
    // When the field is not nil: a boolean's truth, else its number compared with 0.
    bool getFlagField(const char* name, bool& out) const;

    // Of one state, and the same registry slot or raw-equal values. Empty references are equal
    // to each other only.
    bool operator==(const LuaFunctionRef& other) const;

private:
    // Pushes the value when it is a table and answers its thread; null, with nothing pushed,
    // otherwise.
    lua_State* pushTable() const;
    // Keeps the value on the top of the main thread (popped), or an empty reference when the
    // test fails.
    LuaFunctionRef adoptTop(bool keep) const;
};
}
