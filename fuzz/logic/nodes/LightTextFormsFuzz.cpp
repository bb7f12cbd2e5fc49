// A light's type or shadow kind as text, as maps, peers and scripts send it. Every text reads as
// some value, and what a read value writes reads back to the same value.
#include "logic/nodes/LightTextForms.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    const std::int32_t type = QUADRON::lightTypeFromText(text);
    if (QUADRON::lightTypeFromText(QUADRON::lightTypeText(type)) != type)
        __builtin_trap();
    const std::int32_t shadows = QUADRON::shadowsTypeFromText(text);
    if (QUADRON::shadowsTypeFromText(QUADRON::shadowsTypeText(shadows)) != shadows)
        __builtin_trap();
    return 0;
}
