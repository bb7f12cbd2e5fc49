/*
 * Drives a VehicleControl node on a box-shaped car and checks its suspension, throttle, steering,
 * levelling and setters. Input goes from DrivenVehicle's field through getMoveInput to the vehicle
 * during the scene tick, which writes velocities to the car's body; the physics step then moves
 * it. The vehicle's first tick stops the body, so tests that need a starting speed tick once or
 * more before they set it. Where a test ticks the scene alone, it reads what the vehicle wrote
 * before physics can change it.
 */
#include "tests/logic/force/ForceTestSupport.h"
#include "tests/logic/instance/PropertyChangeScene.h"

#include <limits>
#include <string>
#include <vector>

namespace ForceTest
{
namespace
{
using QUADRON::VehicleControl;

// A vehicle whose input the test sets, as the client's reads the seated player's.
class DrivenVehicle : public VehicleControl
{
public:
    ZEPH::Vector3 getMoveInput() override { return input; }

    // x steers and z is the throttle, both used here between -1 and 1; y stays 0.
    ZEPH::Vector3 input{0, 0, 0};
};

// A car 2 wide, 1 high and 4 long: its wheel points lie 0.45 below its centre, where the centre
// ray also starts.
class VehicleControlTest : public ForceFixture
{
protected:
    // The ground distance 0.2 plus the 0.45 from the car's centre down to its wheel points: a
    // centre at 0.65 is the height at which the car stands.
    static constexpr float RestHeight = 0.2f + 0.45f;

    void SetUp() override
    {
        ForceFixture::SetUp();
        addFloor();
    }

    // Points car at the new part, so body() and tilt() follow the latest car. After a test
    // destroys it, the pointer must not be used until the next call.
    DrivenVehicle* addCar(const V3& position = V3(0, RestHeight, 0), bool enableMove = true)
    {
        car = addPart(position, V3(2, 1, 4));
        auto* vehicle = childOf<DrivenVehicle>(car);
        vehicle->setEnableMove(enableMove);
        return vehicle;
    }

    btRigidBody* body() { return bodyOf(car); }

    // The angle in degrees between the body's up axis and the world's.
    float tilt()
    {
        // Column 1 of the basis is the body's y axis in world space. Rounding can push its y
        // slightly above 1, where acos gives NaN, hence the clamp in the next line.
        const btVector3 up = body()->getWorldTransform().getBasis().getColumn(1);
        return std::acos(std::min(1.0f, up.y())) * 57.29578f;
    }

