#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// What the mesh-part renderables of one instanced group share: a name and two values chosen by
// the caller (for example a mesh, a material and a sub-mesh).
struct MeshPartInstanceKey
{
    String name;
    std::uint64_t value64 = 0;
    std::uint32_t value32 = 0;

    bool operator==(const MeshPartInstanceKey& other) const = default;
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
