#pragma once

#include <memory>
#include <utility>

namespace QUADRON
{
class Chunk;

// The strong reference to a chunk. Counts are atomic because the block tessellation thread keeps
// chunks it fetched alive while it reads them, and releases them off the main thread.
class ChunkHolder
{
public:
    ChunkHolder() = default;
    // Takes ownership; a null chunk gives an empty holder.
    explicit ChunkHolder(std::unique_ptr<Chunk> chunk) : m_chunk(std::move(chunk)) {}

    Chunk* get() const { return m_chunk.get(); }
    Chunk* operator->() const { return m_chunk.get(); }
    explicit operator bool() const { return m_chunk != nullptr; }
    bool empty() const { return m_chunk == nullptr; }
    void reset() { m_chunk.reset(); }
    long strongCount() const { return m_chunk.use_count(); }

private:
    friend class ChunkWeakRef;
    struct Shared
    {
    };
    ChunkHolder(Shared, std::shared_ptr<Chunk> chunk) : m_chunk(std::move(chunk)) {}

    std::shared_ptr<Chunk> m_chunk;
};

// The weak reference of the cache's index: finds a chunk for as long as anybody holds it.
class ChunkWeakRef
{
public:
    ChunkWeakRef() = default;
    explicit ChunkWeakRef(const ChunkHolder& holder) : m_chunk(holder.m_chunk) {}

    bool alive() const { return !m_chunk.expired(); }
    // A strong reference, empty once the chunk has been deleted.
    ChunkHolder lock() const { return ChunkHolder(ChunkHolder::Shared{}, m_chunk.lock()); }

private:
    std::weak_ptr<Chunk> m_chunk;
};
}
