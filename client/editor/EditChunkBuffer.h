#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace QUADRON
{
// A box of block ids as a script holds it: a full userdata with no metatable, told apart from
// the module's other userdata by its user value (a tag only this code pushes) and by its length.
//
//   offset  type            field
//   0       uint8           include-air flag: 1 when air cells take part in placing and clearing
//   1..3                    padding
//   4       int32 (native)  sizeX
//   8       int32 (native)  sizeY
//   12      int32 (native)  sizeZ
//   16      int32 (native)  ids, sizeX x sizeY x sizeZ of them: the cell (i, j, k) is entry
//                           (i x sizeY + j) x sizeZ + k, x outermost and z innermost
//
// The origin is not stored: one buffer can be applied anywhere.
struct EditChunkBuffer
{
    std::uint8_t includeAir;
    std::int32_t sizeX;
    std::int32_t sizeY;
    std::int32_t sizeZ;

    static constexpr std::size_t kHeaderBytes = 16;

    // The cell count of positive sizes, or 0 when a size is below 1 or the buffer's bytes would
    // not fit a userdata.
    static std::size_t cellCountOf(std::int64_t sizeX, std::int64_t sizeY, std::int64_t sizeZ);
    static std::size_t bytesFor(std::size_t cells) { return kHeaderBytes + cells * sizeof(std::int32_t); }

    // A new buffer on the stack with its ids unset; null, nothing pushed, when cellCountOf is 0.
    static EditChunkBuffer* push(lua_State* L, bool includeAir, std::int32_t sizeX, std::int32_t sizeY,
                                 std::int32_t sizeZ);
    // The buffer at the index, null for any other value (another userdata included).
    static EditChunkBuffer* test(lua_State* L, int index);
    // The same, a script argument error for any other value.
    static EditChunkBuffer* check(lua_State* L, int index);

    std::int32_t* ids() { return reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(this) + kHeaderBytes); }
    const std::int32_t* ids() const
    {
        return reinterpret_cast<const std::int32_t*>(reinterpret_cast<const char*>(this) + kHeaderBytes);
    }
    std::size_t cellCount() const { return std::size_t(sizeX) * std::size_t(sizeY) * std::size_t(sizeZ); }
    std::size_t indexOf(std::int32_t i, std::int32_t j, std::int32_t k) const
    {
        return (std::size_t(i) * std::size_t(sizeY) + std::size_t(j)) * std::size_t(sizeZ) + std::size_t(k);
    }
};
static_assert(offsetof(EditChunkBuffer, sizeX) == 4 && sizeof(EditChunkBuffer) == EditChunkBuffer::kHeaderBytes);
}
