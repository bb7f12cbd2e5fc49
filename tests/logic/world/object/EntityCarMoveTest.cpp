/*
 * Drives a car entity with carMove, which takes throttle, steering and brake, and checks the
 * motion it leaves and the figures it reports through onCarMove. Two units run side by side:
 * motion is per tick, while the reported speed is per second, twenty times as much. RecordingCar
 * keeps the latest report, so a test can read it next to the car's own state after the call.
 */
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <cmath>
#include <string>

namespace EntityMovementTest
{
namespace
{
using ZEPH::Vector3;

// A car that keeps what the model reports after each move.
class RecordingCar : public ObjectTestKinds::TestEntity
{
public:
    using TestEntity::TestEntity;

    void onCarMove(float newSpeed, float change, float turnRate, float centripetal) override
    {
        speed = newSpeed;
        speedChange = change;
        rate = turnRate;
        acceleration = centripetal;
        // Counted so that a test can tell one report per move from none or several.
        ++calls;
    }

    float speed = -1.0f;
    float speedChange = 0.0f;
    float rate = 0.0f;
    float acceleration = 0.0f;
    int calls = 0;
};

class EntityCarMove : public MovementWorld
{
protected:
    RecordingCar* carAt(const std::string& carConfig, const Vector3& position = Vector3(2.5f, 1.02f, 7.5f))
    {
        // Each car gets a config id of its own, so it does not share the settings spliced in for
        // an earlier car.
        auto config = loadConfig(nextConfigId++, "return {collision = true, carMove = true, carConfig = {" + carConfig + "}}");
        return place<RecordingCar>(config, position);
    }
};

bool isFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(EntityCarMove, ThrottleFromRestPushesAlongTheHeading)
{
    RecordingCar* car = carAt("");
    car->carMove(1.0f, 0.0f, false);
    // 5000 traction over 1500 mass for 0.05 s: 1/6 units per second, one twentieth of it per tick.
    EXPECT_NEAR(car->motion.z, 0.0083333f, 1e-6f);
    EXPECT_NEAR(car->motion.x, 0.0f, 1e-7f);
    EXPECT_NEAR(car->getPosition().z, 7.5f + 0.0083333f, 1e-5f);
    EXPECT_EQ(car->calls, 1);
    EXPECT_NEAR(car->speed, 1.0f / 6.0f, 1e-5f);
    // The change equals the speed because the car started from rest.
    EXPECT_NEAR(car->speedChange, 1.0f / 6.0f, 1e-5f);
    EXPECT_EQ(car->rate, 0.0f);
}

TEST_F(EntityCarMove, SlowCarsStopAndBrakesNeverReverse)
{
    struct Case
    {
        const char* name;
        const char* carConfig;
        Vector3 motion;
        float throttle;
        bool brake;
        // Zero means the car must stop exactly; another value is a lower bound that the motion has
        // to exceed.
        float expectedZ;
    };
    // A motion of 0.02 is 0.4 units per second. In the brake case 1000000 / 1500 * 0.05 is about
    // 33 units per second against a speed of 4, so the braking has to be cut off at zero.
    const Case cases[] = {
        {"coasting below forceStopMinSpeed stops dead", "", Vector3(0, 0, 0.02f), 0.0f, false, 0.0f},
        {"a throttle keeps it going", "", Vector3(0, 0, 0.02f), 1.0f, false, 0.02f},
        {"a brake stronger than the speed stops, never reverses", "brakingForce = 1000000", Vector3(0, 0, 0.2f), 1.0f,
         true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingCar* car = carAt(c.carConfig);
        car->motion = c.motion;
        car->carMove(c.throttle, 0.0f, c.brake);
        if (c.expectedZ == 0.0f)
        {
            EXPECT_EQ(car->motion.z, 0.0f);
        }
        else
        {
            EXPECT_GT(car->motion.z, c.expectedZ);
        }
        EXPECT_GE(car->motion.z, 0.0f);
        retire(car);
    }
}

TEST_F(EntityCarMove, SteeringTurnsTheCar)
{
    RecordingCar* car = carAt("");
    car->motion = Vector3(0, 0, 0.25f); // 5 units per second ahead
    car->carMove(0.0f, 1.0f, false);
    // A right turn at radius 7: the centripetal push goes to +x, the yaw turns negative.
    EXPECT_LT(car->getRotationYaw(), 0.0f);
    EXPECT_NE(car->acceleration, 0.0f);
    EXPECT_LT(car->rate, 0.0f);
    EXPECT_GT(car->motion.x, 0.0f);
}

TEST_F(EntityCarMove, MasslessOrRadiuslessCarsStayFinite)
{
    for (const char* carConfig : {"mass = 0", "mass = -5", "minTurningRadius = 0"})
    {
        SCOPED_TRACE(carConfig);
        RecordingCar* car = carAt(carConfig);
        car->motion = Vector3(0.05f, 0, 0.05f);
        // Three ticks let a bad value from one move feed the next, and the last one also brakes.
        for (int tick = 0; tick < 3; ++tick)
            car->carMove(1.0f, 1.0f, tick == 2);
        EXPECT_TRUE(isFinite(car->motion));
        EXPECT_TRUE(isFinite(car->getPosition()));
        EXPECT_TRUE(std::isfinite(car->getRotationYaw()));
        // Despite the steering none of these cars turns: the yaw stays exactly zero.
        EXPECT_EQ(car->getRotationYaw(), 0.0f);
        EXPECT_TRUE(std::isfinite(car->speed));
        EXPECT_TRUE(std::isfinite(car->speedChange));
        retire(car);
    }
}
}
}
