#pragma once

#include "engine/guiimage/ImageBuffer.h"

namespace ZEPH
{
class GUIImageWindow;

// Draws each quad that has an imageset through its imageset's DrawQuad, the corners moved by
// the window's action matrix, in the window's material and on its mask texture. With quad
// looks the quads keep their brightness and mirror type; without, they are drawn plain.
void renderImageQuads(const ImageBufferList& quads, const GUIImageWindow& window, bool withQuadLooks);
}
