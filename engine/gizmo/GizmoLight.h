#pragma once

#include "engine/gizmo/GizmoTransformBase.h"

#include <cstdint>

namespace ZEPH
{
// The gizmo that shows the extent of one light and lets the user drag its handles. The engine
// knows the light it follows by the light's instance id. Until the handle meshes exist it draws
// nothing and no touch picks a handle.
class GizmoLight : public GizmoTransformBase
{
public:
    static constexpr std::int64_t NoLight = -1;

    bool touchBegin(const Vector2&) override { return false; }
    void render(float) override {}

    void setLightInstanceId(std::int64_t id) { m_nLightInstanceId = id; }
    std::int64_t getLightInstanceId() const { return m_nLightInstanceId; }

private:
    std::int64_t m_nLightInstanceId = NoLight;
};
}
