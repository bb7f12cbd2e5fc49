#include "engine/gui/GUISystem.h"

namespace ZEPH
{
bool GUISystem::GetSceneRootSize(const GUIWindow* window, Vector2& size) const
{
    if (window == nullptr)
        return false;
    bool found = false;
    const auto take = [&](std::uint32_t width, std::uint32_t height) {
        size = Vector2(static_cast<float>(width), static_cast<float>(height));
        found = true;
    };
    for (const auto& [name, record] : m_sceneWindows)
        if (record.window == window)
            take(record.textureWidth, record.textureHeight);
    for (const auto& [name, record] : m_worldWindows)
        if (record.window == window)
            take(record.textureWidth, record.textureHeight);
    return found;
}

// A record keeps its render target and quad when its window goes elsewhere: it only stops
// drawing and picking a window that is gone.
void GUISystem::forgetSceneRecordWindow(const GUIWindow* window)
{
    for (auto& [name, record] : m_sceneWindows)
        if (record.window == window)
            record.window = nullptr;
    for (auto& [id, record] : m_headWindows)
        if (record.window == window)
            record.window = nullptr;
    for (auto& [name, record] : m_worldWindows)
        if (record.window == window)
            record.window = nullptr;
}
}
