/*
 * Reads back the tables that the quadron's ray and hover calls push for scripts. Each call is
 * followed by keep, which stores the table as the Lua global t, and eval then runs expressions on
 * t in the same state. rayTrace casts from a screen point at the moment of the call, while hitInfo
 * reports the record that the last pick left in mouseOverInfo. A test that changes the scene for
 * hitInfo therefore moves the mouse or ticks the world first.
 */
#include "tests/client/world/QuadronPickSupport.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

namespace QuadronTest
{
namespace
{
using QUADRON::MouseOverInfo;
using ZEPH::Vector2;
using ZEPH::Vector3;

// The pick fixture with the tables kept as script globals and read back by script code.
class QuadronRayTables : public QuadronPickFixture
{
protected:
    void SetUp() override
    {
        // The script objects of instances come from the instance writer of the game's scripts.
        BindingsTest::addScriptClasses();
        QuadronPickFixture::SetUp();
        // The world exists only after the base set-up, so the state is fetched here and not in an
        // initialiser.
        L = quadron->world->getLuaState();
        ASSERT_EQ(BindingsTest::registerInstanceWriter(L, quadron->world), "");
        // isVector compares metatables by identity, so a Vector3 table that the state already has
        // must be kept and not replaced. keys counts with pairs because the length operator does
        // not see string keys.
        run(R"(
            if type(Vector3) ~= 'table' then Vector3 = {} end
            function keys(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end
            function isVector(v) return getmetatable(v) == Vector3 end
        )");
    }

    // The table the call pushed becomes the global t.
    void keep() { lua_setglobal(L, "t"); }
    void rayTrace(float distance)
    {
        // The point 50, 50 looks along +x, which the camera test at the end confirms with a
        // direction.x above 0.999.
        quadron->getRayTraceResult(L, Vector2(50.0f, 50.0f), distance, false, false, false, {});
        keep();
    }
    void hitInfo()
    {
        quadron->getHitInfo(L);
        keep();
    }

    lua_State* L = nullptr;
};

TEST_F(QuadronRayTables, AMissGivesOnlyTheDurationAtDistanceZeroAndTheFarthestPointOtherwise)
{
    rayTrace(0.0f);
    EXPECT_EQ(eval("keys(t) == 1 and t.duration == 500"), "true");
    // With a distance of 5 the farthest point is at x = 5.6, which puts the start of the ray at
    // about x = 0.6.
    rayTrace(5.0f);
    EXPECT_EQ(eval("t.type .. ' ' .. t.hitType"), "EMPTY 3");
    EXPECT_EQ(eval("isVector(t.farthest) and math.abs(t.farthest.x - 5.6) < 1e-3"), "true");
}

TEST_F(QuadronRayTables, EachKindOfHitHasItsTypeAndKeys)
{
    addPlayer();
    setBlock({4, 10, 0}, SolidBlock);
    rayTrace(0.0f);
    EXPECT_EQ(eval("t.type .. ' ' .. t.hitType .. ' ' .. t.blockID"), "BLOCK 1 1");
    // blockPos carries the vector metatable but integer components; math.type tells 4 from 4.0,
    // which == would not.
    EXPECT_EQ(eval("math.type(t.blockPos.x) == 'integer' and t.blockPos.x == 4 and isVector(t.blockPos)"), "true");
    EXPECT_EQ(eval("isVector(t.sideNormal) and t.sideNormal.x == -1 and t.worldPos.x == t.hitPos.x"), "true");

    // The part at x = 2.5 stands before the block at x = 4, so the nearer hit wins. Once it is
    // unselectable the ray passes through it, and the instance added at the same place can be hit.
    PickPart* part = addPart(Vector3(2.5f, RowY, 0.5f));
    rayTrace(0.0f);
    EXPECT_EQ(eval("t.type .. ' ' .. t.hitType .. ' ' .. t.partId"), "PART 5 " + std::to_string(part->getRuntimeID()));
    part->setSelectable(false);

    QUADRON::Instance* other = addOtherInstance(Vector3(2.5f, RowY, 0.5f));
    rayTrace(0.0f);
    EXPECT_EQ(eval("t.type .. ' ' .. t.hitType .. ' ' .. t.instanceId"),
              "INSTANCE 6 " + std::to_string(other->getRuntimeID()));
}

TEST_F(QuadronRayTables, TheHeadIsTheBandAroundTheEyeHeight)
{
    QUADRON::EntityClient* entity = addEntity(Vector3(5.5f, 9.0f, 0.5f), btVector3(0.4f, 2.0f, 0.4f));
    rayTrace(0.0f);
    ASSERT_EQ(eval("t.type .. ' ' .. t.hitType .. ' ' .. t.objID"), "ENTITY 2 " + std::to_string(entity->getObjID()));
    // The hit's height is read back rather than assumed, so that the offsets below are measured
    // from the real hit.
    const float hitY = std::stof(eval("t.hitPos.y"));
    struct Case
    {
        float eyeOffset; // the eye's height less the hit's
        bool head;
    };
    for (const Case c : {Case{0.0f, true}, Case{0.2499f, true}, Case{-0.2499f, true}, Case{0.251f, false},
                         Case{-0.251f, false}})
    {
        SCOPED_TRACE(c.eyeOffset);
        // The eye height counts from the entity's position at y = 9. For a hit at 10.5 and an
        // offset of 0.2499 it is 1.7499, just inside the band of 0.25 on either side.
        entity->prop.eyeHeight = hitY + c.eyeOffset - 9.0f;
        rayTrace(0.0f);
        EXPECT_EQ(eval("t.hitHead"), c.head ? "true" : "false");
    }
    EXPECT_EQ(eval("t.bodyPartName == '' and t.meshName == '' and isVector(t.meshBoxMin)"), "true");
}

TEST_F(QuadronRayTables, HitInfoByKindWithTheUnsetVectorAsNil)
{
    addPlayer();
    setBlock({4, 10, 0}, SolidBlock);
    mouseAtCentre();
    hitInfo();
    EXPECT_EQ(eval("t.type .. ' ' .. t.blockPos.x .. ' ' .. t.sideNormal.x"), "BLOCK 4 -1.0");
    EXPECT_EQ(eval("isVector(t.normal) and isVector(t.worldPos) and isVector(t.blockPos)"), "true");

    // Written straight into the record. No pick follows, so the next table differs in this one
    // key.
    quadron->mouseOverInfo.sideNormal = Vector3::INVALID;
    hitInfo();
    EXPECT_EQ(eval("t.sideNormal == nil and isVector(t.normal)"), "true");

    PickPart* part = addPart(Vector3(2.5f, RowY, 0.5f));
    worldTick();
    hitInfo();
    EXPECT_EQ(eval("t.type"), "PART");
    EXPECT_EQ(eval("t.part ~= nil and t.worldPos ~= nil"), "true");
    part->setSelectable(false);
}

TEST_F(QuadronRayTables, ARemovedDroppedItemIsAMiss)
{
    QUADRON::DropItem* item = addItem(Vector3(5.5f, RowY, 0.5f));
    mouseAtCentre();
    hitInfo();
    EXPECT_EQ(eval("t.type .. ' ' .. tostring(t.item ~= nil) .. ' ' .. tostring(t.worldPos)"), "ITEM true nil");
    // No pick runs between the two reads: the removed flag is looked at when the table is made,
    // and type is then its one key.
    item->setRemoved(true);
    hitInfo();
    EXPECT_EQ(eval("t.type .. ' ' .. keys(t)"), "MISS 1");
    item->setRemoved(false);
}

TEST_F(QuadronRayTables, AnEntityDeletedAfterThePickIsAMiss)
{
    QUADRON::EntityClient* entity = addEntity(Vector3(5.5f, RowY, 0.5f));
    mouseAtCentre();
    hitInfo();
    ASSERT_EQ(eval("t.type .. ' ' .. tostring(t.entity ~= nil and isVector(t.worldPos))"), "ENTITY true");
    const std::int64_t pickedAt = quadron->mouseOverInfo.pickTick;

    // Removed as a script would without telling the record; the world's tick deletes it.
    removeObject(entity);
    worldTick();
    // A reader of the same record before the next pick.
    quadron->mouseOverInfo.pickTick = quadron->world->getTickCount();
    EXPECT_NE(quadron->mouseOverInfo.pickTick, pickedAt);
    EXPECT_EQ(quadron->mouseOverInfo.kind, MouseOverInfo::EntityKind);
    hitInfo();
    EXPECT_EQ(eval("t.type"), "MISS");
    EXPECT_EQ(quadron->getMouseOverEntity(), nullptr);
}

TEST_F(QuadronRayTables, TheDirectionTablesOfAiRaysAndTheCamera)
{
    QUADRON::Quadron::getAiRayResult(L, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 2.0f));
    keep();
    EXPECT_EQ(eval("string.format('%.1f %.1f %.1f', t.trajectoryYaw, t.pitch, t.roll)"), "-90.0 0.0 0.0");
    quadron->getRaycastDirection(L, Vector2(50.0f, 50.0f));
    keep();
    EXPECT_EQ(eval("isVector(t.direction) and t.direction.x > 0.999"), "true");
}
}
}
