#pragma once

#include <cstdint>

namespace ZEPH
{
// The engine scene being shown, as the scene manager drives it: once a tick it collects,
// culls and queues its objects, and after the frame's passes it resets for the next frame.
class Scene
{
public:
    virtual ~Scene() = default;
    virtual void updateRenderQueue(bool collect, std::int32_t flags) = 0;
    virtual void beginRender() = 0;
};
}
