/*
 * Loads Lua tables into the entity configurations of a fresh world and checks the fields that come
 * out. The fixture puts the expected defaults into the Lua state as global tables, so they are
 * compared in Lua with what the Entity functions report and in C++ with what a loaded
 * configuration holds. A test evaluates a table expression, hands it to the manager under an id
 * and reads the shared configuration back. Further cases cover table growth, conversion of values
 * of other types, attach points with the seats that name them, and colours. Loading an id again
 * resets the same object, so pointers taken earlier show the new values.
 */
#include "logic/world/ObjectConfigManagers.h"

#include "engine/script/LuaEngine.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/World.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace EntityConfigTest
{
namespace
{
using QUADRON::EntityConfig;

// Entity configurations as the scripts load them, with the defaults the scripts are told.
class EntityConfigs : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each test starts with its own world, Lua
    // state and configuration table, and ids can be reused between tests.
    void SetUp() override
    {
        BindingsTest::addScriptClasses();
        world = std::make_unique<QUADRON::World>("g1");
        L = world->getLuaState();
        // The tables and functions are Lua globals on purpose: run clears the stack, and later
        // chunks are compiled separately, so a local would be gone by then. mismatches also
        // compares math.type, so an integer 1 does not pass for an expected 1.0. Floats may differ
        // by 1e-6 times the larger of 1 and the expected size: 0.2 has a tolerance of 1e-6 and
        // 720.0 one of 0.00072, which leaves room for values held in single precision.
        run(R"(
            -- The defaults of the entity keys and of the property block (default, 1 for a float
            -- or 0 for an integer, number within its type).
            expectedCfg = {
            name = "entity", carMove = false, canMove = true, enableRotateResetMotion = false, canJump = true,
            autoJump = true, disableUnanchorStep = false, canAttack = false, canHitching = false,
            canBoat = false, avoidCliff = false, canFly = false, autoMove = false, canHurtMove = false,
            avoidCliffHight = 6.0, aiTickInterval = 2, aiFixSpeedRate = 1, needCheckTouch = false,
            disableCheckTouch = false, reboundMissile = false, canHitByMissile = false, useAxisRotation = 0,
            actorName = "", firstPRVActorName = "", firstPRVHandBoneName = "", headBoneName = "b_head",
            stepHeight = 0.6, jumpHeight = 1.2, hpBarWidth = 1.0, hpBarHeight = 0.2, bounceHeight = 0.0,
            hpBarColor = 255, posSyncDelay = 5, hpSyncDelay = 2, vpSyncDelay = 10, headTurnMaxAngle = 75.0,
            movementUpdateBodyYaw = true, canTurnHead = true, waterline = 1.2, hideTime = 0, climbType = 0,
            walkBobbingSpeed = 1.0, walkBobbingRange = 1.0, walkBobbingAngle = 1.0, sprintBobbingSpeed = 1.0,
            sprintBobbingRange = 1.0, sprintBobbingAngle = 1.0, jumpBobbingSpeed = 1.0, jumpBobbingRange = 1.0,
            jumpBobbingAngle = 1.0, FOVMultiplier = 1.0, swimJumpSpeedFactor = 0.5, maxJumpSpeed = -1.0,
            patchShadowDrop = -2.0, disableShadow = false, disableShadowAtFirstPRV = false,
            followAmbientLight = true, followAmbientLightAtFirstPRV = true, climbMoveByBodyYaw = true,
            headContentLimitMinSize = true, headTextScale = 1.0, headUIHeight = 0.0, hideHolder = true,
            checkMoveStatus = true, checkTouchEvent = true, checkBlockTouchEvent = true,
            checkEntityTouchEvent = true, checkPartTouchEvent = false, checkEnterEvent = false,
            checkEnterEventOnServer = true, checkEnterEventOnClient = false, instanceTouchTestOnServer = false,
            instanceTouchTestOnClient = false, rideOnCombineCollision = false, aiAlwayRun = false,
            canPickOnDie = true, checkTracked = false, castRealShadow = true, castRealShadowAtFirstPRV = true,
            receiveRealShadow = true, receiveRealShadowAtFirstPRV = true, enableActionUpdateToScript = false,
            awayEffectShadow = false, notUpdateMotion = false, staticEntityMaxRenderCount = 1,
            updateWhitoutInFrustum = false, enableLoadChunkToScript = false, sneakCanWalkDownStair = false,
            alwaysRenderHeadUI = false, canSwim = true, enableNavigate = false, enableMeshNavigate = false,
            navigateCollideEntity = false, navigateInterval = 20, navigate2SamePosInterval = 200,
            enableAI = false, attackNpc = true, enableUpdateDirWithCameraPitch = true,
            guideLineFaceCamera = true, guideLineHeight = 0.5, guideLineSize = 1.0,
            guideLineMaxDistance = 20.0, sceneViewRange = 128.0, testForceScale = 16.0,
            visibleGuideLineNumber = 0, limitSpeedMode = 0, lockHeadElementDirection = false,
            headMessageScale = 1.0, swimUpAction = "swim_up", enableBackMovementAction = false,
            backMoveResetOffsetYaw = false, backMovementAction = "back_run", fallAtSwimming = true,
            moveOutNormal = true, slideAngle = 0.0, enableSkillFailProcess = false, touchdownInterval = 20
            }
            expectedProp = {
            touchdownPosY = {0.0, 1, 0}, touchupPosY = {720.0, 1, 1}, maxHp = {100.0, 1, 2},
            maxVp = {100.0, 1, 3}, rotateResetMotionAngle = {180.0, 1, 4}, ignoreVpConsume = {0, 0, 0},
            moveVpConsume = {0.0, 1, 5}, sprintVpConsume = {0.0, 1, 6}, swimVpConsume = {0.0, 1, 7},
            normalJumpVpConsume = {0.0, 1, 8}, sprintJumpVpConsume = {0.0, 1, 9},
            damageVpConsume = {0.0, 1, 10}, attackVpConsume = {0.0, 1, 11}, breakBlockVpConsume = {0.0, 1, 12},
            hpRecovery = {0.0, 1, 13}, vpRecovery = {0.0, 1, 14}, moveSpeed = {0.2, 1, 15},
            swimSpeed = {0.2, 1, 16}, moveFactor = {1.0, 1, 17}, moveAcc = {0.2, 1, 18},
            jumpSpeed = {0.5, 1, 19}, bounceAble = {0.5, 1, 20}, dropDamageStart = {1.5, 1, 21},
            gravity = {0.08, 1, 22}, antiGravity = {0.0, 1, 23}, reachDistance = {6.5, 1, 24},
            hurtTime = {10, 0, 1}, hide = {0, 0, 2}, deathHideTime = {20, 0, 3}, hideHp = {1, 0, 4},
            hideHpFullState = {0, 0, 5}, stopChangeYaw = {0, 0, 6}, attractLv = {0, 0, 7},
            attractRange = {0, 0, 8}, newTouchCollisionMask = {0, 0, 9}, eyeHeight = {1.62, 1, 25},
            chestHeight = {1.2, 1, 26}, textHeight = {2.3, 1, 27}, noHintBlockFace = {0, 0, 10},
            maxFlyHigh = {0, 0, 11}, extraMotionX = {0.0, 1, 28}, extraMotionY = {0.0, 1, 29},
            extraMotionZ = {0.0, 1, 30}, isStatic = {0, 0, 12}, sprintUpRate = {2.0, 1, 31},
            sneakDownRate = {0.5, 1, 32}, walkSpeedRate = {1.0, 1, 33}, flyModulus = {0.0, 1, 34},
            moveByEntityRotationYaw = {0, 0, 13}, calcYawBySpeedDir = {1, 0, 14}, canTurnHeadProp = {1, 0, 15},
            blockCameraOnCollision = {0, 0, 16}, cameraDistance = {0.0, 1, 35},
            disableActionStateAutoUpdate = {0, 0, 17}, ignoreClickPenetrate = {0, 0, 18},
            enableMovementWhenHurt = {0, 0, 19}, navigatePathSearchRange = {25.0, 1, 36},
            navigateIgnoreHight = {0, 0, 20}, navigateIgnoreTrough = {0, 0, 21},
            navigateMaxFinderCount = {1024, 0, 22}, navigateCollideEntityRange = {10.0, 1, 37},
            disablePenetrate = {0, 0, 23}, bodyTurnSpeed = {20.0, 1, 38}, bodyTurnMin = {50.0, 1, 39},
            bodyTurnMax = {75.0, 1, 40}, headTurnSpeed = {40.0, 1, 41}, disableCollision = {0, 0, 24},
            forceUpdateRenderRotationYaw = {0, 0, 25}, disableHurtAction = {0, 0, 26},
            pushForce = {30.0, 1, 42}, actionTimeScaleUnified = {0, 0, 27}, brightnessScale = {1.0, 1, 43},
            headTextHeight = {0.0, 1, 44}, lockRotateBodyPitch = {1, 0, 28}, lockRotateBodyYaw = {0, 0, 29},
            lockRotateBodyRoll = {1, 0, 30}, mass = {0.0, 1, 45}
            }
            -- The keys whose value in got differs from pick(expected value), in type or in value,
            -- and the keys got has beyond expected.
            function mismatches(expected, got, pick)
                local out = {}
                for key, entry in pairs(expected) do
                    local want, have = pick(entry), got[key]
                    local same = type(want) == type(have) and math.type(want) == math.type(have)
                    if same and math.type(want) == "float" then
                        same = math.abs(want - have) <= 1e-6 * math.max(1, math.abs(want))
                    elseif same then
                        same = want == have
                    end
                    if not same then out[#out + 1] = key .. "=" .. tostring(have) end
                end
                for key in pairs(got) do
                    if expected[key] == nil then out[#out + 1] = "extra " .. key end
                end
                table.sort(out)
                return table.concat(out, " ")
            end
            function itself(value) return value end
            function first(entry) return entry[1] end
            function second(entry) return entry[2] end
            function third(entry) return entry[3] end)");
    }

    // Runs a chunk for its effects and drops its results. It returns void because ASSERT_EQ needs
    // that; a failed assertion leaves this method only, and the caller goes on.
    void run(const std::string& chunk)
    {
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // Evaluates one Lua expression and gives its value as text. "return " is put in front, so
    // statements have to be wrapped in a function that is called at once. A result that is neither
    // a string nor a number, such as nil or a boolean, gives "(no text)", which keeps it apart
    // from the empty string that mismatches returns on success.
    std::string text(const std::string& chunk)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + chunk).c_str()), LUA_OK) << lua_tostring(L, -1);
        const char* result = lua_tostring(L, -1);
        // The text is copied before the stack is cleared, because the pointer belongs to a Lua
        // value that may be collected once it is off the stack.
        std::string out = result != nullptr ? result : "(no text)";
        lua_settop(L, 0);
        return out;
    }

    // Evaluates a table expression and loads the result under the id, returning what the manager
    // then holds there. Callers that load the same id twice get the same object, reset and filled
    // again.
    std::shared_ptr<EntityConfig> load(std::int32_t id, const std::string& table)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + table).c_str()), LUA_OK) << lua_tostring(L, -1);
        EXPECT_TRUE(manager().loadEntityConfig(L, id, -1));
        // Only the table itself may be left: the loader has to take off whatever it pushed while
        // reading nested tables and lists.
        EXPECT_EQ(lua_gettop(L), 1);
        lua_settop(L, 0);
        return manager().getConfig(id);
    }

    QUADRON::EntityConfigManager& manager() { return world->getEntityConfigManager(); }

    std::unique_ptr<QUADRON::World> world;
    // Taken from the world in SetUp, so it is used only while world exists.
    lua_State* L = nullptr;
};

