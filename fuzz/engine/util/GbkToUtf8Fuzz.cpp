// Double-byte (GBK) text from old packages and peers, converted into a buffer of exactly the
// documented size, so a write past it shows.
#include "engine/util/CharsetEncoding.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto length = static_cast<std::uint32_t>(size);
    std::vector<char> output(length + (length + 1) / 2 + 1);
    std::uint32_t outLength = 0;
    ZEPH::doubleByteToUtf8(reinterpret_cast<const char*>(data), length, output.data(), outLength);
    if (outLength >= output.size() || output[outLength] != '\0')
        __builtin_trap();
    return 0;
}
