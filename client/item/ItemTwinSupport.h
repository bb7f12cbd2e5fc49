#pragma once

#include "engine/math/Box.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace QUADRON::ItemTwinSupport
{
// The rotation by degrees about a unit axis.
ZEPH::Quaternion turnAbout(const ZEPH::Vector3& axis, float degrees);
// The same about Y by radians, as the renderers turn a node.
ZEPH::Quaternion spinAboutY(float radians);
// Whether the engine's active camera sees the box; true without a camera, so that an item is
// not lost before the first view.
bool inActiveCameraView(const ZEPH::Box& box);
}
