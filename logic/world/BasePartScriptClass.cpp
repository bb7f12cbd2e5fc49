/*
 * Binds the part's methods to Lua. Methods whose arguments and results convert directly are bound
 * as member pointers. The ones that read an instance, build a table or go through the constraint
 * interface are plain Lua functions, and these get their part from readPart. Several script names
 * differ from the member they call, such as isUseAnchor for getUseAnchor.
 */
#include "logic/world/BasePartScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/constraint/ConstraintBase.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/BasePart.h"
#include "logic/instance/InstancePropertyScript.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
BasePart* readPart(lua_State* L)
{
    // The first argument is tried as a part and then as a general instance that may turn out to be
    // one. luaL_error does not return, so callers can use the result without a null test.
    BasePart* part = LUA_REGISTER::ObjectConversion<BasePart>::tryRead(L, 1);
    if (part == nullptr)
        part = BasePart::fromInstance(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1));
    if (part == nullptr)
        luaL_error(L, "BasePart method called without a BasePart");
    return part;
}

// moveAt (reference instance, offset): a reference that is no node moves nothing.
int moveAt(lua_State* L)
{
    BasePart* part = readPart(L);
    MovableNode* reference = MovableNode::fromInstance(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 2));
    // Only x is compared with InvalidComponent to tell whether the offset could be read. An
    // unusable offset moves nothing and raises no error.
    const ZEPH::Vector3 offset = LUA_REGISTER::readVector3(L, 3);
    if (reference != nullptr && offset.x != LUA_REGISTER::InvalidComponent)
        part->moveAt(reference, offset);
    return 0;
}

int getAllConstrainPtr(lua_State* L)
{
    // Held in a local list, so the table size and the loop work on the same set of constraints. A
    // part without constraints gives an empty table, not nil.
    const ConstraintInterface::ConstraintList constraints = readPart(L)->getConstraints().getAllConstrainPtr();
    lua_createtable(L, static_cast<int>(constraints.size()), 0);
    // Lua arrays start at 1, so three constraints land at 1, 2 and 3. lua_rawseti pops the value
    // it stores, which leaves the table on top as the one result.
    int index = 1;
    for (ConstraintBase* constraint : constraints)
    {
        LUA_REGISTER::pushInstance(L, constraint);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int isConstrainted(lua_State* L)
{
    lua_pushboolean(L, readPart(L)->getConstraints().isConstrainted() ? 1 : 0);
    return 1;
}
}

void openBasePartScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(BasePart), "BasePart");
    // The parent's script name is looked up by its type name and not written out here. The string
    // has to stay alive while the class is built, because parent receives only its characters.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<BasePart>("BasePart", L)
        .parent<MovableNode>(parent.c_str())
        .function("setProperty", &setPropertyFromScript<&readPart>)
        .method("move", &BasePart::move)
        .method("moveUntilCollide", &BasePart::moveUntilCollide)
        .function("moveAt", &moveAt)
        .method("getVolume", &BasePart::getVolume)
        .method("setNetworkOwner", &BasePart::setNetworkOwner)
        .method("setMass", &BasePart::setMass)
        .method("getMass", &BasePart::getMass)
        .method("setDensity", &BasePart::setDensity)
        .method("getDensity", &BasePart::getDensity)
        .method("setFriction", &BasePart::setFriction)
        .method("getFriction", &BasePart::getFriction)
        .method("setRestitution", &BasePart::setRestitution)
        .method("getRestitution", &BasePart::getRestitution)
        .method("applyForce", &BasePart::applyForce)
        .method("applyTorque", &BasePart::applyTorque)
        .method("setUseAnchor", &BasePart::setUseAnchor)
        .method("setPartNavMeshType", &BasePart::setPartNavMeshType)
        .method("isUseAnchor", &BasePart::getUseAnchor)
        .method("setJoinRootStatic", &BasePart::setJoinRootStatic)
        .method("isJoinRootStatic", &BasePart::isJoinRootStatic)
        .method("setUseGravity", &BasePart::setUseGravity)
        .method("isUseGravity", &BasePart::getUseGravity)
        .method("setUseCollide", &BasePart::setUseCollide)
        .method("isUseCollide", &BasePart::getUseCollide)
        .method("setLineVelocity", &BasePart::setLineVelocity)
        .method("getCurLineVelocity", &BasePart::getCurLineVelocity)
        .method("setAngleVelocity", &BasePart::setAngleVelocity)
        .method("getCurAngleVelocity", &BasePart::getCurAngleVelocity)
        .method("destroyAllConstraint", &BasePart::destroyAllConstraint)
        .function("isConstrainted", &isConstrainted)
        .function("getAllConstrainPtr", &getAllConstrainPtr)
        .method("setCheckTouchEvent", &BasePart::setCheckTouchEvent)
        .method("isStaticObject", &BasePart::getStaticObject)
        .method("setStaticObject", &BasePart::setStaticObject)
        .method("setCameraCollideEnable", &BasePart::setCameraCollideEnable)
        .method("isCameraCollideEnable", &BasePart::getCameraCollideEnable)
        .method("getMountEntityTryMoveDir", &BasePart::getMountEntityTryMoveDir);
}
}
