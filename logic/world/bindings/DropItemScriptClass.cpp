/*
 * Publishes the dropped item to scripts: registerLuaClass hands the opener to the instance
 * registration, and the opener binds two fields and four methods below the script class of Object.
 */
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/world/DropItem.h"

namespace QUADRON
{
namespace
{
void openDropItemScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(DropItem), "DropItem");
    // Kept in a local because parent.c_str() must stay valid while the chain below runs.
    const ZEPH::String parent = ClassDB::getScriptName(Object::staticTypeName().str());
    LUA_REGISTER::class_def<DropItem>("DropItem", L)
        .parent<Object>(parent.c_str())
        .variable<&DropItem::dropSpeed>("dropSpeed")
        .variable<&DropItem::attractedLv>("attractedLv")
        .method("setTargetId", &DropItem::setTargetId)
        .method("spreadMove", &DropItem::spreadMove)
        .method("setARGBStrength", &DropItem::setARGBStrength)
        .method("getARGBStrength", &DropItem::getARGBStrength);
}
}

void DropItem::registerLuaClass()
{
    // Object's own registration is passed along as the parent's.
    INSTANCE_BINDER::registerInstanceClassOnce<DropItem, Object, &Object::registerLuaClass>("DropItem", false,
                                                                                            &openDropItemScriptClass);
}
}
