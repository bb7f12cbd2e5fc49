/*
 * Screens floats and vectors before they reach a body, with sign checks built on top of the range
 * checks; a refusal is logged once and answered with false.
 */
#include "logic/physics/PhysicsNumbers.h"

#include "engine/log/Log.h"

#include <cmath>

namespace QUADRON
{
// The limit itself passes; NaN and both infinities do not.
bool isPhysicsNumber(float value) { return std::isfinite(value) && std::fabs(value) <= MaxPhysicsMagnitude; }

bool acceptsPhysicsNumber(float value, const char* what)
{
    if (isPhysicsNumber(value))
        return true;
    ZEPH_LOG_ERROR("%s refuses %g: a body takes only finite numbers up to %g", what, static_cast<double>(value),
                   static_cast<double>(MaxPhysicsMagnitude));
    return false;
}

bool acceptsPhysicsVector(const ZEPH::Vector3& value, const char* what)
{
    // One bad component refuses the whole vector, and the log shows all three.
    if (isPhysicsNumber(value.x) && isPhysicsNumber(value.y) && isPhysicsNumber(value.z))
        return true;
    ZEPH_LOG_ERROR("%s refuses (%g, %g, %g): a body takes only finite components up to %g", what,
                   static_cast<double>(value.x), static_cast<double>(value.y), static_cast<double>(value.z),
                   static_cast<double>(MaxPhysicsMagnitude));
    return false;
}

bool acceptsPhysicsAmount(float value, const char* what)
{
    // The range check goes first and logs its own refusal, so a value is not reported twice and
    // NaN does not reach the comparison below.
    if (!acceptsPhysicsNumber(value, what))
        return false;
    if (value >= 0.0f)
        return true;
    ZEPH_LOG_ERROR("%s refuses %g: it is never below zero", what, static_cast<double>(value));
    return false;
}

bool acceptsPhysicsAmounts(const ZEPH::Vector3& value, const char* what)
{
    if (!acceptsPhysicsVector(value, what))
        return false;
    // Zero passes, and so does negative zero, which compares equal to it.
    if (value.x >= 0.0f && value.y >= 0.0f && value.z >= 0.0f)
        return true;
    ZEPH_LOG_ERROR("%s refuses (%g, %g, %g): none is ever below zero", what, static_cast<double>(value.x),
                   static_cast<double>(value.y), static_cast<double>(value.z));
    return false;
}
}
