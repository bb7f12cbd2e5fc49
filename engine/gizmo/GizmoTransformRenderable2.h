#pragma once

#include "engine/gizmo/GizmoTransformVertices.h"

namespace ZEPH
{
// The actor editor's transform gizmo, rebuilt every frame: unindexed vertices, part matrices
// and colours.
class GizmoTransformRenderable2 : public GizmoTransformVertices
{
public:
    // Null when it cannot be allocated.
    static GizmoTransformRenderable2* create(std::int32_t kind);

private:
    explicit GizmoTransformRenderable2(std::int32_t kind) : GizmoTransformVertices(kind, "GizmoTransformRenderable2")
    {
    }
};
}
