#pragma once

#include <cstdint>

namespace QUADRON
{
// The world editor's box scaler. Until its picking and drag arrive with the editor widgets,
// nothing is under the mouse and no drag starts.
class ScalerRenderer
{
public:
    // Handle 0 to 5 under the mouse.
    bool pickHandle(std::int32_t /*handle*/) const { return false; }
    // The face under the mouse, -1 for none.
    std::int32_t pickFace() const { return -1; }
    bool touchBegin(float /*x*/, float /*y*/) { return false; }
    bool touchMove(float /*x*/, float /*y*/) { return false; }
    bool touchEnd(float /*x*/, float /*y*/) { return false; }

    bool m_bDragging = false;
};
}
