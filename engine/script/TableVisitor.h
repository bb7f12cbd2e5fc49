#pragma once

#include "engine/script/LuaStateLifetime.h"

#include <memory>

struct lua_State;

namespace LUA_REGISTER
{
// A script value (a function or table) that the program keeps beyond a script call: a Lua
// registry reference on the state's main thread, shared by every copy and released by the last
// while the state is open (a closed state has taken its references with it). Copies must be
// made and dropped on the thread that owns the state.
class TableVisitor
{
public:
    // References the value at idx; with remove, takes the value off the stack.
    TableVisitor(lua_State* L, int idx, bool remove = false);
    // With create: a new empty table, whose "__name" is className when one is given. Without:
    // the global named className.
    static TableVisitor newTable(lua_State* L, const char* className = nullptr, bool create = true);

    TableVisitor(const TableVisitor& other) = default;
    TableVisitor& operator=(const TableVisitor& other);
    ~TableVisitor();

    // Pushes the referenced value on L (nil for a reference made from nil).
    void push(lua_State* L) const;

    // A reference to element i or field name of the referenced table when that is a table,
    // else null (also once the state has closed). A referenced value that Lua cannot index raises Lua's indexing error.
    std::shared_ptr<TableVisitor> getIndex(int i) const;
    std::shared_ptr<TableVisitor> getField(const char* name) const;

    bool operator==(const TableVisitor& other) const;

    lua_State* getState() const { return m_pState; }
    int getRef() const { return m_nRef; }

private:
    void releaseIfLast();
    std::shared_ptr<TableVisitor> fromTop() const;

    std::shared_ptr<int> m_pUseCount;
    lua_State* m_pState;
    LuaStateLifetime::Flag m_open;
    int m_nRef;
};

// Pushes the referenced value; the copy goes when the call returns.
void pushTableVisitor(lua_State* L, TableVisitor reference);
}
