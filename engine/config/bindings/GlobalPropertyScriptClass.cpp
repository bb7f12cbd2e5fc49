#include "engine/config/bindings/GlobalPropertyScriptClass.h"

#include "engine/config/GlobalProperty.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/class_def.h"

#include <any>
#include <type_traits>
#include <utility>

namespace ZEPH
{
namespace
{
GlobalProperty* globalPropertyInstance() { return GlobalProperty::Instance(); }

// A typed get for scripts: a name that holds another type raises the table's bad-cast error in
// the script instead of reading a zero that looks like a value.
template <typename T, T (GlobalProperty::*Get)(const std::string&) const>
int typedGet(lua_State* L)
{
    GlobalProperty* table = LUA_REGISTER::readSelf<GlobalProperty>(L);
    const std::string name = luaL_checkstring(L, 2);
    if (table->holdsOtherType<T>(name))
        return luaL_error(L, "bad_any_cast: the global property '%s' holds another type", name.c_str());
    LUA_REGISTER::LuaValue<T>::push(L, (table->*Get)(name));
    return 1;
}

// What a name and its value hold natively: the entry's node in the table and in the charges, with
// the name in each, and the value's own copy.
template <typename T>
std::size_t heldBytes(const std::string& name, const T& value)
{
    const std::size_t node = sizeof(std::pair<const std::string, std::any>) + 2 * sizeof(void*) + name.size();
    std::size_t bytes = 2 * node + sizeof(T);
    if constexpr (std::is_same_v<T, String>)
        bytes += value.size();
    return bytes;
}

// A typed set for scripts: the table is process-wide and outlives the state, so what a script
// stores is charged to its state's memory limit, refused past it (a loop of new names or long
// texts would otherwise grow the process without bound). A name that holds another type keeps
// its value, as the table's own set does.
template <typename T>
int chargedSet(lua_State* L)
{
    GlobalProperty* table = LUA_REGISTER::readSelf<GlobalProperty>(L);
    const std::string name = LUA_REGISTER::LuaValue<std::string>::read(L, 2);
    const T value = LUA_REGISTER::LuaValue<T>::read(L, 3);
    if (table->holdsOtherType<T>(name))
        return 0;
    if (!table->scriptCharge(name).resize(L, heldBytes(name, value), LUA_REGISTER::NativeCharge::EndedBy::Owner))
        LUA_REGISTER::NativeCharge::raiseNotEnoughMemory(L);
    table->setProperty(name, value);
    return 0;
}
}

void openGlobalPropertyScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GlobalProperty>("GlobalProperty", L)
        .staticFunction<&globalPropertyInstance>("Instance")
        .function("getBoolProperty", &typedGet<bool, &GlobalProperty::getBoolProperty>)
        .function("getIntProperty", &typedGet<std::int32_t, &GlobalProperty::getIntProperty>)
        .function("getFloatProperty", &typedGet<float, &GlobalProperty::getFloatProperty>)
        .function("getStringProperty", &typedGet<String, &GlobalProperty::getStringProperty>)
        .function("setBoolProperty", &chargedSet<bool>)
        .function("setIntProperty", &chargedSet<std::int32_t>)
        .function("setFloatProperty", &chargedSet<float>)
        .function("setStringProperty", &chargedSet<String>);
}
}
