#pragma once

#include "engine/memory/String.h"

#include <typeinfo>

namespace LUA_REGISTER
{
// The process-wide registry from a program type to the name of its Lua class table. The first
// binding of a type wins, also one stored by a lookup's fallback; nothing is ever removed.
// Used only by the thread that owns the Lua states.

// The Lua class name of the type; never null. A type without a binding gets the text of its
// printed name after the last ':' (the whole name when it holds none), stored as its binding;
// when that text is the name of another type's binding or class table, it gets its printed name
// qualified instead ("CEGUI::WindowEventArgs", "::Box"), which names no class.
const char* getLuaClassName(const std::type_info& type);

// Binds the type to the name unless it already has a binding.
void setLuaClassName(const std::type_info& type, const char* luaClassName);

// Records that the type's class table carries the name, without binding it: no other type's
// fallback takes the name afterwards.
void claimLuaClassName(const std::type_info& type, const char* luaClassName);

// The type's printed name in source form ("QUADRON::Scene", "ns::Box<int>").
ZEPH::String printedTypeName(const std::type_info& type);
}
