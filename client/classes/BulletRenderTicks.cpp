/*
 * Fills two frame slots with the bullets' static functions; a lambda drops the float that
 * RayCastNotify does not take.
 */
#include "client/classes/BulletRenderTicks.h"

#include "client/scene/NodeRenderTicks.h"
#include "logic/nodes/Bullet.h"

namespace QUADRON
{
void installBulletRenderTicks()
{
    NodeRenderTicks::install(NodeRenderTicks::BulletRender, &Bullet::RenderTick);
    NodeRenderTicks::install(NodeRenderTicks::BulletRayCastNotify, [](float) { Bullet::RayCastNotify(); });
}
}
