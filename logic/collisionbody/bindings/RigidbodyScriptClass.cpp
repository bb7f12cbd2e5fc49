/*
 * Exposes Rigidbody to Lua. Most methods take one number or one or two vectors, so small templates
 * turn a member pointer into the C function Lua calls; methods of another signature get a function
 * of their own. Each checks self at index 1, reads its arguments from index 2 on and returns the
 * count of results it pushed. registerLuaClass passes the opener that lists them to the instance
 * binder.
 */
#include "engine/script/LuaClassName.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/collisionbody/CollisionBodyHooks.h"
#include "logic/collisionbody/Rigidbody.h"
#include "logic/collisionbody/bindings/CollisionBodyScriptArgs.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
namespace
{
namespace Args = CollisionBodyArgs;
// Run by the shared group and mask functions after the filter has changed, where CollisionObject
// uses updateCollisionFilter instead.
constexpr auto Readd = &Rigidbody::readd;
using LUA_REGISTER::pushVector3Table;
using LUA_REGISTER::readVector3;

Rigidbody& rigidbodySelf(lua_State* L) { return Args::self<Rigidbody>(L); }

// A setter of one number and its getter.
template <void (Rigidbody::*Set)(float)>
int setRigidbodyNumber(lua_State* L)
{
    (rigidbodySelf(L).*Set)(Args::number(L, 2));
    return 0;
}

// Get is a template argument, not a stored value, so each getter is a plain C function of its own
// and needs no upvalue.
template <float (Rigidbody::*Get)() const>
int getRigidbodyNumber(lua_State* L)
{
    lua_pushnumber(L, (rigidbodySelf(L).*Get)());
    return 1;
}

// Fits any method taking one vector and returning nothing: applyTorque and forceSetPosition are
// registered through it as well as the setters.
template <void (Rigidbody::*Set)(const ZEPH::Vector3&)>
int setRigidbodyVector(lua_State* L)
{
    (rigidbodySelf(L).*Set)(readVector3(L, 2));
    return 0;
}

// The order of the vectors is that of the C++ method: index 2 is its first parameter, index 3 its
// second.
template <void (Rigidbody::*Apply)(const ZEPH::Vector3&, const ZEPH::Vector3&)>
int applyRigidbodyAt(lua_State* L)
{
    (rigidbodySelf(L).*Apply)(readVector3(L, 2), readVector3(L, 3));
    return 0;
}

int getLineVelocity(lua_State* L)
{
    pushVector3Table(L, rigidbodySelf(L).getLineVelocity());
    return 1;
}

int getAngleVelocity(lua_State* L)
{
    pushVector3Table(L, rigidbodySelf(L).getAngleVelocity());
    return 1;
}

int resetCustomLocalInertia(lua_State* L)
{
    rigidbodySelf(L).resetCustomLocalInertia();
    return 0;
}

// Nil while unset and without a body.
int getLocalInertia(lua_State* L)
{
    pushVector3Table(L, rigidbodySelf(L).getLocalInertia());
    return 1;
}

int setGravityEnable(lua_State* L)
{
    // Calling this with no argument, nil or 0 passes false.
    rigidbodySelf(L).setGravityEnable(Args::flag(L, 2));
    return 0;
}

int isUseGravity(lua_State* L)
{
    lua_pushboolean(L, rigidbodySelf(L).isUseGravity() ? 1 : 0);
    return 1;
}

int setDamping(lua_State* L)
{
    // Both values are passed on each call: setDamping(0.5) hands over 0.5 and 0, since a missing
    // number reads 0. A numeric string reads 0 too, so "0.5" does not count as 0.5.
    rigidbodySelf(L).setDamping(Args::number(L, 2), Args::number(L, 3));
    return 0;
}

int setKinematicBody(lua_State* L)
{
    rigidbodySelf(L).setKinematicBody(Args::flag(L, 2));
    return 0;
}

void openRigidbodyScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Rigidbody), "Rigidbody");
    // The parent's script name comes from ClassDB, not from a literal here. The local must outlive
    // the chain below, which is given a pointer into its text.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    // These names are what scripts call, so renaming one breaks its callers. A number or vector
    // template accepts only a method of exactly its signature, const included for the getters; a
    // changed signature therefore fails to compile here.
    LUA_REGISTER::class_def<Rigidbody>("Rigidbody", L)
        .parent<MovableNode>(parent.c_str())
        .function("setShape", &Args::setShape<Rigidbody>)
        .function("setCollisionGroup", &Args::setCollisionGroup<Rigidbody, Readd>)
        .function("getCollisionGroup", &Args::getCollisionGroup<Rigidbody>)
        .function("setCollisionMask", &Args::setCollisionMask<Rigidbody, Readd>)
        .function("getCollisionMask", &Args::getCollisionMask<Rigidbody>)
        .function("setMass", &setRigidbodyNumber<&Rigidbody::setMass>)
        .function("getMass", &getRigidbodyNumber<&Rigidbody::getMass>)
        .function("setFriction", &setRigidbodyNumber<&Rigidbody::setFriction>)
        .function("getFriction", &getRigidbodyNumber<&Rigidbody::getFriction>)
        .function("setRollingFriction", &setRigidbodyNumber<&Rigidbody::setRollingFriction>)
        .function("getRollingFriction", &getRigidbodyNumber<&Rigidbody::getRollingFriction>)
        .function("setLineVelocity", &setRigidbodyVector<&Rigidbody::setLineVelocity>)
        .function("getLineVelocity", &getLineVelocity)
        .function("setAngleVelocity", &setRigidbodyVector<&Rigidbody::setAngleVelocity>)
        .function("getAngleVelocity", &getAngleVelocity)
        .function("setCustomLocalInertia", &setRigidbodyVector<&Rigidbody::setCustomLocalInertia>)
        .function("resetCustomLocalInertia", &resetCustomLocalInertia)
        .function("getLocalInertia", &getLocalInertia)
        .function("setCollisionGroupAndMask", &Args::setCollisionGroupAndMask<Rigidbody, Readd>)
        .function("resetCollisionGroupAndMask", &Args::resetCollisionGroupAndMask<Rigidbody, Readd>)
        .function("setGravityEnable", &setGravityEnable)
        .function("isUseGravity", &isUseGravity)
        .function("applyForce", &applyRigidbodyAt<&Rigidbody::applyForce>)
        .function("applyTorque", &setRigidbodyVector<&Rigidbody::applyTorque>)
        .function("applyImpulse", &applyRigidbodyAt<&Rigidbody::applyImpulse>)
        .function("setDamping", &setDamping)
        .function("applyDamping", &setRigidbodyNumber<&Rigidbody::applyDamping>)
        .function("forceSetPosition", &setRigidbodyVector<&Rigidbody::forceSetPosition>)
        .function("setKinematicBody", &setKinematicBody);
}
}

void Rigidbody::registerLuaClass()
{
    // A false answer ends the function before the hooks, so they are installed only after a
    // registration that the binder reports as done.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<Rigidbody, MovableNode>("Rigidbody", true,
                                                                            &openRigidbodyScriptClass))
        return;
    installCollisionBodyHooks();
}
}