// A load that does not fit resizes the table to 2 * id + 2; a load that fits leaves the size
// alone.
TEST_F(EntityConfigs, TheTableGrowsToTwiceTheIdPlusTwo)
{
    // Id 0 gives 2 * 0 + 2 = 2 slots.
    load(0, "{}");
    EXPECT_EQ(manager().configs.size(), 2u);
    // Three slots is a size that no id gives by itself. The next load of id 5 then shows that the
    // new size comes from the id, 2 * 5 + 2 = 12, and not from doubling the current size.
    manager().configs.resize(3);
    load(5, "{}");
    EXPECT_EQ(manager().configs.size(), 12u);
    // Slots passed over by the growth stay null, so a gap between ids reads as no configuration.
    EXPECT_EQ(manager().configs[4], nullptr);
    // Id 1 alone would ask for 4 slots; the table must not shrink to that, or the configuration
    // with id 5 would be lost.
    load(1, "{}");
    EXPECT_EQ(manager().configs.size(), 12u);
}

// Compares what the Entity functions write into a script's table with the expected tables of
// SetUp, in both directions: a missing or different key and a key too many are both listed, so the
// empty string means full agreement.
TEST_F(EntityConfigs, ScriptsAreToldTheDefaults)
{
    EXPECT_EQ(text("(function() local t = {} Entity.GetAllCfg(t) return mismatches(expectedCfg, t, itself) end)()"),
              "");
    // Each text is the tail of a chunk that starts with "Entity.". The three pick functions take
    // the default, the type number and the index out of the same expectedProp entry.
    for (const char* check : {"GetAllProp(t) return mismatches(expectedProp, t, first)",
                              "GetAllPropType(t) return mismatches(expectedProp, t, second)",
                              "GetAllPropIndex(t) return mismatches(expectedProp, t, third)"})
    {
        SCOPED_TRACE(check);
        EXPECT_EQ(text(std::string("(function() local t = {} Entity.") + check + " end)()"), "");
    }
    // Plain assignments into the given table: its keys are overwritten, other keys stay.
    EXPECT_EQ(text("(function() local t = {moveSpeed = 'old', mine = 'kept'} Entity.GetAllPropIndex(t)"
                   " return t.moveSpeed .. t.mine end)()"),
              "15kept");
    // Indices are counted separately for floats and integers, so an index means nothing without
    // its type: touchdownPosY is float 0 while ignoreVpConsume is integer 0. The pairs read here
    // are type then index, for example "1 15" for moveSpeed and "0 18" for ignoreClickPenetrate.
    EXPECT_EQ(text("(function() local t, i = {}, {} Entity.GetAllPropType(t) Entity.GetAllPropIndex(i)"
                   " return table.concat({t.ignoreVpConsume, i.ignoreVpConsume, t.moveSpeed, i.moveSpeed,"
                   " t.ignoreClickPenetrate, i.ignoreClickPenetrate, t.mass, i.mass}, ' ') end)()"),
              "0 0 1 15 0 18 1 45");
}

