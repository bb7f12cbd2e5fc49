#pragma once

#include "engine/gizmo/GizmoTransformBase2.h"
#include "engine/math/Matrix4.h"

namespace ZEPH
{
// The actor editor's rotate gizmo: three rings of 64 screen pixels, one about each axis of the
// gizmo's orientation. A drag along a ring turns about its axis by the angle from the picked
// point, at most half a turn either way, and reports the rotation as Euler angles in degrees
// ("rotation"); with the node's orientation it also turns the node while someone listens. A
// needle shows the angle and twelve ticks the dragged ring.
class GizmoTransformRotate2 : public GizmoTransformBase2
{
public:
    // Renderable kinds, in their order.
    static constexpr std::int32_t RingKind = 1;
    static constexpr std::int32_t NeedleKind = 3;
    static constexpr std::int32_t TickKind = 4;
    // Below this |ring axis . view direction| a ring is seen edge-on.
    static constexpr float EdgeOn = 0.05f;

    // Null when a renderable cannot be had.
    static GizmoTransformRotate2* create();

    void touchEnded(const Vector2& point) override;
    void buildRenderable(float deltaSeconds, GizmoTransformRenderable2* renderable) override;
    // Builds and queues the three renderables, then empties the scratch point lists.
    void render(float deltaSeconds) override;
    // The position into each attachment.
    bool updateAttachments() override;

    // The number of ring points for a ring of world radius at the distance from the camera:
    // 32 to 128, more as the ring fills more of the view.
    static std::int32_t ringPointCountFor(float radius, float distance);

    std::int32_t getRingPointCount() const { return m_nRingPointCount; }
    float getStartAngle() const { return m_fStartAngle; }
    float getDragAngle() const { return m_fDragAngle; }
    const Vector3& getStartDirection() const { return m_startDirection; }
    std::vector<Attachment*>& attachments() { return m_attachments; }

protected:
    std::int32_t pickAxis(const Ray& ray) override;
    bool startDrag(const Ray& ray) override;
    bool dragStep(const Ray& ray, std::string& property, Vector3& value) override;

private:
    GizmoTransformRotate2();
    bool setUp();
    void buildRing(GizmoTransformRenderable2& renderable);
    void buildNeedle(GizmoTransformRenderable2& renderable) const;
    void buildTicks(GizmoTransformRenderable2& renderable);
    void setRenderablesAxis(std::int32_t axis);
    Vector3 turnedAxis(std::size_t axis) const { return m_orientation.rotate(m_axes[axis].direction); }

    std::array<Matrix4, 3> m_ringFrames{};
    Vector3 m_startDirection = Vector3::INVALID;
    std::int32_t m_nRingPointCount = 0;
    float m_fStartAngle = 0.0f;
    float m_fDragAngle = 0.0f;
    std::vector<Vector3> m_ringPoints;
    std::vector<Vector3> m_ringVectors;
    std::vector<Vector3> m_tickPoints;
    std::vector<Attachment*> m_attachments;
};
}
