#pragma once

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace Bench
{
// While one lives, Bullet's allocations come from a block of its own, one after the other in the
// order they are made, so a reference tree built inside it is laid out alike in every build: from
// the general heap its nodes land wherever earlier frees left room, and the reference's time
// moved with each build's heap layout while ours (walking arrays of its own) stayed put. Freeing
// block memory does nothing; the blocks live to the process's end, past the trees in them.
// Outside a scope Bullet allocates as its default allocator does. Main thread only.
class BulletArenaScope
{
public:
    explicit BulletArenaScope(std::size_t bytes)
    {
        Blocks& blocks = state();
        if (!blocks.installed)
        {
            btAlignedAllocSetCustomAligned(allocate, release);
            blocks.installed = true;
        }
        blocks.kept.push_back(std::make_unique<std::byte[]>(bytes));
        blocks.next = blocks.kept.back().get();
        blocks.end = blocks.next + bytes;
        blocks.ranges.emplace_back(blocks.next, blocks.end);
    }
    ~BulletArenaScope()
    {
        state().next = nullptr;
        state().end = nullptr;
    }
    BulletArenaScope(const BulletArenaScope&) = delete;
    BulletArenaScope& operator=(const BulletArenaScope&) = delete;

private:
    struct Blocks
    {
        std::vector<std::unique_ptr<std::byte[]>> kept;
        std::vector<std::pair<const std::byte*, const std::byte*>> ranges;
        std::byte* next = nullptr;
        std::byte* end = nullptr;
        bool installed = false;
    };

    static Blocks& state()
    {
        // Never destroyed: trees in static fixtures free their nodes after every other static.
        static Blocks* blocks = new Blocks;
        return *blocks;
    }

    static bool inBlock(const void* memory)
    {
        const auto* byte = static_cast<const std::byte*>(memory);
        for (const auto& [begin, end] : state().ranges)
            if (byte >= begin && byte < end)
                return true;
        return false;
    }

    static void* allocate(std::size_t size, int alignment)
    {
        Blocks& blocks = state();
        const auto step = static_cast<std::uintptr_t>(alignment);
        if (blocks.next != nullptr)
        {
            const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(blocks.next) + step - 1) & ~(step - 1);
            auto* start = reinterpret_cast<std::byte*>(at);
            if (start + size <= blocks.end)
            {
                blocks.next = start + size;
                return start;
            }
        }
        // Bullet's default: the C library's block with room to align, its start kept just before.
        void* raw = std::malloc(size + step - 1 + sizeof(void*));
        if (raw == nullptr)
            return nullptr;
        const std::uintptr_t aligned =
            (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + step - 1) & ~(step - 1);
        reinterpret_cast<void**>(aligned)[-1] = raw;
        return reinterpret_cast<void*>(aligned);
    }

    static void release(void* memory)
    {
        if (memory == nullptr || inBlock(memory))
            return;
        std::free(static_cast<void**>(memory)[-1]);
    }
};
}
