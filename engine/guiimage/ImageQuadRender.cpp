/*
 * Moves each quad's corners through the window's action matrix and passes the quad to its own
 * imageset for drawing.
 */
#include "engine/guiimage/ImageQuadRender.h"

#include "engine/guiimage/GUIImageWindow.h"
#include "engine/guiimage/GUIImageset.h"

namespace ZEPH
{
namespace
{
// Row vector times the matrix: translation in elements 12 to 14.
Vector3 transformed(const Matrix4& m, const Vector3& v)
{
    // With an identity matrix except m[12] = 10, the point (5, 2, 0) becomes (15, 2, 0); elements
    // 3, 7, 11 and 15 are not used.
    return Vector3(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                   m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
}
}

void renderImageQuads(const ImageBufferList& quads, const GUIImageWindow& window, bool withQuadLooks)
{
    const Matrix4& action = window.GetActionMatrix();
    const ColourRect noBrightness(Color(0.0f, 0.0f, 0.0f, 0.0f));
    for (const ImageBuffer& quad : quads)
    {
        if (quad.imageset == nullptr)
            continue;
        // The moved corners go into a copy, so the same list can be rendered again without
        // applying the matrix twice.
        QuadCorners corners;
        for (std::size_t i = 0; i < corners.size(); ++i)
            corners[i] = transformed(action, quad.corners[i]);
        quad.imageset->DrawQuad(corners, quad.uv, quad.colours, window.GetRenderMaterial(), window.GetMaskTexture(),
                                withQuadLooks ? quad.brightness : noBrightness,
                                withQuadLooks ? quad.mirrorType : std::int32_t(MWT_NONE));
    }
}
}
