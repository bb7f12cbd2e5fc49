#include "engine/script/LuaStateLifetime.h"

#include "engine/script/LuaStateObject.h"

namespace LUA_REGISTER
{
namespace
{
// The registry key: the address of this object.
const char s_registryKey = 0;

// The state's flag, cleared as the state closes.
struct OpenFlag
{
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(true);
    ~OpenFlag() { open->store(false, std::memory_order_release); }
};
}

LuaStateLifetime::Flag LuaStateLifetime::of(lua_State* L)
{
    return luaStateObject<OpenFlag>(L, &s_registryKey).open;
}
}
