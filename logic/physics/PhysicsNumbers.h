#pragma once

#include "engine/math/Vector3.h"

namespace QUADRON
{
// Numbers that scripts, files and peers hand a body. Bullet takes no NaN or infinity: one that
// reaches a body goes through the solver into every body it touches, and on through the stack.
// A finite magnitude far beyond the world does the same once the solver multiplies it by a mass,
// a speed and a lever arm; below MaxPhysicsMagnitude any product of four such numbers is a float.
inline constexpr float MaxPhysicsMagnitude = 1e9f;

bool isPhysicsNumber(float value);
// Each answers whether the value may reach a body, logging a refusal under what it was given to
// ("BasePart:setMass").
bool acceptsPhysicsNumber(float value, const char* what);
bool acceptsPhysicsVector(const ZEPH::Vector3& value, const char* what);
// A mass or density, or a local inertia of three: not below zero either.
bool acceptsPhysicsAmount(float value, const char* what);
bool acceptsPhysicsAmounts(const ZEPH::Vector3& value, const char* what);
}
