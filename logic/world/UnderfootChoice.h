#pragma once

#include "logic/physics/CollisionTestResults.h"

#include <span>

namespace QUADRON
{
// What the feet stand on among the contacts under them (in the physics world's order), sorted
// in place by distance, stably: the deepest contacts within 1e-4 of the first are examined in
// their order. A block beats an instance, which beats any other object. Among blocks a contact
// replaces the chosen block when any one of its coordinates x, z or y is smaller, so the result
// depends on the order of contacts of equal depth. Among instances the smallest id that names a
// live instance is taken. The answer's other fields are those of the deepest contact; none for
// no contacts.
ContactTestResult chooseUnderfoot(std::span<ContactTestResult> contacts);
}
