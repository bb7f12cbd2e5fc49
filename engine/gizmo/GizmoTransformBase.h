#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>

namespace ZEPH
{
// The common base of the editor's gizmos: the kind number, the visible flag and the touch and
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
    // Rebuilds and queues the gizmo's drawables for this frame.
    virtual void render(float partialTick) = 0;

    std::int32_t getType() const { return m_type; }
    // A hidden gizmo is neither drawn nor touched.
    void setVisible(bool visible) { m_bVisible = visible; }
    bool isVisible() const { return m_bVisible; }

protected:
    std::int32_t m_type = KindBase;
    bool m_bVisible = true;
};
}
