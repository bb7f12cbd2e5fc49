/*
 * Fills two frame slots, one with a static function directly, one through a lambda because
 * ActorNode::RenderTick takes no argument.
 */
#include "client/classes/EffectActorRenderTicks.h"

#include "client/scene/NodeRenderTicks.h"
#include "logic/nodes/ActorNode.h"
#include "logic/nodes/EffectNode.h"

namespace QUADRON
{
void installEffectActorRenderTicks()
{
    NodeRenderTicks::install(NodeRenderTicks::EffectNodes, &EffectNode::RenderTick);
    NodeRenderTicks::install(NodeRenderTicks::ActorNodes, [](float) { ActorNode::RenderTick(); });
}
}
