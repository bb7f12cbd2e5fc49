#pragma once

#include "engine/math/RayHit.h"

#include <cstdint>

namespace QUADRON
{
// The world editor's block-grid move handle. Until its picking and drag arrive with the editor
// widgets, nothing is under the mouse and no drag starts.
class GizmoRenderer
{
public:
    // The selection's box under the mouse.
    ZEPH::RayHit pickBox() const { return ZEPH::RayHit(); }
    // Arrow 0, 1 or 2 under the mouse.
    bool pickAxis(std::int32_t /*axis*/) const { return false; }
    bool touchBegin(float /*x*/, float /*y*/) { return false; }
    bool touchMove(float /*x*/, float /*y*/) { return false; }
    bool touchEnd(float /*x*/, float /*y*/) { return false; }

    bool m_bDragging = false;
};
}
