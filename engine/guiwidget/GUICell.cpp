/*
 * Keeps the quads in window coordinates and converts a fresh copy to the screen on each draw, so
 * the window's movement never accumulates in the stored list.
 */
#include "engine/guiwidget/GUICell.h"

#include "engine/guiimage/ImageQuadRender.h"

namespace ZEPH
{
void GUICell::SetVertexData(const ImageBufferList& quads)
{
    if (&quads != &m_quads)
        m_quads = quads;
}

void GUICell::DrawSelf()
{
    m_screenQuads = m_quads;
    for (ImageBuffer& quad : m_screenQuads)
        for (Vector3& corner : quad.corners)
        {
            const Vector2 screen = WindowToScreen(Vector2(corner.x, corner.y));
            corner.x = screen.x;
            corner.y = screen.y;
        }
    renderImageQuads(m_screenQuads, *this, false);
}
}
