#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// The precomputed visibility set of a scene (".zpv"): which object ids can be seen from each
// region of cells. The file is read in place; a query fills a preallocated result with the
// ids visible from a point.
struct PvsDatabase
{
    // Ids index the visited bits, so only 0 to MaxId count.
    static constexpr std::int32_t MaxId = (1 << 20) - 1;
    static constexpr std::size_t ResultCapacity = 65536;

    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::array<std::uint8_t, (MaxId + 1) / 8> visited{};
};

// Query answers.
enum PvsCode : std::int32_t
{
    PvsOk = 0,
    PvsNoData = 1,
    PvsNoDatabase = 2,
    // The result filled up: it holds the first ResultCapacity ids.
    PvsFull = 3,
    PvsOutsideBounds = 4
};

// Size of a result array: the count, then ResultCapacity entries.
inline constexpr std::size_t PvsResultSize = 1 + PvsDatabase::ResultCapacity;

// 0, or 1 without data, 2 without database.
std::int32_t pvsSetData(PvsDatabase* database, const std::uint8_t* data, std::size_t size);
// Writes the count and the visible ids into result (PvsResultSize entries); unused entries
// hold 0xFFFFFFFF. Every offset and count of the file is checked against its size.
std::int32_t pvsQuery(PvsDatabase* database, float x, float y, float z, std::uint32_t* result);
}
