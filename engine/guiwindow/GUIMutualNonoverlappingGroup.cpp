/*
 * Draws the group's subtree in layers: Render passes the group's draw list to DrawLayer, which
 * draws the visible windows of a layer and then calls itself on layers gathered from their draw
 * lists.
 */
#include "engine/guiwindow/GUIMutualNonoverlappingGroup.h"

#include "engine/debug/CPUTimerScope.h"

namespace ZEPH
{
void GUIMutualNonoverlappingGroup::Render()
{
    CPUTimerScope timer("GUIWindow::Render");
    if (IsSkippedInFrame())
        return;
    DrawLayer(m_drawList);
}

void GUIMutualNonoverlappingGroup::DrawLayer(const WindowList& windows)
{
    for (GUIWindow* each : windows)
        if (each->m_bVisible)
        {
            each->OnBeforeDraw();
            each->DrawBackground();
            each->DrawSelf();
        }
    WindowList layer;
    for (std::size_t i = 0;; ++i)
    {
        // For windows with entries a0, a1 and b0 the layers are {a0, b0} and {a1}; the empty third
        // ends the loop.
        layer.clear();
        for (GUIWindow* each : windows)
            if (each->m_bVisible && each->m_drawList.size() > i)
                layer.push_back(each->m_drawList[i]);
        if (layer.empty())
            break;
        DrawLayer(layer);
    }
    // Runs after all layers below, so a window's end also follows its neighbours' children.
    for (GUIWindow* each : windows)
        if (each->m_bVisible)
            each->OnEndDraw();
}
}
