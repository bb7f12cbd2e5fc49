/*
 * Follows a paramEveryFrame record through its life in scripts: created with defaults, written
 * field by field, destroyed explicitly. Scripts hold an object that stands for a native record,
 * and the tests compare both sides through tryRead and the record's handle. Destroying the record
 * ends the object for every script variable that refers to it, while collecting the object leaves
 * the record alive.
 */
#include "engine/script/class_def.h"
#include "logic/bindings/ScriptRecords.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

#include <string>

namespace
{
using ParamEveryFrameScriptClass = EngineLogicScriptFixture;

// Compared with rfind(NoClass, 0), which is 0 when the text starts with it, so whatever follows
// the message is ignored.
constexpr const char* NoClass = "\n no class at first argument. (forgot ':' expression ?)";

// A function that takes a record as its second argument, as the bullets' will.
struct RecordProbe
{
    static float velocityOf(std::int32_t, ZEPH::paramEveryFrame* record) { return record->VelocityFactor; }
};

TEST_F(ParamEveryFrameScriptClass, CreateGivesTheDefaultsAndTheFieldsAreReadAndWritten)
{
    run("p = paramEveryFrame.Create()");
    EXPECT_EQ(eval("p.VelocityFactor"), "1.0");
    EXPECT_EQ(eval("p.AttractTargetPos.x .. p.AttractTargetPos.y .. p.AttractTargetPos.z"), "0.00.00.0");
    EXPECT_EQ(eval("p.TrackMoveDis.z + p.lifeTimeCounter"), "0.0");
    run("p.AttractTargetPos = {x = 1, y = 2, z = 3} p.lifeTimeCounter = 0.5 p.VelocityFactor = 2");
    lua_getglobal(L, "p");
    // The pointer is still good after the pop, because the record lives until Destroy is called.
    const ZEPH::paramEveryFrame* record = LUA_REGISTER::ObjectConversion<ZEPH::paramEveryFrame>::tryRead(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->AttractTargetPos.z, 3.0f);
    EXPECT_FLOAT_EQ(record->lifeTimeCounter, 0.5f);
    EXPECT_FLOAT_EQ(record->VelocityFactor, 2.0f);
    run("paramEveryFrame.Destroy(p)");
}

TEST_F(ParamEveryFrameScriptClass, ADestroyedRecordIsNoObjectAndIsNotFreedTwice)
{
    LUA_REGISTER::class_def<RecordProbe>("RecordProbe", L).staticFunction("velocityOf", &RecordProbe::velocityOf);
    run("p = paramEveryFrame.Create()");
    EXPECT_EQ(eval("RecordProbe.velocityOf(0, p)"), "1.0");
    // Assignment copies a reference, so kept and p are the same Lua object and both lose the
    // record.
    run("kept = p paramEveryFrame.Destroy(p)");
    EXPECT_EQ(eval("RecordProbe.velocityOf(0, kept)").rfind(NoClass, 0), 0u);
    EXPECT_EQ(eval("kept.VelocityFactor").rfind(NoClass, 0), 0u);
    EXPECT_EQ(run("kept.VelocityFactor = 3").rfind(NoClass, 0), 0u);
    // Reaching the return shows that Destroy ignores a record already gone, and even a plain
    // number, without raising.
    EXPECT_EQ(run("paramEveryFrame.Destroy(kept) paramEveryFrame.Destroy(p) paramEveryFrame.Destroy(7) return 'ok'"),
              "ok");
    // A later record, wherever it is allocated, is not reached through the old object.
    run("q = paramEveryFrame.Create() q.VelocityFactor = 5");
    EXPECT_EQ(eval("kept.VelocityFactor").rfind(NoClass, 0), 0u);
    EXPECT_EQ(eval("q.VelocityFactor"), "5.0");
    run("paramEveryFrame.Destroy(q)");
}

TEST_F(ParamEveryFrameScriptClass, CollectingTheObjectFreesNothing)
{
    run("p = paramEveryFrame.Create() handle = p");
    lua_getglobal(L, "p");
    const ZEPH::paramEveryFrame* record = LUA_REGISTER::ObjectConversion<ZEPH::paramEveryFrame>::tryRead(L, -1);
    // Taken while the record is alive, since after the collection the handle is the way to ask
    // whether it still exists.
    const std::uint32_t handle = QUADRON::ScriptRecords<ZEPH::paramEveryFrame>::handleOf(*record);
    lua_pop(L, 1);
    // Both references must go before collecting. Lua finalises an object in one cycle and frees
    // its memory in a later one, hence two calls.
    run("p = nil handle = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(QUADRON::ScriptRecords<ZEPH::paramEveryFrame>::resolve(handle), record);
    // No script object is left to destroy the record, so the test does it natively; tryRead gave a
    // const pointer.
    QUADRON::ScriptRecords<ZEPH::paramEveryFrame>::destroy(const_cast<ZEPH::paramEveryFrame*>(record));
    EXPECT_EQ(QUADRON::ScriptRecords<ZEPH::paramEveryFrame>::resolve(handle), nullptr);
}
}
