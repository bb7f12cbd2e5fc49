/*
 * Allocates the renderable and turns a std::bad_alloc, also from its constructor, into null.
 */
#include "engine/gizmo/GizmoTransformRenderable2.h"

#include <new>

namespace ZEPH
{
GizmoTransformRenderable2* GizmoTransformRenderable2::create(std::int32_t kind)
{
    try
    {
        return new GizmoTransformRenderable2(kind);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
}
