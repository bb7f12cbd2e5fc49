/*
 * Checks two ways of changing an entity's properties and taking the change back. Buffs are loaded
 * from Lua tables into the world's config manager under an id, and calcBuffProp adds or subtracts
 * what that id holds at the moment of the call. deltaEntityProp adds a single value and can sum it
 * under the property's name plus "Delta", and recoverEntityProp later subtracts that total. Both
 * work on entity->prop, which is separate from the values in the entity's config, so a test can
 * reset it from there.
 */
#include "logic/world/ObjectConfigManagers.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <functional>
#include <string>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using ZEPH::Vector3;

class EntityBuffs : public MovementWorld
{
protected:
    void SetUp() override
    {
        MovementWorld::SetUp();
        LogCapture::install();
    }

public:
    // Public because the case lambdas reach the fixture through an EntityBuffs reference, which
    // gives a derived test no access to protected members.
    QUADRON::BuffConfigManager& buffs() { return world->getBuffConfigManager(); }

    bool loadBuff(std::int64_t id, const std::string& table)
    {
        // The chunk leaves its table on top of the stack, where index -1 reads it. The stack is
        // cleared afterwards so that repeated loads do not pile up values.
        EXPECT_TRUE(run("return " + table));
        const bool loaded = buffs().loadBuffConfig(L, id, -1);
        lua_settop(L, 0);
        return loaded;
    }
};

// The defaults: "moveSpeed" 0.2 and "hurtTime" 10.
TEST_F(EntityBuffs, BuffsAddAndSubtractTheValuesTheyHaveWhenApplied)
{
    struct Case
    {
        const char* what;
        std::function<void(EntityBuffs&, TestEntity&)> steps;
        float moveSpeed;
        std::int32_t hurtTime;
        std::size_t noBuffLines;
    };
    const Case cases[] = {
        {"applied and removed", [](EntityBuffs&, TestEntity& e) {
             // Removal subtracts the present values whether or not the buff was applied, so the
             // third case ends at 0.2 - 0.1 = 0.1 and 10 - 5 = 5.
             e.calcBuffProp(1, true);
             e.calcBuffProp(1, false);
         },
         0.2f, 10, 0},
        {"applied twice", [](EntityBuffs&, TestEntity& e) {
             // Applications stack: 0.2 + 0.1 + 0.1 = 0.4 and 10 + 5 + 5 = 20.
             e.calcBuffProp(1, true);
             e.calcBuffProp(1, true);
         }, 0.4f, 20,
         0},
        {"removed without being applied", [](EntityBuffs&, TestEntity& e) { e.calcBuffProp(1, false); }, 0.1f, 5, 0},
        {"reloaded between apply and remove",
         [](EntityBuffs& f, TestEntity& e) {
             // Applying gives 0.3 and 15. The reloaded table then takes away 0.3 and has no
             // hurtTime, so the speed ends at 0 and the 15 stays.
             e.calcBuffProp(1, true);
             EXPECT_TRUE(f.loadBuff(1, "{moveSpeed = 0.3}"));
             e.calcBuffProp(1, false);
         },
         0.0f, 15, 0},
        {"a table without a property key",
         [](EntityBuffs& f, TestEntity& e) {
             // Neither the unknown key nor the array item names a property, so the load fails, and
             // the buff 1 loaded before is gone as well. Applying it changes nothing and logs one
             // line.
             EXPECT_FALSE(f.loadBuff(1, "{speed = 3, 7}"));
             EXPECT_EQ(f.buffs().getConfig(1), nullptr);
             e.calcBuffProp(1, true);
         },
         0.2f, 10, 1},
        {"an id outside the table", [](EntityBuffs&, TestEntity& e) {
             e.calcBuffProp(1 << 24, true);
             e.calcBuffProp(-3, false);
         },
         0.2f, 10, 2},
        {"an integer that wraps",
         [](EntityBuffs& f, TestEntity& e) {
             // 10 + 2147483647 leaves the 32-bit range and wraps to -2147483639.
             EXPECT_TRUE(f.loadBuff(2, "{hurtTime = 2147483647, maxHp = 'x'}"));
             e.calcBuffProp(2, true);
         },
         0.2f, 10 + 2147483647LL - 4294967296LL, 0},
    };
    TestEntity* entity = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cases replace or drop buff 1 and share one entity, so both are reset in each round.
        ASSERT_TRUE(loadBuff(1, "{moveSpeed = 0.1, hurtTime = 5}"));
        entity->prop = entity->config->prop;
        // The log keeps lines from earlier cases, so the increase is compared and not the total.
        const std::size_t before = LogCapture::countContaining("no buff: ");
        c.steps(*this, *entity);
        EXPECT_NEAR(entity->prop.moveSpeed, c.moveSpeed, 1e-6f);
        EXPECT_EQ(entity->prop.hurtTime, c.hurtTime);
        EXPECT_EQ(LogCapture::countContaining("no buff: "), before + c.noBuffLines);
    }
    // A key given a value of the wrong type counts with 0.
    const auto wrapped = buffs().getConfig(2);
    // Buff 2 is still loaded from the last case.
    ASSERT_EQ(wrapped->intEntries.size(), 1u);
    ASSERT_EQ(wrapped->floatEntries.size(), 1u);
    EXPECT_EQ(wrapped->floatEntries[0].position, 2); // "maxHp"
    EXPECT_EQ(wrapped->floatEntries[0].value, 0.0f);
}

