#include "client/gizmo/GizmoLightWorld.h"

#include "client/scene/SceneManagerClient.h"
#include "logic/instance/Instance.h"
#include "logic/nodes/Light.h"
#include "logic/world/World.h"

namespace QUADRON
{
GizmoLightWorld& GizmoLightWorld::instance()
{
    static GizmoLightWorld s_world;
    return s_world;
}

bool GizmoLightWorld::readLight(std::int64_t instanceId, ZEPH::GizmoLightState& out) const
{
    // Looked up at every use: a light removed since the last frame is simply not found.
    auto* light = dynamic_cast<Light*>(Instance::getByInstanceId(instanceId));
    if (light == nullptr)
        return false;
    out.position = light->getPosition();
    out.rotation = light->getWorldQuaternion();
    out.type = light->getLightType();
    out.range = light->getLightRange();
    out.angle = light->getLightAngle();
    out.width = light->getLightWidth();
    out.length = light->getLightLength();
    return true;
}

bool GizmoLightWorld::releaseLightGizmo(ZEPH::GizmoLight& gizmo)
{
    World* world = World::get();
    auto* scenes = world != nullptr ? dynamic_cast<SceneManagerClient*>(world->getSceneManager()) : nullptr;
    if (scenes == nullptr)
        return false;
    scenes->removeLightGizmo(&gizmo);
    return true;
}

ZEPH::GizmoLight* GizmoLightWorld::createGizmo() { return ZEPH::GizmoLight::create(&instance()); }

void GizmoLightWorld::select(ZEPH::GizmoLight& gizmo, Light* light)
{
    gizmo.setLightInstanceId(light != nullptr ? light->getInstanceID() : ZEPH::GizmoLight::NoLight);
}
}
