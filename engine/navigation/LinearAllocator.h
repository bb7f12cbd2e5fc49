#pragma once

#include <DetourTileCacheBuilder.h>

#include <cstddef>

namespace ZEPH
{
// The tile cache's temporary memory: one buffer handed out front to back, started again by
// reset, which the tile cache calls for each tile it builds.
class LinearAllocator : public dtTileCacheAlloc
{
public:
    static constexpr std::size_t kCapacity = 32000;

    LinearAllocator();
    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;
    ~LinearAllocator() override;

    void reset() override;
    // Null when fewer than size bytes remain.
    void* alloc(const size_t size) override;
    void free(void*) override {}

    std::size_t getHighWaterMark() const { return m_nHigh; }

private:
    unsigned char* m_pBuffer;
    std::size_t m_nTop = 0;
    std::size_t m_nHigh = 0;
};
}
