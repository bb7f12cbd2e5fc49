/*
 * Builds the script class "Object" under the script name of MovableNode. Most entries bind member
 * functions directly; where a Lua table must be read or built by hand, the entry is a handler from
 * the collision and accessor bindings. The object's id goes through an accessor, so that a write
 * runs code, while "world" and "ownerId" are bound as plain data members.
 */
#include "logic/world/bindings/ObjectScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/world/MoveBase.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"
#include "logic/world/bindings/ObjectCollisionScript.h"
#include "logic/world/bindings/ObjectScriptAccessors.h"

#include <string>

namespace QUADRON
{
// The casts pick one overload, since the name alone would be ambiguous: "setRotation" takes three
// floats, "rotate" three floats and a flag, "setPosition" a vector. Lua cannot choose a template
// argument either, so the property calls have one get and set pair for each of bool, integer,
// float and string. The getters are bound directly, but the setters go through
// chargingInstanceTexts; a setter for a further type belongs there too. Some script names differ
// from the member they call: "onCfgChanged" runs applyConfig, and "moveUntilCollide" runs
// scriptMoveUntilCollide.
void openObjectScriptClass(lua_State* L)
{
    using Vector3 = ZEPH::Vector3;
    LUA_REGISTER::setLuaClassName(typeid(Object), "Object");
    // The parent's name comes from ClassDB, so it follows the name registered there instead of
    // repeating it. The local string must outlive the chain below, which takes its c_str().
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    // Virtual operations are bound as such, so a subclass's override answers. A typed read of the
    // wrong type throws; the call wrapper turns that into a script error.
    LUA_REGISTER::class_def<Object>("Object", L)
        .parent<MovableNode>(parent.c_str())
        .property<&Object::getClassName>("TypeName")
        .variable<&Object::m_pWorld>("world")
        .accessor<ObjIdAccessor>("objID")
        .variable<&Object::ownerId>("ownerId")
        .method("getCfgID", &Object::getCfgID)
        .method("getCfgName", &Object::getCfgName)
        .method("rotateBoundingBox", &Object::scriptRotateBoundingBox)
        .method("setRotationYaw", &Object::scriptSetRotationYaw)
        .method("setRotationPitch", &Object::scriptSetRotationPitch)
        .method("setRotationRoll", &Object::scriptSetRotationRoll)
        .method("setRotation", static_cast<void (Object::*)(float, float, float)>(&Object::setRotation))
        .method("setAxisRotation", &Object::setAxisRotation)
        .method("rotate", static_cast<void (Object::*)(float, float, float, bool)>(&Object::rotate))
        .method("getRotationYaw", &Object::getRotationYaw)
        .method("getRotationPitch", &Object::getRotationPitch)
        .method("getRotationRoll", &Object::getRotationRoll)
        .function("getBoundingBox", &scriptGetBoundingBox)
        .method("getAxisRotation", &Object::getAxisRotation)
        .method("setPosition", static_cast<void (Object::*)(const Vector3&)>(&Object::setPosition))
        .method("setMapID", &Object::setMapID)
        .function("setIgnoreBlocks", &scriptSetIgnoreBlocks)
        .method("onCfgChanged", &Object::applyConfig)
        .method("createObjectSphere", &Object::createObjectSphere)
        .method("removeObjectSphere", &Object::removeObjectSphere)
        .method("getObjectSphereInside", &Object::getObjectSphereInside)
        .method("setMoveCollisionFilterMask", &Object::setMoveCollisionFilterMask)
        .function("getCollisionList", &scriptGetCollisionList)
        .method("updateObjectSphereAll", &Object::updateObjectSphereAll)
        .function("setBoundingVolume", &scriptSetBoundingVolume)
        .method("setCollisionGroup", &Object::setCollisionGroup)
        .method("setCollisionMask", &Object::setCollisionMask)
        .method("setCollisionGroupAndMask", &Object::setCollisionGroupAndMask)
        .method("getCollisionGroup", &Object::getCollisionGroup)
        .method("getCollisionMask", &Object::getCollisionMask)
        .method("checkEntityCollision", &Object::checkEntityCollision)
        .method("moveUntilCollide", &Object::scriptMoveUntilCollide)
        .function("collideTestClosest", &scriptCollideTestClosest)
        .method("scaleObject", &Object::scaleObject)
        .method("getMoveNode", &Object::getMoveNode)
        .method("getBoolProperty", &Object::getProperty<bool>)
        .function("setBoolProperty", chargingInstanceTexts<Object, &Object::setProperty<bool>>)
        .method("getIntProperty", &Object::getProperty<std::int32_t>)
        .function("setIntProperty", chargingInstanceTexts<Object, &Object::setProperty<std::int32_t>>)
        .method("getFloatProperty", &Object::getProperty<float>)
        .function("setFloatProperty", chargingInstanceTexts<Object, &Object::setProperty<float>>)
        .method("getStringProperty", &Object::getProperty<std::string>)
        .function("setStringProperty", chargingInstanceTexts<Object, &Object::setProperty<std::string>>)
        .method("getPosition", static_cast<const Vector3& (MovableNode::*)()>(&MovableNode::getPosition));
}
}
