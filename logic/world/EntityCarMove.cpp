#include "engine/log/Log.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectConfigs.h"

#include <algorithm>
#include <cmath>
#include <set>

// The car model works in units per second over fixed steps of one logic tick, on the (x, z)
// plane; motion stays a displacement per tick.
namespace QUADRON
{
namespace
{
constexpr float CarStepSeconds = 0.05f;
constexpr float CarTicksPerSecond = 20.0f;
constexpr float CarGravity = 9.8f;
// The car's own fixed fall per tick.
constexpr float CarFallPerTick = 0.08f;
constexpr float CarDegreesPerRadian = 57.29577f;
constexpr float Pi = 3.14159265f;

struct Planar
{
    float x = 0.0f;
    float z = 0.0f;

    Planar operator+(const Planar& o) const { return {x + o.x, z + o.z}; }
    Planar operator-(const Planar& o) const { return {x - o.x, z - o.z}; }
    Planar operator*(float s) const { return {x * s, z * s}; }
    float dot(const Planar& o) const { return x * o.x + z * o.z; }
    float length() const { return std::sqrt(x * x + z * z); }
    bool isZero() const { return x == 0.0f && z == 0.0f; }
};

// The drift of the velocity from the heading, folded into [-pi/2, pi/2].
float driftAngle(float heading, const Planar& v)
{
    float drift = std::fmod(heading - std::atan2(-v.x, v.z), 2.0f * Pi);
    if (drift > Pi)
        drift -= 2.0f * Pi;
    else if (drift < -Pi)
        drift += 2.0f * Pi;
    if (drift > Pi / 2.0f)
        drift = Pi - drift;
    else if (drift < -Pi / 2.0f)
        drift = -Pi - drift;
    return drift;
}

// A configuration whose values the model cannot divide by is reported once.
void reportUnusableCarValue(const EntityConfig* config, const char* what)
{
    static std::set<std::pair<const EntityConfig*, const char*>> s_reported;
    if (s_reported.insert({config, what}).second)
        ZEPH_LOG_ERROR("car of entity config %d: %s", config->id, what);
}
}

void Entity::carMove(float throttle, float steer, bool brake)
{
    const CarConfig& car = config->carConfig;
    isFalling = false;
    if (motion.y > 0.0f)
        onGround = false;

    const float heading = getRotationYaw() / CarDegreesPerRadian;
    const Planar forward{-std::sin(heading), std::cos(heading)};
    const Planar side{-std::cos(heading), -std::sin(heading)};
    Planar v = Planar{motion.x, motion.z} * CarTicksPerSecond;
    const float speedBefore = std::sqrt((motion.x * motion.x + motion.z * motion.z) * CarTicksPerSecond * CarTicksPerSecond);
    float turnRate = 0.0f;
    float centripetal = 0.0f;

    // Without a mass the forces mean nothing: the car keeps its velocity and only falls.
    const bool massive = car.mass > 0.0f;
    if (!massive)
        reportUnusableCarValue(config.get(), "a mass not above 0 moves by gravity only");
    if (massive)
    {
        const float along = v.dot(forward);
        Planar lateral;
        if (!v.isZero())
        {
            const float coefficient = std::clamp(driftAngle(heading, v) * car.corneringStiffness * CarDegreesPerRadian,
                                                 -car.maxCoefLateralFriction, car.maxCoefLateralFriction);
            lateral = side * (coefficient * car.mass * CarGravity);
        }
        Planar drag;
        if (speedBefore != 0.0f)
            drag = v * (-(car.coefRollingFriction * car.mass * CarGravity + speedBefore * speedBefore * car.coefAirDrag) /
                        speedBefore);
        const Planar traction = forward * (throttle * car.traction);
        Planar braking;
        if (brake && along > 0.0f)
            braking = forward * -car.brakingForce;
        else if (brake && along < 0.0f)
            braking = forward * car.brakingForce;
        const Planar acceleration = (lateral + drag + traction + braking) * (CarStepSeconds / car.mass);
        // Forces that would reverse the car stop it instead.
        v = (v + acceleration).dot(v) >= 0.0f ? v + acceleration : Planar{};

        float speedAfter = v.length();
        if (speedAfter < car.forceStopMinSpeed && throttle == 0.0f)
        {
            v = Planar{};
            speedAfter = 0.0f;
        }
        if (steer != 0.0f && speedAfter != 0.0f)
        {
            if (car.minTurningRadius == 0.0f)
                reportUnusableCarValue(config.get(), "a minTurningRadius of 0 does not turn");
            else
            {
                const float radius = -car.minTurningRadius / steer;
                const float limit = car.maxCentripetalForce / car.mass;
                centripetal = std::clamp(speedAfter * speedAfter / radius, -limit, limit);
                turnRate = std::sqrt(centripetal / radius);
                // A negative force limit in the configuration gives no real rate.
                if (!std::isfinite(turnRate))
                    turnRate = centripetal = 0.0f;
                v = v + side * (centripetal * CarStepSeconds);
                if ((v.dot(forward) < 0.0f) != (radius < 0.0f))
                    turnRate = -turnRate;
                setRotationYaw(getRotationYaw() + turnRate * CarStepSeconds * CarDegreesPerRadian);
            }
        }
    }

    motion.y -= CarFallPerTick;
    motion.x = v.x * CarStepSeconds;
    motion.z = v.z * CarStepSeconds;
    if (onGround)
        moveOnGround(false);
    else
    {
        isFalling = true;
        moveFalling();
    }

    // The collision response on (x, z): a hard knock rebounds, a soft one nudges back.
    const Planar intended = v * CarStepSeconds;
    const Planar lost = intended - Planar{motion.x, motion.z};
    Planar response;
    if (lost.length() * CarTicksPerSecond > car.minBounceSpeed)
        response = Planar{motion.x, motion.z} - lost * car.coefRestitution;
    else if (lost.length() * CarTicksPerSecond > 1.0f)
        response = Planar{motion.x, motion.z} + lost * (CarStepSeconds / lost.length());
    else
        response = intended;
    motion.x = response.x;
    motion.z = response.z;

    const float speed = Planar{motion.x, motion.z}.length() * CarTicksPerSecond;
    onCarMove(speed, speed - speedBefore, turnRate, centripetal);
}
}
