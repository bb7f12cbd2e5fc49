#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace ZEPH
{
// The common base of the editor's gizmos: the kind number, the visible flag, the rotation and the touch and
// per-frame draw operations that every kind implements. The client scene manager draws its
// current gizmo through it and the input handlers pass touches to it. The frame, the handles
// and the drawables join with the gizmo kinds.
class GizmoTransformBase
{
public:
    enum Kind : std::int32_t
    {
        KindBase = 0, // also the align and light gizmos
        KindMove = 1,
        KindRotate = 2,
        KindScale = 3,
    };

    GizmoTransformBase() = default;
    virtual ~GizmoTransformBase() = default;
    GizmoTransformBase(const GizmoTransformBase&) = delete;
    GizmoTransformBase& operator=(const GizmoTransformBase&) = delete;

    // A touch at a window point in pixels, origin top left; true when it picked a handle.
    virtual bool touchBegin(const Vector2& screen) = 0;
    // The same touch moved, lifted or cancelled; a gizmo that no touch picked ignores them.
    virtual void touchMove(const Vector2& /*screen*/) {}
    virtual void touchEnded(const Vector2& /*screen*/) {}
    virtual void touchCancel(const Vector2& /*screen*/) {}
    // Rebuilds and queues the gizmo's drawables for this frame.
    virtual void render(float partialTick) = 0;

    std::int32_t getType() const { return m_type; }
    // A hidden gizmo is neither drawn nor touched.
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }

    // Where the gizmo stands, and the offset from there (its pivot) to the selection's centre.
    void setPosition(const Vector3& position) { m_position = position; }
    const Vector3& getPosition() const { return m_position; }
    void setOffset(const Vector3& offset) { m_offset = offset; }
    const Vector3& getOffset() const { return m_offset; }
    // Degrees about x, y and z, turned about y, then x, then z.
    void setRotationXYZ(const Vector3& degrees) { m_rotation = Quaternion::fromEulerAngles(degrees); }
    void setRotation(const Quaternion& rotation) { m_rotation = rotation; }
    const Quaternion& getRotation() const { return m_rotation; }
    // Set while a touch that began on the gizmo lasts.
    void setDragging(bool dragging) { m_bDragging = dragging; }
    bool isDragging() const { return m_bDragging; }
    // Set while the pivot stands on a vertex chosen by the editor.
    void setPivotFromVertex(bool onVertex) { m_bPivotFromVertex = onVertex; }
    bool isPivotFromVertex() const { return m_bPivotFromVertex; }

protected:
    std::int32_t m_type = KindBase;
    bool m_bVisible = true;

private:
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Vector3 m_offset{0.0f, 0.0f, 0.0f};
    Quaternion m_rotation;
    bool m_bDragging = false;
    bool m_bPivotFromVertex = false;
};
}
