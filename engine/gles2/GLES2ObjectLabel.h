#pragma once

#include "engine/memory/String.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// GL debug labels. glObjectLabel is looked up once, on the first label; without it (or while GL
// is off) labels do nothing.
struct GLES2ObjectLabel
{
    static constexpr GLenum BufferKind = 0x82E0;
    static constexpr GLenum FramebufferKind = GL_FRAMEBUFFER;

    static void set(GLenum kind, GLuint name, const String& text);
    // Whether the entry point was found; false before the first label.
    static bool isAvailable();
};
}
