#pragma once

namespace QUADRON
{
// Installs what the physics world asks of the parts, objects and world that own its bodies.
void installPhysicsOwnerLink();
}
