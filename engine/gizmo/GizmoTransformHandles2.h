#pragma once

#include "engine/gizmo/GizmoMeshParts.h"
#include "engine/gizmo/GizmoTransformBase2.h"

namespace ZEPH
{
// What the actor editor's move and scale gizmos share: six handles along the three axes, each a
// shaft and a kind's own tip, one renderable of kind 0 drawn as 108 vertices a frame, the pick of
// a handle within reach, and the drag start. The two differ in their tip, their reach and the
// rotation their axes take from the bound node (axisRotation).
class GizmoTransformHandles2 : public GizmoTransformBase2
{
public:
    // Six triangle vertices per shaft quad, then 36 for the tip.
    static constexpr std::uint32_t HandleVertexCount = GizmoMeshParts::ShaftVertexCount + 36;

    void buildRenderable(float deltaSeconds, GizmoTransformRenderable2* renderable) override;
    // The base's per-frame drawing.
    void render(float deltaSeconds) override;
    // The screen scale and the position into each attachment.
    bool updateAttachments() override;
    // The world length of sizePixels at the gizmo: the handles keep their size on screen.
    void setRenderScale(GizmoTransformRenderable2* renderable) override;

    const Vector3& getGrabOffset() const { return m_grabOffset; }
    const Vector3& getStartPosition() const { return m_startPosition; }
    std::vector<Attachment*>& attachments() { return m_attachments; }

protected:
    GizmoTransformHandles2(std::int32_t kind, float reach);
    // Builds the shaft and the renderable; false when the renderable could not be had.
    bool setUpHandles();
    // The rotation that turns the gizmo's axes, or none (the identity) when has is false.
    virtual bool axisRotation(Quaternion& rotation) const = 0;
    // The tip's 36 vertices after the shaft's.
    virtual void writeTip(float* out) const = 0;

    Vector3 axisDirection(std::int32_t axis) const;
    // The hit test: the first axis in the order X, Y, Z whose handles the ray passes within the
    // pick width of; the picked point's offset along it from the gizmo goes to m_pickedOffset.
    std::int32_t pickAxis(const Ray& ray) override;
    // The parameter along the line through origin in direction d of its point nearest the ray.
    static float lineParameter(const Ray& ray, const Vector3& origin, const Vector3& d);
    void forgetDragStart() override;

    GizmoMeshParts::ShaftPoints m_shaftPositions{};
    GizmoMeshParts::ShaftPoints m_shaftNormals{};
    GizmoMeshParts::ShaftQuads m_shaftQuads{};
    std::vector<Attachment*> m_attachments;
    Vector3 m_grabOffset = Vector3::INVALID;
    Vector3 m_startPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_pickedOffset{0.0f, 0.0f, 0.0f};

private:
    float m_fReach;
};
}