TEST_F(EntityBuffs, ReloadEmptiesTheSameBuff)
{
    ASSERT_TRUE(loadBuff(3, "{gravity = 0.5, ignoreVpConsume = 1, mass = 2}"));
    // Held across the reload to show that the same object is refilled: whoever keeps it sees the
    // new entries.
    const auto held = buffs().getConfig(3);
    ASSERT_EQ(held->floatEntries.size(), 2u);
    EXPECT_EQ(held->floatEntries[0].position, 23);
    EXPECT_EQ(held->floatEntries[1].position, 76);
    ASSERT_EQ(held->intEntries.size(), 1u);
    EXPECT_EQ(held->intEntries[0].position, 5);
    // Reloading replaces instead of merging: both float entries disappear and one integer entry is
    // left.
    ASSERT_TRUE(loadBuff(3, "{ignoreClickPenetrate = 2}"));
    EXPECT_EQ(buffs().getConfig(3), held);
    EXPECT_TRUE(held->floatEntries.empty());
    ASSERT_EQ(held->intEntries.size(), 1u);
    EXPECT_EQ(held->intEntries[0].position, 54);
    // A negative id is refused even with a valid table.
    EXPECT_FALSE(loadBuff(-1, "{moveSpeed = 1}"));
}

TEST_F(EntityBuffs, DeltasAreRecordedAndTakenBack)
{
    struct Case
    {
        const char* what;
        std::function<void(TestEntity&)> steps;
        float moveSpeed;
        // A delta beyond the 32-bit range ends at 2147483647 instead of wrapping as a buff does.
        std::int32_t ignoreClickPenetrate;
        // A negative value skips the check of the recorded total, for the case that stores a
        // string there.
        float moveSpeedDelta;
    };
    const Case cases[] = {
        {"two deltas recovered",
         [](TestEntity& e) {
             e.deltaEntityProp("moveSpeed", 0.5f, false);
             e.deltaEntityProp("moveSpeed", 0.5f, false);
             EXPECT_NEAR(e.getProperty<float>("moveSpeedDelta"), 1.0f, 1e-6f);
             e.recoverEntityProp("moveSpeed");
         },
         0.2f, 0, 0.0f},
        {"a delta not recorded stays",
         [](TestEntity& e) {
             // 0.2 + 0.25 + 0.5 = 0.95, and recovery takes back the recorded 0.25, which leaves
             // 0.7.
             e.deltaEntityProp("moveSpeed", 0.25f, false);
             e.deltaEntityProp("moveSpeed", 0.5f, true);
             e.recoverEntityProp("moveSpeed");
         },
         0.7f, 0, 0.0f},
        {"a truncated integer delta",
         [](TestEntity& e) {
             // The integer property takes 1.9 as 1 while the total keeps 1.9. Recovery cuts the
             // total to 1 again: 5 - 1 = 4.
             e.deltaEntityProp("ignoreClickPenetrate", 1.9f, false);
             EXPECT_EQ(e.prop.ignoreClickPenetrate, 1);
             EXPECT_NEAR(e.getProperty<float>("ignoreClickPenetrateDelta"), 1.9f, 1e-6f);
             e.prop.ignoreClickPenetrate = 5;
             e.recoverEntityProp("ignoreClickPenetrate");
             EXPECT_EQ(e.getProperty<float>("ignoreClickPenetrateDelta"), 0.0f);
         },
         0.2f, 4, 0.0f},
        {"a name outside the eight records only",
         [](TestEntity& e) {
             // The total is recorded, but the property itself keeps its value.
             e.deltaEntityProp("maxHp", 3.0f, false);
             EXPECT_EQ(e.getProperty<float>("maxHpDelta"), 3.0f);
             EXPECT_EQ(e.prop.maxHp, e.config->prop.maxHp);
         },
         0.2f, 0, 0.0f},
        {"a total stored with another type",
         [](TestEntity& e) {
             // The string is not overwritten, so there is no total to take back and the speed
             // stays at 0.2 + 0.5 = 0.7.
             e.setProperty<std::string>("moveSpeedDelta", "x");
             e.deltaEntityProp("moveSpeed", 0.5f, false);
             e.recoverEntityProp("moveSpeed");
             EXPECT_EQ(e.getProperty<std::string>("moveSpeedDelta"), "x");
         },
         0.7f, 0, -1.0f},
        {"a delta past the integers", [](TestEntity& e) { e.deltaEntityProp("ignoreClickPenetrate", 1e30f, false); }, 0.2f,
         2147483647, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Recorded totals live on the entity, so each case needs a fresh one.
        TestEntity* entity = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
        c.steps(*entity);
        EXPECT_NEAR(entity->prop.moveSpeed, c.moveSpeed, 1e-6f);
        EXPECT_EQ(entity->prop.ignoreClickPenetrate, c.ignoreClickPenetrate);
        if (c.moveSpeedDelta >= 0.0f)
        {
            EXPECT_NEAR(entity->getProperty<float>("moveSpeedDelta"), c.moveSpeedDelta, 1e-6f);
        }
        retire(entity);
    }
    EXPECT_GE(LogCapture::countContaining("------------------no no no-------------------------"), 1u);
}
}
}
