#pragma once

#include "engine/image/PixelFormat.h"

#include <GLES3/gl3.h>

#include <cstdint>

namespace ZEPH
{
// The pixel formats as OpenGL ES sees them, and the byte-order substitution of decoded images.
// Nothing here calls GL: it runs on the stream thread as well as on the main thread.
struct GLES2TextureFormat
{
    // The formats a texture's bytes are read in and uploaded as.
    struct Substitution
    {
        PixelFormat source;
        PixelFormat target;
        // R8 grey goes out as RGBA8 with the grey in red, green and blue.
        bool expandGrey;
        bool converts() const { return source != target || expandGrey; }
    };

    // The GL component type: what glTexImage2D and glVertexAttribPointer take as type. es2 selects
    // the OES half-float enumerator; the one-argument form asks glesVersion(). Formats without a
    // GL equivalent answer GL_BYTE, which GL rejects where it matters.
    static GLenum glTypeOf(PixelFormat format);
    static GLenum glTypeOf(PixelFormat format, bool es2);
    static GLenum glFormatOf(PixelFormat format);
    static GLenum glInternalFormatOf(PixelFormat format);

    // Decoded images arrive blue first; batched textures go to the atlas as RGBA8. 16-bit
    // unsigned formats have no upload OpenGL ES accepts, so they go out as their 8-bit forms.
    static Substitution substitutionOf(PixelFormat declared, bool batched);
    // Converts count pixels by the substitution.
    static void convert(const Substitution& substitution, const void* source, void* target, std::uint32_t width,
                        std::uint32_t height);

    // The "glesVersion" engine setting; the context's major version while no root exists.
    static std::int32_t glesVersion();

    // GL_MAX_TEXTURE_SIZE as the texture manager last read it; parsing runs off the main thread
    // and cannot ask GL itself. 0 while unknown.
    static std::int32_t deviceMaxTextureSize() { return s_nDeviceMaxTextureSize; }
    static void setDeviceMaxTextureSize(std::int32_t size) { s_nDeviceMaxTextureSize = size; }

private:
    static inline std::int32_t s_nDeviceMaxTextureSize = 0;
};

// The PVR version 3 pixel-format word (its low 32 bits for the compressed formats).
std::uint32_t pvrGLInternalFormat(std::uint64_t word);
std::uint32_t pvrBitsPerPixel(std::uint64_t word);
// Block width and height; the depth is always 1.
void pvrBlockSize(std::uint64_t word, std::uint32_t& width, std::uint32_t& height);
}
