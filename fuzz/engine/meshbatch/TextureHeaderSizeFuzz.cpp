// The first bytes of a texture file as the batch atlas reads its size. The first input byte
// picks the extension (".png", ".tga" or one refused); a size read is never 0.
#include "engine/meshbatch/TextureHeaderSize.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const extensions[] = {".png", ".tga", ".ktx"};
    const ZEPH::String extension = extensions[data[0] % 3];
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (ZEPH::readTextureHeaderSize(extension, data + 1, size - 1, width, height) && (width <= 0 || height <= 0))
        __builtin_trap();
    return 0;
}
