#pragma once

#include "engine/guiimage/ImageBuffer.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// A window that draws the image quads a script gives it, in window coordinates, moved with the
// window's action. A quad without an imageset is skipped.
class GUICell : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
    ~GUICell() override = default;

    void DrawSelf() override;
    void SetVertexData(const ImageBufferList& quads);
    const ImageBufferList& GetVertexData() const { return m_quads; }

private:
    ImageBufferList m_quads;
    // Kept between frames: its room is reused.
    ImageBufferList m_screenQuads;
};
}