// Checks the C++ side of the defaults: the fields of a configuration whose table sets nothing but
// the name, the property block reached through its keys, and the car part.
TEST_F(EntityConfigs, ATableWithOnlyANameReadsAsTheDefaults)
{
    const auto config = load(2, "{name = 'cow'}");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->name, "cow");
    EXPECT_EQ(config->headBoneName, "b_head");
    EXPECT_FLOAT_EQ(config->maxJumpSpeed, -1.0f);
    EXPECT_EQ(config->aiTickInterval, 2);
    EXPECT_TRUE(config->canJump);
    EXPECT_FALSE(config->carMove);
    // viewDistance, the triggers, the lists, the two colours and the car values are not in
    // expectedCfg, so the comparison made in Lua does not cover them.
    EXPECT_EQ(config->viewDistance, 64);
    EXPECT_EQ(config->triggers, nullptr);
    EXPECT_TRUE(config->attachPoints.empty());
    EXPECT_TRUE(config->ridePos.empty());
    EXPECT_EQ(config->dieInColor, ZEPH::Color(1.0f, 0.4f, 0.0f, 1.0f));
    EXPECT_EQ(config->hurtInColor, ZEPH::Color(1.0f, 0.4f, 0.0f, 1.0f));

    // The property block by the numbers scripts use.
    ASSERT_EQ(QUADRON::EntityProp::keys().size(), 77u);
    // The expected table stays at the bottom of the stack for the whole loop, and each round has
    // to leave it on top again for the next lua_getfield.
    lua_getglobal(L, "expectedProp");
    for (const QUADRON::EntityProp::Key& key : QUADRON::EntityProp::keys())
    {
        SCOPED_TRACE(key.name);
        ASSERT_EQ(lua_getfield(L, -1, key.name), LUA_TTABLE);
        // Each push moves the entry one place down, hence -1, -2 and -3 for the same table.
        // Afterwards the index is at -1, the type at -2 and the default at -3.
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        lua_rawgeti(L, -3, 3);
        EXPECT_EQ(key.isFloat, lua_tointeger(L, -2) == 1);
        EXPECT_EQ(key.index, lua_tointeger(L, -1));
        const auto index = static_cast<std::size_t>(key.index);
        // The index counts within its type, so isFloat has to choose the accessor: index 0 is
        // touchdownPosY through floatAt and ignoreVpConsume through intAt.
        const double value = key.isFloat ? config->prop.floatAt(index) : config->prop.intAt(index);
        EXPECT_NEAR(value, lua_tonumber(L, -3), 1e-5);
        // Takes off the three numbers and the entry, leaving expectedProp on top.
        lua_pop(L, 4);
    }
    lua_settop(L, 0);
    EXPECT_FLOAT_EQ(config->prop.maxHp, 100.0f);
    EXPECT_EQ(config->prop.navigateMaxFinderCount, 1024);

    const QUADRON::CarConfig& car = config->carConfig;
    // The values and the defaults below are matched by position alone, so a field added to one
    // list needs its default at the same place in the other.
    const float carValues[] = {car.traction, car.reverseTraction, car.brakingForce, car.mass, car.coefAirDrag,
                               car.coefRollingFriction, car.minTurningRadius, car.maxCentripetalForce,
                               car.corneringStiffness, car.maxCoefLateralFriction, car.coefRestitution,
                               car.minBounceSpeed, car.cameraDistance, car.forceStopMinSpeed};
    const float carDefaults[] = {5000.0f, 1000.0f, 20000.0f, 1500.0f, 4.5f, 0.03f, 7.0f,
                                 35000.0f, 0.04f, 2.0f, 0.5f, 5.0f, 4.0f, 1.0f};
    for (std::size_t i = 0; i < std::size(carDefaults); ++i)
        EXPECT_FLOAT_EQ(carValues[i], carDefaults[i]) << i;
}

