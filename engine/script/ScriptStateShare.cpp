#include "engine/script/ScriptStateShare.h"

#include "engine/script/LuaStateObject.h"

#include <utility>

namespace LUA_REGISTER
{
namespace
{
// One for each key in a state; the holds keep it past the state's close.
struct StateCount
{
    std::shared_ptr<std::atomic<std::size_t>> pHeld = std::make_shared<std::atomic<std::size_t>>(0);
};
}

ScriptStateShare::Hold& ScriptStateShare::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other)
    {
        giveBack();
        m_pHeld = std::move(other.m_pHeld);
    }
    return *this;
}

void ScriptStateShare::Hold::giveBack()
{
    if (m_pHeld != nullptr)
        m_pHeld->fetch_sub(1);
    m_pHeld.reset();
}

ScriptStateShare::Hold ScriptStateShare::take(lua_State* L, const void* key, std::size_t processMost)
{
    std::shared_ptr<std::atomic<std::size_t>> held = luaStateObject<StateCount>(L, key).pHeld;
    if (held->fetch_add(1) >= of(processMost))
    {
        held->fetch_sub(1);
        return Hold();
    }
    return Hold(std::move(held));
}
}
