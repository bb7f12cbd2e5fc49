#pragma once

#include "engine/image/PixelFormat.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// The GL component type of each pixel format: what glTexImage2D and glVertexAttribPointer take
// as type. es2 selects the OES half-float enumerator of an OpenGL ES 2 context. Formats without
// a GL equivalent answer GL_BYTE, which GL rejects where it matters.
struct GLES2PixelGLType
{
    static GLenum of(PixelFormat format, bool es2);
};
}
