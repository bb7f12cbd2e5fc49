#pragma once

#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// A window whose children do not overlap one another: it draws them layer by layer (every
// child's own drawing, then the first entries of all their draw lists, then the second, and so
// on), so that neighbours' quads of one material follow each other and batch. The group draws
// nothing of its own.
class GUIMutualNonoverlappingGroup : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;

    void Render() override;

private:
    static void DrawLayer(const WindowList& windows);
};
}