    PartTest::BoxPart* car = nullptr;
};

TEST_F(VehicleControlTest, TheFirstTickStopsTheBodyAndKeepsItAwakeWithoutFriction)
{
    addCar(V3(0, RestHeight, 0), false);
    body()->setLinearVelocity(btVector3(1, 0, 2));
    body()->setAngularVelocity(btVector3(0, 3, 0));
    // No physics step follows, so the stopped body is the vehicle's own doing and not friction or
    // damping.
    scene->tick();
    EXPECT_EQ(car->getFriction(), 0.0f);
    EXPECT_EQ(body()->getFriction(), 0.0f);
    EXPECT_EQ(body()->getActivationState(), DISABLE_DEACTIVATION);
    expectNear(body()->getLinearVelocity(), btVector3(0, 0, 0));
    expectNear(body()->getAngularVelocity(), btVector3(0, 0, 0));
}

TEST_F(VehicleControlTest, WithoutMoveAStandingCarCastsNoCentreRayButItsVelocityIsWrittenEveryTick)
{
    VehicleControl* vehicle = addCar(V3(0, RestHeight, 0), false);
    tick(20);
    // The wheels stand on the floor all along; this flag comes from the centre ray, which is cast
    // only while moving is enabled. Enabling it below turns the flag true within one tick.
    EXPECT_FALSE(vehicle->getOnGround()) << "no centre ray was cast";
    for (int i = 0; i < 3; ++i)
    {
        // Disturbed anew on each pass, to show that the velocity is overwritten on each tick and
        // not just on the first.
        body()->setLinearVelocity(btVector3(2, 0, 0));
        body()->setAngularVelocity(btVector3(1, 0, 1));
        scene->tick();
        // What survives is the body's vertical speed along its barely tilted up axis.
        EXPECT_NEAR(body()->getLinearVelocity().x(), 0.0f, 5e-3f);
        expectNear(body()->getAngularVelocity(), btVector3(0, 0, 0));
        physics().tick();
    }
    vehicle->setEnableMove(true);
    tick();
    EXPECT_TRUE(vehicle->getOnGround());
}

TEST_F(VehicleControlTest, AtRestEachWheelStandsItsGroundDistanceAboveTheFloor)
{
    // Starts 0.05 too high, so the suspension has to settle the car instead of finding it in
    // place.
    VehicleControl* vehicle = addCar(V3(0, RestHeight + 0.05f, 0));
    tick(200);
    EXPECT_NEAR(body()->getWorldTransform().getOrigin().y(), RestHeight, 0.01f);
    ASSERT_EQ(vehicle->getWheels().size(), 4u);
    // The wheel order is +x+z, -x+z, +x-z, -x-z. The offsets are 0.4 of the width 2, giving 0.8,
    // and 0.3 of the length 4, giving 1.2.
    const V3 expected[] = {V3(0.8f, 0, 1.2f), V3(-0.8f, 0, 1.2f), V3(0.8f, 0, -1.2f), V3(-0.8f, 0, -1.2f)};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const VehicleControl::Wheel& wheel = vehicle->getWheels()[i];
        EXPECT_TRUE(wheel.onGround);
        EXPECT_NEAR(wheel.hitDistance, 0.2f, 0.01f);
        // Bullet's ray against a convex shape is exact to a few millimetres.
        EXPECT_NEAR(wheel.hitPoint.x, expected[i].x, 5e-3f);
        EXPECT_NEAR(wheel.hitPoint.y, 0.0f, 5e-3f);
        EXPECT_NEAR(wheel.hitPoint.z, expected[i].z, 5e-3f);
    }
    EXPECT_TRUE(vehicle->getOnGround());
}

TEST_F(VehicleControlTest, ThrottleDrivesTowardsItsTargetAtTheEngineAndBrakeRates)
{
    struct Case
    {
        const char* name;
        float throttle;
        float startSpeed;
        std::vector<std::pair<int, float>> speedAfterTicks;
    };
    // Throttle adds 0.5 per tick at half and at full input alike, so full throttle reaches the
    // limit of 25 at tick 50 and holds it. Against backward motion the brake rate of 1.5 applies
    // first: -3, -1.5, 0, then 0.5 and 1. An input of 0.1 does nothing.
    const Case cases[] = {
        {"inside the dead zone", 0.1f, 0, {{1, 0}, {10, 0}}},
        {"half throttle", 0.5f, 0, {{1, 0.5f}, {10, 5}}},
        {"full throttle from rest", 1, 0, {{1, 0.5f}, {49, 24.5f}, {50, 25}, {60, 25}}},
        {"rolling back", 1, -3, {{1, -1.5f}, {2, 0}, {3, 0.5f}, {4, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrivenVehicle* vehicle = addCar();
        // Lets the car settle and uses up the first tick, which would wipe out the start speed set
        // below.
        tick(20);
        vehicle->input = V3(0, 0, c.throttle);
        car->setLineVelocity(V3(0, 0, c.startSpeed));
        int done = 0;
        for (const auto& [ticks, speed] : c.speedAfterTicks)
        {
            // The table holds total ticks, so only the difference is run: 1, 48, 1 and 10 for the
            // full throttle case.
            tick(ticks - done);
            done = ticks;
            EXPECT_NEAR(vehicle->getCurSpeed(), speed, 2e-3f) << "after " << ticks << " ticks";
        }
        car->destroy();
        sceneManager.processRemoveList();
    }
}

TEST_F(VehicleControlTest, ReverseThrottleInTheAirBrakesToAStopAndNeverReverses)
{
    // Without gravity the car stays in the air and gains no fall speed, so the total velocity can
    // be compared with zero at the end.
    dynamics().setGravity(btVector3(0, 0, 0));
    DrivenVehicle* vehicle = addCar(V3(0, 30, 0));
    // Spends the first tick, which stops the body, before the speed of 3 is set.
    scene->tick();
    car->setLineVelocity(V3(0, 0, 3));
    vehicle->input = V3(0, 0, -1);
    // Braking takes off 1.5 per tick: 3, 1.5, 0. The two further zeros show that continued reverse
    // input does not start the car backwards in the air.
    const float expected[] = {1.5f, 0, 0, 0};
    for (float speed : expected)
    {
        tick();
        EXPECT_NEAR(vehicle->getCurSpeed(), speed, 1e-4f);
    }
    EXPECT_NEAR(body()->getLinearVelocity().length(), 0.0f, 1e-4f);
}

TEST_F(VehicleControlTest, SteeringNeedsThrottleAndStopsAtOnceWithoutIt)
{
    DrivenVehicle* vehicle = addCar();
    tick(20);
    vehicle->input = V3(1, 0, 1);
    tick();
    // A single tick is enough to reach the full 30 degrees per second.
    EXPECT_FLOAT_EQ(vehicle->getCurSteerAngle(), 30.0f);
    scene->tick();
    // The steering rate is in degrees, the body's angular velocity in radians: 30 degrees are
    // about 0.5236.
    EXPECT_NEAR(body()->getAngularVelocity().y(), 30.0f * 0.017453294f, 1e-5f);
    physics().tick();
    vehicle->input = V3(1, 0, 0);
    tick();
    // Without throttle the rate drops to zero within one tick instead of running down, even though
    // the steering input is still held.
    EXPECT_EQ(vehicle->getCurSteerAngle(), 0.0f);
    vehicle->input = V3(1, 0, -1);
    tick();
    EXPECT_FLOAT_EQ(vehicle->getCurSteerAngle(), -30.0f) << "reversing turns the other way";
}

TEST_F(VehicleControlTest, InTheAirTheCarNeverRisesAndTurnsAtLeastHalfWayLevelEachTick)
{
    addCar(V3(0, 20, 0));
    // Rolled: the levelling keeps the forward axis, so a pitch would stay.
    car->setRotation(V3(0, 30, 70));
    car->syncBodyTransform();
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Upward speed is set again on each pass, so each tick has to remove it.
        body()->setLinearVelocity(btVector3(0, 4, 0));
        const float before = tilt();
        scene->tick();
        EXPECT_LE(body()->getLinearVelocity().y(), 0.0f);
        // Each tick must at least halve the tilt. From 70 degrees that allows 35, 17.5, 8.75 and
        // 4.375, so four passes are just enough for the limit of 5 below.
        EXPECT_LE(tilt(), before * 0.5f + 1e-3f);
        physics().tick();
    }
    EXPECT_LT(tilt(), 5.0f);
}

TEST_F(VehicleControlTest, AZeroSuspensionTravelRunsNoSpringAndStaysFinite)
{
    struct Case
    {
        const char* name;
        float travel;
    };
    for (const Case& c : {Case{"zero", 0.0f}, Case{"negative", -1.0f},
                          Case{"not a number", std::numeric_limits<float>::quiet_NaN()}})
    {
        SCOPED_TRACE(c.name);
        // The wheel points start 0.15 above the floor, closer than the ground distance of 0.2, so
        // the wheels have contact from the first tick and an unguarded division by the travel
        // would show.
        DrivenVehicle* vehicle = addCar(V3(0, RestHeight - 0.05f, 0));
        vehicle->setSuspensionTravel(c.travel);
        tick(30);
        EXPECT_TRUE(isFinite(body()->getWorldTransform().getOrigin()));
        EXPECT_TRUE(isFinite(body()->getLinearVelocity()));
        // The sunken wheels still push the body out to the ray's end.
        EXPECT_LT(body()->getWorldTransform().getOrigin().y(), RestHeight + 0.05f);
        car->destroy();
        sceneManager.processRemoveList();
    }
}

TEST_F(VehicleControlTest, SettersKeepTheirOwnRules)
{
    InstanceTest::PropertyChangeScene changes;
    VehicleControl* vehicle = make<VehicleControl>();
    vehicle->setParent(changes.getRoot());
    // Zero and NaN both end up as 0.0001, the smallest start value these setters store.
    vehicle->setSteerVaildStart(0);
    EXPECT_FLOAT_EQ(vehicle->getSteerVaildStart(), 0.0001f);
    vehicle->setEngineVaildStart(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(vehicle->getEngineVaildStart(), 0.0001f);
    vehicle->setSteerVaildEnd(0.9f);
    // The end value comes back 0.0001 higher than it was given.
    EXPECT_FLOAT_EQ(vehicle->getSteerVaildEnd(), 0.9001f);
    vehicle->setEnableMove(true);
    EXPECT_TRUE(vehicle->getEnableMove());
    vehicle->setSpeedMax(25);
    vehicle->setWheelRelPos(V3(0.4f, -0.45f, 0.3f));
    vehicle->setWheelRelPos(V3(0.4f, -0.45f, 0.5f));
    // The values as adjusted still count as changes. setEnableMove(true) and setSpeedMax(25) leave
    // no entry, and the two setWheelRelPos calls leave one.
    EXPECT_EQ(changes.changed, (std::vector<std::string>{"steerVaildStart", "engineVaildStart", "steerVaildEnd",
                                                        "wheelRelPos"}));
}

TEST_F(VehicleControlTest, SetPositionAndRotationActOnlyOnABodySimulatedHere)
{
    VehicleControl* vehicle = addCar(V3(0, 5, 0));
    const float largest = std::numeric_limits<float>::max();
    // Coordinates of this size are finite but refused: the body keeps its place and its exact
    // identity rotation.
    vehicle->setBodyPosition(V3(largest, largest, largest));
    vehicle->setBodyRotation(V3(largest, largest, largest));
    expectNear(body()->getWorldTransform().getOrigin(), btVector3(0, 5, 0));
    EXPECT_EQ(body()->getWorldTransform().getRotation(), btQuaternion::getIdentity());

    vehicle->setBodyPosition(V3(1, 6, 2));
    // Read without a tick in between, so the setter has to write to the body at once.
    expectNear(body()->getWorldTransform().getOrigin(), btVector3(1, 6, 2));
    const V3 degrees(20, 70, -35);
    vehicle->setBodyRotation(degrees);
    btQuaternion expected;
    // Bullet's setEuler takes yaw, pitch, roll, which is y, x, z here, in radians. Another order
    // would give a different rotation for these three angles.
    expected.setEuler(degrees.y * 0.017453292f, degrees.x * 0.017453292f, degrees.z * 0.017453292f);
    const btQuaternion rotation = body()->getWorldTransform().getRotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(rotation.dot(expected)), 1.0f, 1e-6f);
    const btVector3 up = body()->getWorldTransform().getBasis().getColumn(1);
    const V3 reported = vehicle->getBodyUp();
    expectNear(btVector3(reported.x, reported.y, reported.z), up);

    QUADRON::BasePart::setLocalOwnerId(5);
    car->setNetworkOwner(7);
    vehicle->setBodyPosition(V3(9, 9, 9));
    expectNear(body()->getWorldTransform().getOrigin(), btVector3(1, 6, 2));
    // With the part owned by peer 7 the position is left alone, and the up axis reported is the
    // world's, although the body is still tilted.
    EXPECT_EQ(vehicle->getBodyUp(), V3(0, 1, 0));
}

TEST_F(VehicleControlTest, AWheelOverABlockIgnoresTheBlock)
{
    // The fixture's scene was made without blocks. It is released first, then blocks are switched
    // on and a new scene is obtained, which needs a floor of its own.
    sceneManager.releaseScene(scene);
    useBlocks();
    scene = map->obtainScene();
    addFloor();
    // A block filling 0..1 in every axis under wheel 0, which the car's position puts at (0.5, 1.5, 0.5).
    setBlock({0, 0, 0}, 1);
    // Wheel 0 lies at (0.8, -0.45, 1.2) from the centre: -0.3 + 0.8 = 0.5, 1.95 - 0.45 = 1.5 and
    // -0.7 + 1.2 = 0.5.
    DrivenVehicle* vehicle = addCar(V3(-0.3f, 1.95f, -0.7f));
    // With the distance and travel raised to 1 each, the ray reaches the floor 1.5 below the wheel
    // point. Stopping at the block's top would give 0.5 instead.
    vehicle->setGroundDis(1.0f);
    vehicle->setSuspensionTravel(1.0f);
    scene->tick();
    ASSERT_EQ(vehicle->getWheels().size(), 4u);
    const VehicleControl::Wheel& wheel = vehicle->getWheels()[0];
    EXPECT_NEAR(wheel.hitPoint.x, 0.5f, 1e-3f);
    EXPECT_NEAR(wheel.hitPoint.z, 0.5f, 1e-3f);
    EXPECT_TRUE(wheel.onGround);
    EXPECT_NEAR(wheel.hitDistance, 1.5f, 1e-3f) << "the part floor, not the block's top";
}

TEST_F(VehicleControlTest, OnAnAnchoredPartTheSharedStaticBodyIsLeftAlone)
{
    PartTest::BoxPart* anchored =
        addPart(V3(0, 3, 0), V3(2, 1, 4), [](PartTest::BoxPart& p) { p.setUseAnchor(true); });
    auto* vehicle = childOf<DrivenVehicle>(anchored);
    vehicle->setEnableMove(true);
    // Throttle and steering are both held, so a vehicle that did act would move or turn the body.
    vehicle->input = V3(1, 0, 1);
    btRigidBody* shared = bodyOf(anchored);
    ASSERT_NE(shared, nullptr);
    // A copy, not a reference, so that it still holds the old place after the ticks.
    const btTransform before = shared->getWorldTransform();
    tick(3);
    vehicle->setBodyPosition(V3(5, 5, 5));
    expectNear(shared->getLinearVelocity(), btVector3(0, 0, 0));
    expectNear(shared->getAngularVelocity(), btVector3(0, 0, 0));
    expectNear(shared->getWorldTransform().getOrigin(), before.getOrigin());
    EXPECT_NE(shared->getActivationState(), DISABLE_DEACTIVATION);
    // A car that is driven loses its friction on the first tick; here the part keeps 0.5.
    EXPECT_EQ(anchored->getFriction(), 0.5f) << "no wheels were set up";
}

// The suspension turns the damping ratio into a force on the body: an infinite or huge one made
// the car NaN at the next tick with its wheels on the ground.
TEST_F(VehicleControlTest, ADampingRatioTheSolverCannotTakeIsRefused)
{
    // One value is infinite, the other finite but far out of range and negative, so a check for
    // finiteness alone would let the second through.
    for (const float ratio : {std::numeric_limits<float>::infinity(), -1e30f})
    {
        SCOPED_TRACE(ratio);
        DrivenVehicle* vehicle = addCar();
        tick(5);
        vehicle->setDampingRatio(ratio);
        // A refused value is not clamped: the ratio the new vehicle started with stays.
        EXPECT_EQ(vehicle->getDampingRatio(), 1.2f);
        // Runs the car on the ground with input, since the damping only matters while the wheels
        // touch the floor.
        vehicle->input = V3(1, 0, 1);
        tick(10);
        const btVector3& placed = body()->getWorldTransform().getOrigin();
        EXPECT_TRUE(std::isfinite(placed.x()) && std::isfinite(placed.y()) && std::isfinite(placed.z()));
        car->destroy();
        sceneManager.processRemoveList();
    }
}
}
}
