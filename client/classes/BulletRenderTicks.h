#pragma once

namespace QUADRON
{
// Puts the bullets' move and ray-cast notification in their frame slots.
void installBulletRenderTicks();
}
