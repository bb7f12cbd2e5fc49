#pragma once

#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/HandleSystem.h"

#include <cstdint>

namespace ZEPH
{
// A window a widget keeps across frames without owning it alone: scripts can destroy it at any
// time. Held by its handle, so that it reads as null once destroyed, also after the window
// manager has freed it and another window took its memory.
class GUIWindowRef
{
public:
    GUIWindowRef() = default;
    explicit GUIWindowRef(GUIWindow* window)
        : m_handle(window != nullptr ? window->GetHandle() : HandleSystem::InvalidHandle)
    {
    }

    GUIWindow* get() const
    {
        GUIWindow* window = HandleSystem::resolve(m_handle);
        return window != nullptr && !window->IsDestroy() ? window : nullptr;
    }
    void reset(GUIWindow* window = nullptr) { *this = GUIWindowRef(window); }
    bool operator==(const GUIWindow* window) const { return window != nullptr && get() == window; }

private:
    std::uint32_t m_handle = HandleSystem::InvalidHandle;
};
}
