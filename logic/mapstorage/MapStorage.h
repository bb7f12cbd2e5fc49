#pragma once

#include "engine/memory/String.h"
#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/RawChunkClient.h"
#include "logic/mapstorage/ChangeBatch.h"
#include "logic/mapstorage/ChunkPos.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace QUADRON
{
// Where a map keeps its chunk records and named blobs. The map manager opens storages by path
// and shares them with the map instances; each kind of back end has its own implementation.
// Malformed stored data throws MapInvalidFormat, other storage failures MapError.
class MapStorage
{
public:
    enum Kind : std::int32_t
    {
        kRegionFiles = 0,
        kKeyValueStore = 1,
        kMemory = 2,
    };

    // Every stored chunk in the back end's order. Owned by the caller; must not outlive the
    // storage, and is valid from its creation until valid() answers false.
    class ChunkIterator
    {
    public:
        virtual ~ChunkIterator() = default;
        virtual ChunkPos key() const = 0;
        // The current chunk read into a record that starts empty.
        virtual const RawChunkClient& value() const = 0;
        virtual bool valid() const = 0;
        virtual void next() = 0;
        // The current chunk's plain blob (empty for an absent chunk), valid until the next move.
        virtual ChunkBuffer rawData() const = 0;
    };

    class BlobIterator
    {
    public:
        virtual ~BlobIterator() = default;
        virtual std::string_view name() const = 0;
        virtual ChunkBuffer value() const = 0;
        virtual bool valid() const = 0;
        virtual void next() = 0;
    };

    MapStorage(const ZEPH::String& path, std::int32_t kind, bool readOnly)
        : m_nKind(kind), m_strPath(path), m_bReadOnly(readOnly ? 1 : 0)
    {
    }
    virtual ~MapStorage() = default;
    MapStorage(const MapStorage&) = delete;
    MapStorage& operator=(const MapStorage&) = delete;

    // An absent blob gives a buffer without data.
    virtual ChunkBuffer readBlob(std::string_view name) = 0;
    // Fills the record with the stored chunk; leaves it as it is when nothing is stored.
    virtual void readChunk(const ChunkPos& pos, RawChunkClient& record) = 0;
    // False when a change was not written (logged), so that the caller keeps it to write again;
    // a back end whose write fails whole may throw its map error instead.
    virtual bool writeChanges(const ChangeBatch<RawChunkClient>& batch) = 0;
    virtual std::unique_ptr<ChunkIterator> chunkIterator() = 0;
    virtual std::unique_ptr<BlobIterator> blobIterator() = 0;
    // The bytes of a plain chunk blob or of a blob, stored as they are; only a memory storage
    // keeps them.
    virtual void putRawChunk(const ChunkPos& pos, const ChunkBuffer& data) = 0;
    virtual void putRawBlob(std::string_view name, const ChunkBuffer& data) = 0;

    // A consistent copy of an open database at destination, which must not exist yet: a live
    // database cannot be copied file by file. False (logged) where the back end has none.
    virtual bool createCheckpoint(const ZEPH::String& destination);

    std::int32_t getKind() const { return m_nKind; }
    const ZEPH::String& getPath() const { return m_strPath; }
    bool isReadOnly() const { return m_bReadOnly != 0; }

private:
    std::int32_t m_nKind;
    ZEPH::String m_strPath;
    std::int32_t m_bReadOnly;
};
}
