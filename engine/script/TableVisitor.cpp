#include "engine/script/TableVisitor.h"

#include "engine/script/LuaEngine.h"

#include <lua.hpp>

namespace LUA_REGISTER
{
TableVisitor::TableVisitor(lua_State* L, int idx, bool remove)
    // The reference lives on the main thread: a coroutine it was made on may end first.
    : m_pUseCount(std::make_shared<int>(0)), m_pState(LuaEngine::mainThreadOf(L)), m_open(LuaStateLifetime::of(L))
{
    idx = lua_absindex(L, idx);
    lua_pushvalue(L, idx);
    if (L != m_pState)
        lua_xmove(L, m_pState, 1);
    // A nil value gets LUA_REFNIL, which is no registry slot: push and release know it.
    m_nRef = luaL_ref(m_pState, LUA_REGISTRYINDEX);
    if (remove)
        lua_remove(L, idx);
}

TableVisitor TableVisitor::newTable(lua_State* L, const char* className, bool create)
{
    if (create)
    {
        lua_newtable(L);
        if (className != nullptr)
        {
            lua_pushstring(L, className);
            lua_setfield(L, -2, "__name");
        }
    }
    else
    {
        lua_getglobal(L, className);
    }
    return TableVisitor(L, -1, true);
}

TableVisitor& TableVisitor::operator=(const TableVisitor& other)
{
    if (this == &other || m_pUseCount == other.m_pUseCount)
        return *this;
    releaseIfLast();
    m_pUseCount = other.m_pUseCount;
    m_pState = other.m_pState;
    m_open = other.m_open;
    m_nRef = other.m_nRef;
    return *this;
}

TableVisitor::~TableVisitor()
{
    releaseIfLast();
}

void TableVisitor::releaseIfLast()
{
    if (m_pUseCount.use_count() == 1 && LuaStateLifetime::isOpen(m_open))
        luaL_unref(m_pState, LUA_REGISTRYINDEX, m_nRef);
}

void TableVisitor::push(lua_State* L) const
{
    if (m_nRef == LUA_REFNIL || m_nRef == LUA_NOREF)
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_nRef);
}

std::shared_ptr<TableVisitor> TableVisitor::fromTop() const
{
    if (!lua_istable(m_pState, -1))
    {
        lua_pop(m_pState, 1);
        return nullptr;
    }
    return std::make_shared<TableVisitor>(m_pState, -1, true);
}

std::shared_ptr<TableVisitor> TableVisitor::getIndex(int i) const
{
    if (!LuaStateLifetime::isOpen(m_open))
        return nullptr;
    push(m_pState);
    lua_geti(m_pState, -1, i);
    std::shared_ptr<TableVisitor> element = fromTop();
    lua_pop(m_pState, 1);
    return element;
}

std::shared_ptr<TableVisitor> TableVisitor::getField(const char* name) const
{
    if (!LuaStateLifetime::isOpen(m_open))
        return nullptr;
    push(m_pState);
    lua_getfield(m_pState, -1, name);
    std::shared_ptr<TableVisitor> field = fromTop();
    lua_pop(m_pState, 1);
    return field;
}

bool TableVisitor::operator==(const TableVisitor& other) const
{
    if (m_pState != other.m_pState)
        return false;
    if (m_nRef == other.m_nRef)
        return true;
    push(m_pState);
    other.push(m_pState);
    const bool equal = lua_rawequal(m_pState, -1, -2) != 0;
    lua_pop(m_pState, 2);
    return equal;
}

void pushTableVisitor(lua_State* L, TableVisitor reference)
{
    reference.push(L);
}
}
