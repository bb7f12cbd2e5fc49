// An image name (from a layout, a look or a script) split by where it comes from: any bytes give
// at most three parts, each shorter than the bound, and together no longer than the name.
#include "client/gui/ImageManagerClient.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const GUI::ImageNameParts parts = GUI::splitImageName(name);
    const bool bounded = parts.group.size() < GUI::ImageNameParts::MaxPartBytes &&
                         parts.file.size() < GUI::ImageNameParts::MaxPartBytes &&
                         parts.image.size() < GUI::ImageNameParts::MaxPartBytes &&
                         parts.group.size() + parts.file.size() + parts.image.size() <= size;
    if (!bounded || parts.fields < 0 || parts.fields > 3)
        __builtin_trap();
    return 0;
}
