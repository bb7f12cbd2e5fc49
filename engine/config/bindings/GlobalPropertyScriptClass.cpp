#include "engine/config/bindings/GlobalPropertyScriptClass.h"

#include "engine/config/GlobalProperty.h"
#include "engine/script/class_def.h"

namespace ZEPH
{
namespace
{
GlobalProperty* globalPropertyInstance() { return GlobalProperty::Instance(); }
}

void openGlobalPropertyScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<GlobalProperty>("GlobalProperty", L)
        .staticFunction<&globalPropertyInstance>("Instance")
        .method("getBoolProperty", &GlobalProperty::getBoolProperty)
        .method("getIntProperty", &GlobalProperty::getIntProperty)
        .method("getFloatProperty", &GlobalProperty::getFloatProperty)
        .method("getStringProperty", &GlobalProperty::getStringProperty)
        .method("setBoolProperty", &GlobalProperty::setBoolProperty)
        .method("setIntProperty", &GlobalProperty::setIntProperty)
        .method("setFloatProperty", &GlobalProperty::setFloatProperty)
        .method("setStringProperty", &GlobalProperty::setStringProperty);
}
}
