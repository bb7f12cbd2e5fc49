#pragma once

#include "engine/rendercore/RenderQueue.h"

namespace ZEPH
{
class GUISystem;

// The "UI" queue's listener: the queue's render runs the GUI system's 2-D render.
class GUIManualRender final : public ManualRenderListener
{
public:
    explicit GUIManualRender(GUISystem& system) : m_system(system) {}
    void onRender(bool flag) override;

private:
    GUISystem& m_system;
};

// The "WorldUI" queue's listener: the queue's render draws the world windows.
class WorldGUIManualRender final : public ManualRenderListener
{
public:
    explicit WorldGUIManualRender(GUISystem& system) : m_system(system) {}
    void onRender(bool flag) override;

private:
    GUISystem& m_system;
};
}
