/*
 * Reads a variant's content with typed getters and turns it into Lua values. A getter here asked
 * for another kind gives a neutral value (false, empty text, zero vector, null) instead of
 * throwing. push picks the Lua form by getKind, and pushArgs uses it to fill an argument table.
 */
#include "logic/instance/Variant.h"

#include "engine/script/VectorTables.h"
#include "logic/instance/InstanceReference.h"

#include <lua.hpp>

namespace QUADRON
{
// Initialised at compile time, so none() can already be used by the constructors of other static
// objects.
constinit const Variant Variant::s_none;

// NoValue is a different alternative from the empty state, so isEmpty() is false and countArgs
// counts the place and goes on.
Variant Variant::valueless()
{
    Variant variant;
    variant.m_value = NoValue{};
    return variant;
}

bool Variant::getBool() const
{
    const bool* value = std::get_if<bool>(&m_value);
    return value != nullptr && *value;
}

const ZEPH::String& Variant::getText() const
{
    // The getter returns a reference, so the fallback text must outlive the call.
    static const ZEPH::String s_empty;
    const ZEPH::String* value = std::get_if<ZEPH::String>(&m_value);
    return value != nullptr ? *value : s_empty;
}

ZEPH::Vector2 Variant::getVector2() const
{
    const ZEPH::Vector2* value = std::get_if<ZEPH::Vector2>(&m_value);
    return value != nullptr ? *value : ZEPH::Vector2(0.0f, 0.0f);
}

ZEPH::Vector3 Variant::getVector3() const
{
    const ZEPH::Vector3* value = std::get_if<ZEPH::Vector3>(&m_value);
    return value != nullptr ? *value : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

Instance* Variant::getInstance() const
{
    Instance* const* value = std::get_if<Instance*>(&m_value);
    return value != nullptr ? *value : nullptr;
}

void Variant::push(lua_State* L) const
{
    switch (getKind())
    {
    case Bool:
        lua_pushboolean(L, getBool() ? 1 : 0);
        return;
    case Integer:
        lua_pushinteger(L, static_cast<lua_Integer>(getInteger()));
        return;
    case Number:
        lua_pushnumber(L, getNumber());
        return;
    case Text:
        lua_pushlstring(L, getText().data(), getText().size());
        return;
    case Vec2:
        // Nil for the invalid vector (a component at the largest float, or NaN).
        LUA_REGISTER::pushVector2Table(L, getVector2());
        return;
    case Vec3:
        LUA_REGISTER::pushVector3Table(L, getVector3());
        return;
    case InstancePointer:
        LUA_REGISTER::pushInstance(L, getInstance());
        return;
    case None:
    case Valueless:
        lua_pushnil(L);
        return;
    }
}

void Variant::pushArgs(lua_State* L, const Variant* const* args, std::int32_t count)
{
    // Lua indices start at 1, hence i + 1, and lua_rawseti pops the pushed value, which leaves the
    // table on top for the next round. For 5, valueless, "a" with count 3 the table gets [1] = 5
    // and [3] = "a", while [2] stays unset.
    for (std::int32_t i = 0; i < count; ++i)
    {
        // A place of no script form stays a hole.
        const Kind kind = args[i]->getKind();
        if (kind == None || kind == Valueless)
            continue;
        args[i]->push(L);
        lua_rawseti(L, -2, i + 1);
    }
}
}
