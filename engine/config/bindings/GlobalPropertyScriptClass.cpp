#include "engine/config/bindings/GlobalPropertyScriptClass.h"

#include "engine/config/GlobalProperty.h"
#include "engine/script/class_def.h"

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
}

void openGlobalPropertyScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GlobalProperty>("GlobalProperty", L)
        .staticFunction<&globalPropertyInstance>("Instance")
        .function("getBoolProperty", &typedGet<bool, &GlobalProperty::getBoolProperty>)
        .function("getIntProperty", &typedGet<std::int32_t, &GlobalProperty::getIntProperty>)
        .function("getFloatProperty", &typedGet<float, &GlobalProperty::getFloatProperty>)
        .function("getStringProperty", &typedGet<String, &GlobalProperty::getStringProperty>)
        .method("setBoolProperty", &GlobalProperty::setBoolProperty)
        .method("setIntProperty", &GlobalProperty::setIntProperty)
        .method("setFloatProperty", &GlobalProperty::setFloatProperty)
        .method("setStringProperty", &GlobalProperty::setStringProperty);
}
}
