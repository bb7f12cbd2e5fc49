#include "logic/bindings/BulletCfgScriptClasses.h"

#include "engine/script/class_def.h"
#include "logic/bindings/ScriptRecords.h"

namespace QUADRON
{
void openBulletCfgScriptClasses(lua_State* L)
{
    using ZEPH::CurveCfg;
    LUA_REGISTER::class_def<CurveCfg>("CurveCfg", L)
        .staticFunction<&ScriptRecords<CurveCfg>::create>("Create")
        .staticFunction<&destroyRecord<CurveCfg>>("Destroy")
        .variable("index", &CurveCfg::index)
        .variable("addValueArea", &CurveCfg::addValueArea)
        .variable("addValueArea_len", &CurveCfg::addValueArea_len)
        .variable("curveFactor", &CurveCfg::curveFactor)
        .variable("maxAngle", &CurveCfg::maxAngle)
        .variable("initAngle", &CurveCfg::initAngle)
        .variable("timeFactor", &CurveCfg::timeFactor);

    using ZEPH::BulletCfg;
    LUA_REGISTER::class_def<BulletCfg>("BulletCfg", L)
        .staticFunction<&ScriptRecords<BulletCfg>::create>("Create")
        .staticFunction<&destroyRecord<BulletCfg>>("Destroy")
        .method("SetCurveCfg", &BulletCfg::SetCurveCfg)
        .variable("isHighSpeedBullet", &BulletCfg::isHighSpeedBullet)
        .variable("initScale", &BulletCfg::initScale)
        .variable("velocity", &BulletCfg::velocity)
        .variable("initVelocity", &BulletCfg::initVelocity)
        .variable("velocityValue", &BulletCfg::velocityValue)
        .variable("velocityAngle", &BulletCfg::velocityAngle)
        .variable("oriVector", &BulletCfg::oriVector)
        .variable("oriY", &BulletCfg::oriY)
        .variable("oriR", &BulletCfg::oriR)
        .variable("calcPos", &BulletCfg::calcPos)
        .variable("lifeTime", &BulletCfg::lifeTime)
        .variable("collisionGroup", &BulletCfg::collisionGroup)
        .variable("collisionMask", &BulletCfg::collisionMask)
        .variable("bulletScaleFactor", &BulletCfg::bulletScaleFactor)
        .variable("rotateSelf", &BulletCfg::rotateSelf)
        .variable("doFollowTarget", &BulletCfg::doFollowTarget)
        .variable("bulletInitPos", &BulletCfg::bulletInitPos);
}
}
