#include "logic/world/bindings/ObjectScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/world/Object.h"

#include <string>

namespace QUADRON
{
void openObjectScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Object), "Object");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    // A read of the wrong type throws; the call wrapper turns that into a script error.
    LUA_REGISTER::class_def<Object>("Object", L)
        .parent<MovableNode>(parent.c_str())
        .method("getBoolProperty", &Object::getProperty<bool>)
        .method("getIntProperty", &Object::getProperty<std::int32_t>)
        .method("getFloatProperty", &Object::getProperty<float>)
        .method("getStringProperty", &Object::getProperty<std::string>)
        .method("setBoolProperty", &Object::setProperty<bool>)
        .method("setIntProperty", &Object::setProperty<std::int32_t>)
        .method("setFloatProperty", &Object::setProperty<float>)
        .method("setStringProperty", &Object::setProperty<std::string>)
        .method("setMapID", &Object::setMapID);
}
}
