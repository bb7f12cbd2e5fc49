/*
 * Exposes CollisionObject to Lua. registerLuaClass hands the opener to the instance binder, and
 * the opener ties script names to C functions. Those that work on an instance check self, read
 * their arguments from index 2 on, call the C++ method and return how many results they pushed.
 * The shared functions that change the group or mask also run Refilter afterwards, so the stored
 * filter is already new when it is applied.
 */
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/collisionbody/CollisionBodyHooks.h"
#include "logic/collisionbody/CollisionObject.h"
#include "logic/collisionbody/bindings/CollisionBodyScriptArgs.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
namespace
{
namespace Args = CollisionBodyArgs;
// A constant expression, because the shared functions take the member pointer as a template
// argument.
constexpr auto Refilter = &CollisionObject::updateCollisionFilter;

CollisionObject& collisionObjectSelf(lua_State* L) { return Args::self<CollisionObject>(L); }

// Calls a static method, so self is not read and arguments are ignored.
int createRootCollideObject(lua_State* L)
{
    LUA_REGISTER::pushInstance(L, CollisionObject::createRootCollideObject());
    return 1;
}

int getRootCollideObject(lua_State* L)
{
    LUA_REGISTER::pushInstance(L, CollisionObject::getRootCollideObject());
    return 1;
}

int getCanBlockCamera(lua_State* L)
{
    lua_pushboolean(L, collisionObjectSelf(L).getCanBlockCamera() ? 1 : 0);
    return 1;
}

int setCanBlockCamera(lua_State* L)
{
    // A missing argument reads as false, and so does 0, which Lua's own conditions take as true.
    collisionObjectSelf(L).setCanBlockCamera(Args::flag(L, 2));
    return 0;
}

int setPhysicsActive(lua_State* L)
{
    collisionObjectSelf(L).setPhysicsActive(Args::flag(L, 2));
    return 0;
}

int setIsStatic(lua_State* L)
{
    collisionObjectSelf(L).setIsStatic(Args::flag(L, 2));
    return 0;
}

void openCollisionObjectScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(CollisionObject), "CollisionObject");
    // Held in a local so that the text behind parent.c_str() lives through the whole chain of
    // calls below.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<CollisionObject>("CollisionObject", L)
        .parent<MovableNode>(parent.c_str())
        .function("createRootCollideObject", &createRootCollideObject)
        .function("getRootCollideObject", &getRootCollideObject)
        .function("setShape", &Args::setShape<CollisionObject>)
        .function("setCollisionMask", &Args::setCollisionMask<CollisionObject, Refilter>)
        .function("getCollisionMask", &Args::getCollisionMask<CollisionObject>)
        .function("setCollisionGroup", &Args::setCollisionGroup<CollisionObject, Refilter>)
        .function("getCollisionGroup", &Args::getCollisionGroup<CollisionObject>)
        .function("setCollisionGroupAndMask", &Args::setCollisionGroupAndMask<CollisionObject, Refilter>)
        .function("resetCollisionGroupAndMask", &Args::resetCollisionGroupAndMask<CollisionObject, Refilter>)
        .function("getCanBlockCamera", &getCanBlockCamera)
        .function("setCanBlockCamera", &setCanBlockCamera)
        .function("setPhysicsActive", &setPhysicsActive)
        .function("setIsStatic", &setIsStatic);
}
}

void CollisionObject::registerLuaClass()
{
    // The hooks are installed only when the binder answers true.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<CollisionObject, MovableNode>("CollisionObject", true,
                                                                                  &openCollisionObjectScriptClass))
        return;
    installCollisionBodyHooks();
}
}
