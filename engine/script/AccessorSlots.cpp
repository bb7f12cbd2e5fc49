#include "engine/script/AccessorSlots.h"

#include "engine/script/var_base.h"

namespace LUA_REGISTER
{
static_assert(FitsUpvalueSlot<AccessorFunctions>, "an accessor's functions fit a process slot");

namespace
{
// The accessor of functions that found no free slot.
class SlotlessAccessor final : public var_base
{
public:
    explicit SlotlessAccessor(const AccessorFunctions& functions) : m_functions(functions) {}

    void get(lua_State* L) override { m_functions.get(L); }
    void set(lua_State* L) override { m_functions.set(L); }

private:
    AccessorFunctions m_functions;
};
}

int accessorSlotMark(lua_State* L)
{
    return luaL_error(L, "a class variable's accessor is not callable");
}

void pushAccessor(lua_State* L, const AccessorFunctions& functions)
{
    if (const UpvalueSlot* slot = UpvalueSlotTable::process().intern(&accessorSlotMark, &functions, sizeof(functions)))
        lua_pushlightuserdata(L, const_cast<UpvalueSlot*>(slot));
    else
        var_base::push<SlotlessAccessor>(L, functions);
}
}
