/*
 * Creates bullet and curve records from Lua, writes their fields there, and reads the same records
 * back in C++ through the object conversion. One test covers defaults, field writes and the
 * copying of a curve into a bullet's slot; the other covers what scripts get once a record is
 * destroyed.
 */
#include "logic/bindings/ScriptRecords.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

#include <string>

namespace BulletCfgScriptTest
{
using BulletCfgScriptClasses = EngineLogicScriptFixture;

// Only the start of the error is fixed here, so the tests match it as a prefix.
constexpr const char* DestroyedRecord = "\n no class at first argument. (forgot ':' expression ?)";

// Gives the C++ record behind a Lua global. The pop restores the stack, and the global still holds
// the value afterwards, so the pointer stays usable until the script destroys the record.
ZEPH::BulletCfg* bulletCfg(lua_State* L, const char* global)
{
    lua_getglobal(L, global);
    ZEPH::BulletCfg* record = LUA_REGISTER::ObjectConversion<ZEPH::BulletCfg>::tryRead(L, -1);
    lua_pop(L, 1);
    return record;
}

TEST_F(BulletCfgScriptClasses, CreateGivesTheDefaultsAndTheFieldsAreWrittenByName)
{
    run("b = BulletCfg.Create() c = CurveCfg.Create()");
    // Lua writes a float with its fraction, so the text also tells number types apart: lifeTime is
    // the float -1.0, collisionGroup the integer -1.
    EXPECT_EQ(eval("b.lifeTime .. ' ' .. b.collisionGroup .. ' ' .. b.collisionMask .. ' ' .. b.initScale .. ' ' .. "
                   "b.bulletScaleFactor .. ' ' .. tostring(b.rotateSelf)"),
              "-1.0 -1 -1 1.0 1.0 false");
    EXPECT_EQ(eval("c.index .. ' ' .. c.timeFactor .. ' ' .. c.addValueArea.x"), "-1 1.0 0.0");
    run("b.isHighSpeedBullet = true b.collisionMask = 3 b.bulletInitPos = {x = 1, y = 2, z = 3}");
    run("c.index = 7 c.curveFactor = 2 c.addValueArea = {x = 2, y = 9} c.addValueArea_len = 1");
    run("b:SetCurveCfg('angleCurve', c) b:SetCurveCfg('noSuchCurve', c)");
    // Names are compared exactly: another case is no curve.
    run("d = CurveCfg.Create() d.index = 9 b:SetCurveCfg('AngleCurve', d) b:SetCurveCfg('ANGLECURVE', d)");
    const ZEPH::BulletCfg* record = bulletCfg(L, "b");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isHighSpeedBullet);
    EXPECT_EQ(record->collisionMask, 3);
    EXPECT_FLOAT_EQ(record->bulletInitPos.z, 3.0f);
    const ZEPH::CurveCfg& angle = record->curves[ZEPH::BulletCfg::angleCurve];
    EXPECT_EQ(angle.index, 7);
    EXPECT_FLOAT_EQ(angle.curveFactor, 2.0f);
    EXPECT_FLOAT_EQ(angle.addValueArea.y, 9.0f);
    EXPECT_EQ(angle.addValueArea_len, 1);
    // Each other slot must still have the default index -1. A 7 here would mean the unknown name
    // had landed somewhere, a 9 that a wrongly cased one had.
    for (std::size_t slot = 0; slot < ZEPH::BulletCfg::CurveSlotCount; ++slot)
    {
        if (slot != ZEPH::BulletCfg::angleCurve)
        {
            EXPECT_EQ(record->curves[slot].index, -1) << slot;
        }
    }
    // The bullet keeps a copy: the curve may go.
    run("CurveCfg.Destroy(c) CurveCfg.Destroy(d)");
    EXPECT_EQ(bulletCfg(L, "b")->curves[ZEPH::BulletCfg::angleCurve].index, 7);
    EXPECT_EQ(eval("b.velocity.x .. ' ' .. tostring(b.isHighSpeedBullet)"), "0.0 true");
    run("BulletCfg.Destroy(b)");
}

TEST_F(BulletCfgScriptClasses, ADestroyedRecordIsNoObject)
{
    run("b = BulletCfg.Create() c = CurveCfg.Create() kept = c CurveCfg.Destroy(c)");
    // Finding the text at position 0 makes this a prefix test. The second name, kept, refers to
    // the destroyed record just as c does.
    EXPECT_EQ(eval("kept.index").rfind(DestroyedRecord, 0), 0u);
    EXPECT_NE(run("b:SetCurveCfg('vXCurve', kept)"), "");
    EXPECT_EQ(bulletCfg(L, "b")->curves[ZEPH::BulletCfg::vXCurve].index, -1);
    run("BulletCfg.Destroy(b)");
    EXPECT_EQ(eval("b.lifeTime").rfind(DestroyedRecord, 0), 0u);
    // Destroying a record twice, or passing a number, raises no error: the chunk gets as far as
    // its return.
    EXPECT_EQ(run("BulletCfg.Destroy(b) CurveCfg.Destroy(kept) BulletCfg.Destroy(7) return 'ok'"), "ok");
}
}
