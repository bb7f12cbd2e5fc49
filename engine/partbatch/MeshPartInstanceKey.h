#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZEPH
{
// What the mesh-part renderables of one instanced group share: a name and two values chosen by
// the caller (for example a mesh, a material and a sub-mesh).
struct MeshPartInstanceKey
{
    String name;
    std::uint64_t value64 = 0;
    std::uint32_t value32 = 0;

    // The values first, then the names eight bytes at a time in line: filing compares a key per
    // part, and a library call to compare a short name cost more than the rest of the filing.
    bool operator==(const MeshPartInstanceKey& other) const
    {
        return value64 == other.value64 && value32 == other.value32 && name.size() == other.name.size() &&
               sameBytes(name.data(), other.name.data(), name.size());
    }

private:
    static bool sameBytes(const char* left, const char* right, std::size_t size)
    {
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t))
        {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            std::memcpy(&a, left + i, sizeof(a));
            std::memcpy(&b, right + i, sizeof(b));
            if (a != b)
                return false;
        }
        for (; i < size; ++i)
        {
            if (left[i] != right[i])
                return false;
        }
        return true;
    }
};

// 64-bit FNV-1a over the bytes, with the published offset basis and prime.
std::uint64_t fnv1a64(const void* bytes, std::size_t size);

// FNV-1a of the name's bytes, of the 64-bit value's and of the 32-bit value's (memory order),
// folded into a zero seed one after another with the hash-combine step.
struct MeshPartInstanceKeyHash
{
    std::size_t operator()(const MeshPartInstanceKey& key) const;
};
}
