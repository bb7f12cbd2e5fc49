#pragma once

#include <cstdint>

namespace ZEPH
{
// One-shot gzip packing of a body into a caller's buffer. destinationLength holds the capacity
// on the way in and, on success only, the bytes produced on the way out.
//
// 0 on success; -3 for a null or empty source or when zlib cannot be set up; a zlib status on a
// zlib failure (-5 when the result does not fit once all input is taken); a positive count of
// unconsumed input bytes when the destination filled up first.
std::int32_t gzipCompress(const void* source, std::uint32_t sourceLength, void* destination,
                          std::uint32_t& destinationLength);

// One-shot expansion of gzip data (not zlib data). 0 on success; -3 for corrupt data, data that
// is not gzip or that ends before its stream does; -5 when the expansion does not fit in the
// capacity; another zlib status on a zlib failure.
std::int32_t gzipDecompress(const void* source, std::uint32_t sourceLength, void* destination,
                            std::uint32_t& destinationLength);
}
