/*
 * Runs one unconditional list of registrations: the logic classes first, then the client classes,
 * with the frame ticks of some node kinds installed in between. Four kinds hand over their
 * RenderTick directly, while bullets, effects and actors go through helpers. No step reports a
 * result and no guard against a second run stands here, so repeated calls rely on the called
 * functions to cope.
 */
#include "client/classes/InstanceClasses.h"

#include "client/classes/BulletRenderTicks.h"
#include "client/classes/EffectActorRenderTicks.h"
#include "client/entity/EntityClient.h"
#include "client/item/DropItemClient.h"
#include "client/item/MissileClient.h"
#include "client/light/LightClient.h"
#include "client/linerender/LineRenderer.h"
#include "client/nodes/AudioNodeClient.h"
#include "client/nodes/CameraNode.h"
#include "client/nodes/EntitySocketNode.h"
#include "client/nodes/PlaneNode.h"
#include "client/part/EffectPartClient.h"
#include "client/part/MeshPartClient.h"
#include "client/part/ModelClient.h"
#include "client/part/MountPointClient.h"
#include "client/part/PartClient.h"
#include "client/part/PartOperationClient.h"
#include "client/part/RegionPartClient.h"
#include "client/part/physical/BodyPushClient.h"
#include "client/part/physical/ConstraintClient.h"
#include "client/part/physical/ConstraintPivotClient.h"
#include "client/scene/NodeRenderTicks.h"
#include "client/sceneui/SceneUIClient.h"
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
    EffectPartClient::registerClass();
    // Only installs ticks; unlike its neighbours it registers no class.
    installEffectActorRenderTicks();
    PartClient::registerClass();
    PartOperationClient::registerClass();
    MeshPartClient::registerClass();
    DropItemClient::registerClass();
    MissileClient::registerClass();
    ModelClient::registerClass();
    RegionPartClient::registerClass();
    ConstraintPivotClient::registerClass();
    FixedConstraintClient::registerClass();
    ForceClient::registerClass();
    HingeConstraintClient::registerClass();
    RodConstraintClient::registerClass();
    RopeConstraintClient::registerClass();
    SliderConstraintClient::registerClass();
    SpringConstraintClient::registerClass();
    TorqueClient::registerClass();
    LineRenderer::registerClass();
    // Installed right after the class it belongs to, as with the other three direct installs, so
    // class and tick stay together when the list is edited. A class without such a line gets no
    // frame slot from this list.
    NodeRenderTicks::install(NodeRenderTicks::LineRenderers, &LineRenderer::RenderTick);
    WorldUINode::registerClass();
    NodeRenderTicks::install(NodeRenderTicks::WorldUINodes, &WorldUINode::RenderTick);
    // Another step that fills slots only; no client class for bullets is registered in this list.
    installBulletRenderTicks();
    MountPointClient::registerClass();
    SceneUIClient::registerClass();
    VehicleControlClient::registerClass();
    AudioNodeClient::registerClass();
    LightClient::registerClass();
    PlaneNode::registerClass();
    NodeRenderTicks::install(NodeRenderTicks::PlaneNodes, &PlaneNode::RenderTick);
    EntitySocketNode::registerClass();
    NodeRenderTicks::install(NodeRenderTicks::EntitySocketNodes, &EntitySocketNode::RenderTick);
    // Last in the order, and without a tick installed here.
    CameraNode::registerClass();
}
}
