/*
 * Binds two plain record types to Lua, field by field, with a Create and Destroy pair instantiated
 * for each type. A script fills a CurveCfg through its fields, hands it to a BulletCfg with
 * SetCurveCfg, and destroys both records itself.
 */
#include "logic/bindings/BulletCfgScriptClasses.h"

#include "engine/script/class_def.h"
#include "logic/bindings/ScriptRecords.h"

namespace QUADRON
{
void openBulletCfgScriptClasses(lua_State* L)
{
    using ZEPH::CurveCfg;
    // The string is the name scripts use and the member pointer is what it reaches; nothing checks
    // that the two agree, so renaming a C++ field must leave its string alone or scripts lose the
    // name.
    LUA_REGISTER::class_def<CurveCfg>("CurveCfg", L)
        .function("Create", &createRecord<CurveCfg>)
        .staticFunction<&destroyRecord<CurveCfg>>("Destroy")
        .variable<&CurveCfg::index>("index")
        .variable<&CurveCfg::addValueArea>("addValueArea")
        .variable<&CurveCfg::addValueArea_len>("addValueArea_len")
        .variable<&CurveCfg::curveFactor>("curveFactor")
        .variable<&CurveCfg::maxAngle>("maxAngle")
        .variable<&CurveCfg::initAngle>("initAngle")
        .variable<&CurveCfg::timeFactor>("timeFactor");

    using ZEPH::BulletCfg;
    // SetCurveCfg is the one entry here that is bound as a method on the record; Destroy is a
    // static function. As the curve is copied, the script still has to destroy its own CurveCfg
    // afterwards, and later edits to that curve do not reach the bullet.
    LUA_REGISTER::class_def<BulletCfg>("BulletCfg", L)
        .function("Create", &createRecord<BulletCfg>)
        .staticFunction<&destroyRecord<BulletCfg>>("Destroy")
        .method("SetCurveCfg", &BulletCfg::SetCurveCfg)
        .variable<&BulletCfg::isHighSpeedBullet>("isHighSpeedBullet")
        .variable<&BulletCfg::velocity>("velocity")
        .variable<&BulletCfg::initVelocity>("initVelocity")
        .variable<&BulletCfg::velocityValue>("velocityValue")
        .variable<&BulletCfg::velocityAngle>("velocityAngle")
        // Bound a second time where the scripts' list names it again; the later entry wins.
        .variable<&BulletCfg::velocity>("velocity")
        .variable<&BulletCfg::oriVector>("oriVector")
        .variable<&BulletCfg::oriY>("oriY")
        .variable<&BulletCfg::oriR>("oriR")
        .variable<&BulletCfg::calcPos>("calcPos")
        .variable<&BulletCfg::lifeTime>("lifeTime")
        .variable<&BulletCfg::collisionGroup>("collisionGroup")
        .variable<&BulletCfg::collisionMask>("collisionMask")
        .variable<&BulletCfg::bulletScaleFactor>("bulletScaleFactor")
        .variable<&BulletCfg::rotateSelf>("rotateSelf")
        .variable<&BulletCfg::doFollowTarget>("doFollowTarget")
        .variable<&BulletCfg::initScale>("initScale")
        .variable<&BulletCfg::bulletInitPos>("bulletInitPos");
}
}
