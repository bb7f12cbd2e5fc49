#include "logic/world/bindings/WorldScriptAccessors.h"

#include "engine/script/ScriptEnumRange.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "logic/world/World.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// The enumeration rule of the conversions is the truncating one.
enum class TruncatedInt32 : std::int32_t
{
};
}
}

// The callee checks the number itself.
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::TruncatedInt32> : LUA_REGISTER::ScriptEnumInt32<QUADRON::TruncatedInt32>
{
};

namespace QUADRON
{
namespace
{
}

std::int32_t readTruncatedInt32(lua_State* L, int idx)
{
    return static_cast<std::int32_t>(LUA_REGISTER::LuaValue<TruncatedInt32>::read(L, idx));
}

void EditorTypeAccessor::get(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(LUA_REGISTER::readSelf<World>(L)->getEditorType()));
}

void EditorTypeAccessor::set(lua_State* L)
{
    // The value first, then self, as the call wrappers convert.
    const std::int32_t editorType = readTruncatedInt32(L, 3);
    LUA_REGISTER::readSelf<World>(L)->setEditorType(editorType);
}
}