// A key that is present but of another type is converted and does not fall back to the default.
// Flags are true for true and for numbers other than 0, while NaN and strings give false. Integers
// accept whole floats and numeric strings, but 2.5 gives 0, neither 2 nor an error. Strings accept
// numbers, and a table or boolean gives an empty string.
TEST_F(EntityConfigs, ValuesOfOtherTypesAreConverted)
{
    using Field = std::function<std::string(const EntityConfig&)>;
    // The getters turn each field into text so that flags, integers, floats and strings fit one
    // table of cases.
    const Field canJump = [](const EntityConfig& c) { return std::string(c.canJump ? "true" : "false"); };
    const Field aiTick = [](const EntityConfig& c) { return std::to_string(c.aiTickInterval); };
    struct Case
    {
        const char* table;
        Field field;
        // std::to_string prints floats with six decimals, so 1.5 is expected as "1.500000".
        std::string expected;
    };
    // 0x100000007 is 2^32 + 7 and keeps its low 32 bits, 7. A table for jumpHeight gives 0 and not
    // the default 1.2, whereas a number for carConfig leaves the whole car part at its defaults,
    // mass 1500. Cases that read several keys add them up: 9 + 2 = 11, 20 + 1 + 3 = 24 and 180 +
    // 30 = 210, the angles being stored as given.
    const Case cases[] = {
        {"{canJump = 0}", canJump, "false"},
        {"{canJump = 2}", canJump, "true"},
        {"{canJump = 'yes'}", canJump, "false"},
        {"{canJump = true}", canJump, "true"},
        {"{canJump = 0/0}", canJump, "false"},
        {"{aiTickInterval = 2.5}", aiTick, "0"},
        {"{aiTickInterval = 3.0}", aiTick, "3"},
        {"{aiTickInterval = '4'}", aiTick, "4"},
        {"{aiTickInterval = 0x100000007}", aiTick, "7"},
        {"{stepHeight = '1.5'}", [](const EntityConfig& c) { return std::to_string(c.stepHeight); }, "1.500000"},
        {"{jumpHeight = {}}", [](const EntityConfig& c) { return std::to_string(c.jumpHeight); }, "0.000000"},
        {"{actorName = 5}", [](const EntityConfig& c) { return std::string(c.actorName.c_str()); }, "5"},
        {"{actorName = {}}", [](const EntityConfig& c) { return std::string(c.actorName.c_str()); }, ""},
        {"{headBoneName = true}", [](const EntityConfig& c) { return std::string(c.headBoneName.c_str()); }, ""},
        {"{carConfig = 7}", [](const EntityConfig& c) { return std::to_string(c.carConfig.mass); }, "1500.000000"},
        {"{carConfig = {mass = 9, traction = '2'}}",
         [](const EntityConfig& c) { return std::to_string(c.carConfig.mass + c.carConfig.traction); }, "11.000000"},
        {"{maxHp = 20, ignoreVpConsume = 1, mass = 3}",
         [](const EntityConfig& c) { return std::to_string(c.prop.maxHp + c.prop.ignoreVpConsume + c.prop.mass); },
         "24.000000"},
        {"{headTurnMaxAngle = 180, slideAngle = 30}",
         [](const EntityConfig& c) { return std::to_string(c.headTurnMaxAngle + c.slideAngle); }, "210.000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        // Every case reuses id 1; the reset at each load keeps the keys of one case out of the
        // next.
        const auto config = load(1, c.table);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(c.field(*config), c.expected);
    }
}

// Seats refer to attach points by name, and the loader turns the name into a zero-based index into
// attachPoints, or -1 when no point has it.
TEST_F(EntityConfigs, AttachPointsAndTheSeatsThatNameThem)
{
    // Two points share the name 'hand' to show which one a seat gets, and the string 'stop' ends
    // the list of seats before its last element, so three seats are expected from five elements.
    const auto config = load(1, R"({attachPoints = {
            {name = 'hand', bone = 'b1', position = {x = 1, y = 2}, scale = 2, propagateScaling = 1,
             matchActorOrientation = true, alignWorldYAxis = 1, rotation = {y = 90}},
            {rotation = {x = 90, y = 90, z = 0}},
            {name = 'hand'}},
        ridePos = {{pos = {x = 1, y = 2, z = 3}, yaw = 270, ctrl = true, attachPoint = 'hand'},
                   {attachPoint = 'foot'}, {attachPoint = ''}, 'stop', {}}})");
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->attachPoints.size(), 3u);
    const auto& hand = config->attachPoints[0];
    EXPECT_EQ(hand.name, "hand");
    EXPECT_EQ(hand.bone, "b1");
    // The table gives no z, and a missing component reads as 0.
    EXPECT_EQ(hand.position, ZEPH::Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(hand.scale, 2.0f);
    EXPECT_TRUE(hand.propagateScaling && hand.matchActorOrientation && hand.alignWorldYAxis);
    // The product Qy * Qx * Qz: a turn about y alone, and one about x and y together.
    struct Turn
    {
        std::size_t point;
        float w, x, y, z;
    };
    // With c = s = 0.7071 for 90 degrees, Qy * Qx is (c*c, c*s, s*c, -s*s) = (0.5, 0.5, 0.5,
    // -0.5). The sign of z shows the order, since Qx * Qy would give +0.5. The third point has no
    // rotation and gets the identity.
    for (const Turn& turn : {Turn{0, 0.70710677f, 0.0f, 0.70710677f, 0.0f}, Turn{1, 0.5f, 0.5f, 0.5f, -0.5f},
                             Turn{2, 1.0f, 0.0f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(turn.point);
        const ZEPH::Quaternion& q = config->attachPoints[turn.point].orientation;
        EXPECT_NEAR(q.w, turn.w, 1e-5f);
        EXPECT_NEAR(q.x, turn.x, 1e-5f);
        EXPECT_NEAR(q.y, turn.y, 1e-5f);
        EXPECT_NEAR(q.z, turn.z, 1e-5f);
    }
    // The number in a made-up name is the point's one-based place in the list, not a count of
    // unnamed points: this is the first unnamed point but the second element.
    EXPECT_EQ(config->attachPoints[1].name, "_2");
    EXPECT_FLOAT_EQ(config->attachPoints[1].scale, 1.0f);

    ASSERT_EQ(config->ridePos.size(), 3u);
    // Index 2 is the third point, so the last of several points with the same name wins; the first
    // 'hand' is at index 0.
    EXPECT_EQ(config->ridePos[0].attachPoint, 2);
    EXPECT_EQ(config->ridePos[0].position, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(config->ridePos[0].yaw, 270.0f);
    EXPECT_TRUE(config->ridePos[0].ctrl);
    // 'foot' names no point, and the empty name of the next seat finds none either.
    EXPECT_EQ(config->ridePos[1].attachPoint, -1);
    EXPECT_EQ(config->ridePos[2].attachPoint, -1);

    // The walk stops at the first element that is not a table; unnamed points are numbered.
    load(1, "{attachPoints = {{name = 'a'}, 5, {name = 'b'}}}");
    // config still comes from the first load of this test; it shows the new list because the
    // reload filled the same object.
    ASSERT_EQ(config->attachPoints.size(), 1u);
    EXPECT_EQ(config->attachPoints[0].name, "a");
    load(1, "{attachPoints = {{}, {}, {bone = 'x'}}}");
    ASSERT_EQ(config->attachPoints.size(), 3u);
    EXPECT_EQ(config->attachPoints[0].name, "_1");
    EXPECT_EQ(config->attachPoints[1].name, "_2");
    EXPECT_EQ(config->attachPoints[2].name, "_3");

    // A reload without the lists leaves none, for the holder of the old pointer too.
    load(1, "{attachPoints = 3, ridePos = 'x'}");
    // Values that are not tables count as absent lists, and the manager keeps handing out the
    // object it made first.
    EXPECT_EQ(manager().getConfig(1), config);
    EXPECT_TRUE(config->attachPoints.empty());
    EXPECT_TRUE(config->ridePos.empty());
}

// Components are given as 0 to 255 and stored divided by 255: 51 becomes 0.2 and 102 becomes 0.4.
TEST_F(EntityConfigs, ColoursAreBytesOfOneEach)
{
    struct Case
    {
        const char* table;
        ZEPH::Color die;
        ZEPH::Color hurt;
    };
    const ZEPH::Color standard(1.0f, 0.4f, 0.0f, 1.0f);
    // A colour table replaces the whole default: {r = 255} gives (1, 0, 0, 0), with the missing
    // alpha read as 0 and not taken from the standard colour. A value that is not a table, such as
    // 5, leaves the standard colour.
    const Case cases[] = {
        {"{dieInColor = {r = 255, g = 0, b = 0, a = 255}}", {1.0f, 0.0f, 0.0f, 1.0f}, standard},
        {"{hurtInColor = {r = 51, g = 102, b = 255, a = 0}}", standard, {0.2f, 0.4f, 1.0f, 0.0f}},
        {"{dieInColor = {r = 255}, hurtInColor = 5}", {1.0f, 0.0f, 0.0f, 0.0f}, standard},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        const auto config = load(1, c.table);
        // Both colours are compared in every case, so a key that spilled over into the other
        // colour would show.
        for (auto [got, want] : {std::pair{config->dieInColor, c.die}, std::pair{config->hurtInColor, c.hurt}})
        {
            EXPECT_NEAR(got.r, want.r, 1e-6f);
            EXPECT_NEAR(got.g, want.g, 1e-6f);
            EXPECT_NEAR(got.b, want.b, 1e-6f);
            EXPECT_NEAR(got.a, want.a, 1e-6f);
        }
    }
}
}
}
