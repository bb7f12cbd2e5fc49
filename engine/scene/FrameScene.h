#pragma once

#include <cstdint>

namespace ZEPH
{
class GameObject;

// The engine scene being shown, as the scene manager drives it: once a tick it collects,
// culls and queues its objects, and after the frame's passes it resets for the next frame.
// The engine scene itself (zones, objects, visibility data) is built above the scene manager
// and implements it.
class FrameScene
{
public:
    virtual ~FrameScene() = default;
    virtual void updateRenderQueue(bool collect, std::int32_t flags) = 0;
    virtual void beginRender() = 0;
    // Moves an object drawn without zones back into the zones its box covers.
    virtual void reAttachGameObject(GameObject* object) { (void)object; }
    // Culling by what hides it; a scene without such data has none to switch.
    virtual void setOcclusionCulling(bool on) { (void)on; }
    virtual bool isOcclusionCulling() const { return false; }
};
}
