// A texture file from a game package as the texture reads it: the container parse, then the
// upload walk over its levels with GL switched off (every level offset is read, nothing drawn).
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Texture.h"

#include <cstddef>
#include <cstdint>

namespace
{
class FuzzedTexture : public ZEPH::GLES2Texture
{
public:
    FuzzedTexture() : GLES2Texture("fuzzed.tex", LT_MANUAL) {}
    bool upload() { return loadImpl(); }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    ZEPH::GLES2Dispatch::setGLOff(true);
    ZEPH::GLES2TextureFileInfo info;
    // Decoded images have fuzz targets of their own.
    if (ZEPH::GLES2TextureParser::parse(data, std::uint32_t(size), false, 0, "fuzzed.tex", info) ==
        ZEPH::GLES2TextureParser::NotContainer)
        return 0;
    FuzzedTexture texture;
    texture.setFileData(data, std::uint32_t(size));
    texture.setHalfSize(size % 2 == 1);
    if (texture.parseTextureData())
        texture.upload();
    return 0;
}
