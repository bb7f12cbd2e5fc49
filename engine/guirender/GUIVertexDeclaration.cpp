#include "engine/guirender/GUIVertexDeclaration.h"

#include "engine/image/PixelFormat.h"

namespace ZEPH
{
const RenderInput::VertexElements& GUIVertexDeclaration::elements()
{
    static const RenderInput::VertexElements s_elements{{VS_POSITION, PF_RGB32_FLOAT},
                                                        {VS_COLOR, PF_RGBA8_UNORM},
                                                        {VS_TEXCOORD, PF_RG32_FLOAT},
                                                        {VS_BRIGHTNESS, PF_RGBA8_UNORM}};
    return s_elements;
}
}
