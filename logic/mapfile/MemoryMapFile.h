#pragma once

#include "engine/memory/String.h"
#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/ChunkKey.h"
#include "logic/mapfile/MapFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace QUADRON
{
// Storage kind 2: chunks and named blobs kept in memory only, for as long as the storage is
// open. Neither map holds an empty value: a write that would store one removes the key. The
// stored form of a chunk is its blob (as the client chunk writer writes it) plus one form byte:
//
//   compressed  a gzip stream (deflate, default level, window bits 15, memory level 8) of the
//               blob, then the byte 1; the stream's last four bytes hold the blob's length,
//               little-endian
//   plain       the blob itself, then the byte 0 (when compression fails, and for raw puts)
//
// Reads may come from several threads at once; writes exclude them (the storage's lock).
template <>
class MapFile<2>
{
public:
    struct ChunkKeyHash
    {
        std::size_t operator()(ChunkKey key) const;
    };
    struct NameHash
    {
        std::size_t operator()(const ZEPH::String& name) const;
    };
    using Chunks = std::unordered_map<ChunkKey, ZEPH::String, ChunkKeyHash>;
    using Blobs = std::unordered_map<ZEPH::String, ZEPH::String, NameHash>;

    // The chunk and blob tables of one write: a later change of a key replaces an earlier one,
    // and an empty value removes the key.
    class WriteBatch
    {
    public:
        void putChunk(ChunkKey key, const void* data, std::size_t length);
        void removeChunk(ChunkKey key);
        void putBlob(std::string_view name, const void* data, std::int32_t length);
        void deleteBlob(std::string_view name);

    private:
        friend class MapFile<2>;
        Chunks m_chunks;
        Blobs m_blobs;
    };

    explicit MapFile(const ZEPH::String& path);

    // The plain chunk blob in a buffer of its own; none when nothing is stored or the entry
    // does not inflate.
    ChunkBuffer readChunk(ChunkKey key) const;
    // A copy of the blob's bytes; none when absent.
    ChunkBuffer readBlob(std::string_view name) const;
    // Blobs first, then chunks, each compressed.
    void writeChanges(const WriteBatch& batch);

    // Bytes of a plain chunk blob, kept in the plain form; a buffer without data stores nothing.
    void putRawChunk(ChunkKey key, const ChunkBuffer& data);
    void putRawBlob(std::string_view name, const ChunkBuffer& data);

    const Chunks& chunks() const { return m_chunks; }
    const Blobs& blobs() const { return m_blobs; }
    const ZEPH::String& getPath() const { return m_strPath; }

    // The plain blob of a stored chunk entry, as readChunk decodes it.
    static ChunkBuffer decodeEntry(const ZEPH::String& entry);
    // The stored entry of a plain blob: compressed when it can be, else plain.
    static ZEPH::String encodeEntry(const void* data, std::size_t length);

private:
    ZEPH::String m_strPath;
    Blobs m_blobs;
    Chunks m_chunks;
};
}
