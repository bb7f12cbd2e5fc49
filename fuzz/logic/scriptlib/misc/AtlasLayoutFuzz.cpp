// A ".layout" file of a downloaded game, scanned for the PNG images an atlas is made of
// (misc's GenAtlas): the bytes are the file. Every image found comes from a value that names a
// PNG, so there are no more images than ".png" in the file.
#include "fuzz/support/FuzzInputFile.h"
#include "logic/scriptlib/misc/GenerateAtlas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzInputFolder::get().write("atlas.layout", data, size);
    const QUADRON::GenAtlasParamsList found = QUADRON::getAtlasParams({ZEPH::String(path.c_str())});
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t named = 0;
    for (std::size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 1))
        ++named;
    std::size_t images = 0;
    for (const QUADRON::GenAtlasParams& params : found)
        images += params.pathList.size();
    if (found.size() > 1 || images > named)
        __builtin_trap();
    return 0;
}
