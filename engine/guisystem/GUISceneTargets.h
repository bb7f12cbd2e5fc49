#pragma once

#include <cstdint>
#include <mutex>

namespace ZEPH
{
class GUIWindow;
class Texture;
struct StandardRenderable;

// The colour texture of a GUI render target, or null when the renderer has no target of the id.
Texture* GUIRenderTargetTexture(std::int32_t renderTargetId);
// Destroys the quad and the render target a record shows, leaving both empty.
void ReleaseGUISceneTarget(StandardRenderable*& renderable, std::int32_t& renderTargetId);
// Hands the window to the window manager; nothing without one.
void DestroyGUISceneWindow(GUIWindow* window);

// Holds the renderer's frame mutex for its life, so that no frame draws a target being
// destroyed; nothing without a renderer.
class GUIFrameLock
{
public:
    GUIFrameLock();

private:
    std::unique_lock<std::mutex> m_lock;
};
}
