#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace ZEPH
{
// Live objects and the bytes they report, per kind of heavy object. Main-loop thread only.
class MemoryProfiler
{
public:
    // Kind ids of the tracked classes.
    enum Kind : std::uint32_t
    {
        Part = 1,
        PartOperation = 2,
        MeshPart = 3,
        Texture = 4,
        Mesh = 5,
        Entity = 6,
        Animation = 7,
    };

    MemoryProfiler();

    // The one instance; null until create().
    static MemoryProfiler* Instance() { return s_pInstance; }
    // Replaces (and frees) any previous instance by a fresh one.
    static void create();
    static void destroy();

    void addCount(std::uint32_t id);
    // Changes nothing for a kind that has no entry; never goes below 0.
    void addBytes(std::uint32_t id, std::uint64_t bytes, bool subtract);
    void removeCount(std::uint32_t id, std::uint64_t bytes);

    std::int32_t getCount(std::uint32_t id) const;
    std::uint64_t getMemorySize(std::uint32_t id) const;

private:
    struct Entry
    {
        std::int32_t count = 0;
        std::uint64_t bytes = 0;
    };

    std::unordered_map<std::uint32_t, Entry, Fnv1aHash, std::equal_to<>, SA<std::pair<const std::uint32_t, Entry>>>
        m_entries;

    static inline MemoryProfiler* s_pInstance = nullptr;
};
}
