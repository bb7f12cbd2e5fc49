#pragma once

#include "engine/gizmo/GizmoLight.h"

namespace QUADRON
{
class Light;

// The light gizmo's view of the live world: the lights found by instance id while they live,
// and the client scene manager's list of light gizmos.
class GizmoLightWorld : public ZEPH::GizmoLightLink
{
public:
    static GizmoLightWorld& instance();

    bool readLight(std::int64_t instanceId, ZEPH::GizmoLightState& out) const override;
    bool releaseLightGizmo(ZEPH::GizmoLight& gizmo) override;

    // The scripts' "create": a light gizmo reading the world's lights; null when it cannot be made.
    static ZEPH::GizmoLight* createGizmo();
    // "setSelect": the gizmo follows the light (null: none).
    static void select(ZEPH::GizmoLight& gizmo, Light* light);
};
}
