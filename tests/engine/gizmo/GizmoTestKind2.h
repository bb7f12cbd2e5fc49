#pragma once

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gizmo/GizmoTransformBase2.h"

#include <memory>
#include <string>

namespace TestSupport
{
// An actor-editor gizmo kind with one handle: a sphere of 20 pixels around the gizmo's centre
// picks axis 1; a drag reports "position" where the ray meets the plane z = 0. It counts what
// the protocol asks of it, and holds a member whose release the tests can watch.
class GizmoTestKind2 : public ZEPH::GizmoTransformBase2
{
public:
    explicit GizmoTestKind2(std::size_t partCount = 6) : GizmoTransformBase2(partCount) { setKind(KindMove); }

    void buildRenderable(float /*deltaSeconds*/, ZEPH::GizmoTransformRenderable2* /*renderable*/) override {}
    void render(float /*deltaSeconds*/) override {}
    bool updateAttachments() override { return true; }

    // The kinds own their renderables the same way.
    void adopt(ZEPH::GizmoTransformRenderable2* renderable) { addRenderable(renderable); }

    int picks = 0;
    int starts = 0;
    int forgets = 0;
    std::shared_ptr<int> member = std::make_shared<int>(7);

protected:
    std::int32_t pickAxis(const ZEPH::Ray& ray) override
    {
        ++picks;
        const float radius = pixelsToWorld(m_position, 20.0f);
        return ZEPH::GizmoTransformBase::rayHitsSphere(ray, ZEPH::Sphere(m_position, radius)) ? 1 : AxisNone;
    }
    bool startDrag(const ZEPH::Ray& /*ray*/) override
    {
        ++starts;
        return true;
    }
    bool dragStep(const ZEPH::Ray& ray, std::string& property, ZEPH::Vector3& value) override
    {
        float t = 0.0f;
        if (!ZEPH::GizmoTransformBase::rayPlaneDistance(ray, {{0.0f, 0.0f, 1.0f}, 0.0f}, t))
            return false;
        property = "position";
        value = ray.getPoint(t);
        m_position = value;
        return true;
    }
    void forgetDragStart() override
    {
        ++forgets;
        GizmoTransformBase2::forgetDragStart();
    }
};
}
