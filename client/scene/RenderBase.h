#pragma once

namespace QUADRON
{
class Instance;

// What a constraint or force draws of itself (its arrow, spring or rope). It registers with the
// client scene of its map and unregisters itself; the scene asks it to draw once a frame.
class RenderBase
{
public:
    virtual ~RenderBase() = default;

    // Draws when its box is valid and inside the current camera's frustum.
    virtual void render(float partialTick) = 0;
    // The instance it shows; hidden with it in the editor. Null for none.
    virtual Instance* getOwnerInstance() const { return nullptr; }
};
}
