#include "client/classes/InstanceClasses.h"

#include "client/classes/BulletRenderTicks.h"
#include "client/classes/EffectActorRenderTicks.h"
#include "client/entity/EntityClient.h"
#include "client/linerender/LineRenderer.h"
#include "client/part/MountPointClient.h"
#include "client/part/physical/BodyPushClient.h"
#include "client/part/physical/ConstraintClient.h"
#include "client/part/physical/ConstraintPivotClient.h"
#include "client/scene/NodeRenderTicks.h"
#include "client/worldui/WorldUINode.h"
#include "logic/nodes/LogicInstanceClasses.h"

namespace QUADRON
{
void registerInstanceClasses()
{
    // The fixed order of the client twins; a twin not built yet joins in its place when it is.
    registerLogicInstanceClasses();
    EntityClient::registerClass();
    EntityClientMainPlayer::registerClass();
    installEffectActorRenderTicks();
    LineRenderer::registerClass();
    NodeRenderTicks::install(NodeRenderTicks::LineRenderers, &LineRenderer::RenderTick);
    WorldUINode::registerClass();
    NodeRenderTicks::install(NodeRenderTicks::WorldUINodes, &WorldUINode::RenderTick);
    installBulletRenderTicks();
    ConstraintPivotClient::registerClass();
    FixedConstraintClient::registerClass();
    HingeConstraintClient::registerClass();
    RodConstraintClient::registerClass();
    RopeConstraintClient::registerClass();
    SliderConstraintClient::registerClass();
    SpringConstraintClient::registerClass();
    ForceClient::registerClass();
    TorqueClient::registerClass();
    MountPointClient::registerClass();
    VehicleControlClient::registerClass();
}
}
