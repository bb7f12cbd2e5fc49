// A gzip body as it arrives from outside, expanded into a buffer of the caller's size. The size
// follows the input's, so both the fitting and the overflowing paths are reached.
#include "engine/compress/Gzip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::uint32_t capacity = static_cast<std::uint32_t>(std::min<size_t>(size * 8 + 1, 1 << 20));
    std::vector<std::uint8_t> output(capacity);
    std::uint32_t length = capacity;
    if (ZEPH::gzipDecompress(data, static_cast<std::uint32_t>(size), output.data(), length) == 0 && length > capacity)
        __builtin_trap();
    return 0;
}
