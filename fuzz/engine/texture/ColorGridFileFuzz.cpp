// A colour grid file as scripts hand it to FillColorTexture::decode. Whatever decodes must
// encode again (when the format can hold it) and decode to the same grid.
#include "engine/texture/ColorGridFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::Color defaultColor(1.0f, 1.0f, 1.0f, 0.75f);
    const ZEPH::ColorGrid grid = ZEPH::ColorGridFile::decode(data, size, defaultColor);
    if (grid.empty() || grid.front().empty())
        return 0;
    std::string bytes;
    if (!ZEPH::ColorGridFile::encode(grid, defaultColor, bytes))
        return 0;
    const ZEPH::ColorGrid again = ZEPH::ColorGridFile::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                              bytes.size(), defaultColor);
    if (again != grid)
        __builtin_trap();
    return 0;
}
