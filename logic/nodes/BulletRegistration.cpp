/*
 * Puts Bullet and its methods within reach of Lua scripts. Bullet::registerClass declares the
 * class as a child of MovableNode and hands over openBulletScriptClass as a callback, which does
 * the Lua side once it is given a state. The callback first ties the C++ type to its Lua name,
 * then builds the class on top of the parent's script class.
 */
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/bindings/ScriptRecords.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/ScriptMadeInstance.h"
#include "logic/nodes/Bullet.h"

namespace QUADRON
{
namespace
{
void openBulletScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Bullet), "Bullet");
    // Looked up in ClassDB instead of being spelled out, so MovableNode has to be registered
    // before this runs. The local string also keeps the c_str() passed to parent() alive through
    // the whole chain.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    // The quoted names are what scripts call: a C++ method can be renamed freely while its string
    // stays the same.
    LUA_REGISTER::class_def<Bullet>("Bullet", L)
        .parent<MovableNode>(parent.c_str())
        .function("Create", &scriptMadeBy<&Bullet::Create, Bullet::ScriptChargeBytes>)
        .method("initBattleBullet", &Bullet::initBattleBullet)
        .method("initCurveHelper", &Bullet::initCurveHelper)
        .method("setEveryFrame", &Bullet::setEveryFrame)
        .method("updateMove", &Bullet::updateMove)
        .method("moveTo", &Bullet::moveTo)
        .method("getVelocityMoveDis", &Bullet::getVelocityMoveDis)
        .method("updateBulletSpeedPos", &Bullet::updateBulletSpeedPos)
        .method("updateBulletAnglePos", &Bullet::updateBulletAnglePos)
        .method("getAttractTargetPos", &Bullet::getAttractTargetPos)
        .method("getTrackMoveDis", &Bullet::getTrackMoveDis)
        .method("getVelocity", &Bullet::getVelocity)
        .method("setVelocity", &Bullet::setVelocity)
        .method("getInitVelocity", &Bullet::getInitVelocity)
        .method("setInitVelocity", &Bullet::setInitVelocity)
        .method("getVelocityAngle", &Bullet::getVelocityAngle)
        .method("setVelocityAngle", &Bullet::setVelocityAngle)
        .method("onLateUpdate", &Bullet::onLateUpdate)
        .method("setScaleBySize", &Bullet::setScaleBySize)
        .method("updateBulletSize", &Bullet::updateBulletSize)
        .method("updateBulletRotation", &Bullet::updateBulletRotation);
}
}

void Bullet::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<Bullet, MovableNode>("Bullet", true, &openBulletScriptClass);
}
}
