#pragma once

#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// The content window of a scrollable pane: whenever a child comes or goes, its area becomes the
// bounding box of its children, its own origin included, so the pane knows how far the content
// reaches.
class GUIScrolledContainer : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
    ~GUIScrolledContainer() override = default;

    void OnChildAdd() override { OnResizeContainer(); }
    void OnChildRemove() override { OnResizeContainer(); }

    // Each child's pixel rectangle from its area at the container's current size, every scaled
    // edge taken to a whole pixel half away from zero; the area becomes their union with 0, 0.
    void OnResizeContainer();
};
}
