/*
 * Keeps chunks and blobs in two hash tables and changes them through batches or raw puts. A batch
 * collects values in tables of its own, where an empty string stands for a removal, and
 * writeChanges then applies them to the stored tables. Chunks pass through encodeEntry on the way
 * in and decodeEntry on the way out, with the last byte of an entry telling its form. Blobs carry
 * no such byte and are stored as they come.
 */
#include "logic/mapfile/MemoryMapFile.h"

#include "engine/compress/Gzip.h"
#include "logic/mapfile/ChunkBufferBytes.h"
#include "logic/mapfile/ChunkCompression.h"

#include <cstring>
#include <limits>
#include <memory>

namespace QUADRON
{
namespace
{
constexpr std::uint8_t kMemoryFormCompressed = 1;
constexpr std::uint8_t kMemoryFormPlain = 0;
constexpr std::size_t kMemoryInitialBuckets = 8;

// zlib's compressBound, the output space of both directions.
std::size_t memoryEntryBound(std::size_t length)
{
    // For 4096 bytes this gives 4096 + 1 + 0 + 0 + 13 = 4110.
    return length + (length >> 12) + (length >> 14) + (length >> 25) + 13;
}

ZEPH::String memoryPlainEntry(const void* data, std::size_t length)
{
    ZEPH::String entry(static_cast<const char*>(data), length);
    entry.push_back(static_cast<char>(kMemoryFormPlain));
    return entry;
}
}

std::size_t MapFile<2>::ChunkKeyHash::operator()(ChunkKey key) const
{
    // The finalising steps of SplitMix64: shifts and odd multipliers carry differences in the high
    // bits of a key down to the low ones, so that neighbouring chunks spread over the buckets.
    std::uint64_t k = key;
    k ^= k >> 30;
    k *= 0xBF58476D1CE4E5B9ull;
    k ^= k >> 27;
    k *= 0x94D049BB133111EBull;
    k ^= k >> 31;
    return static_cast<std::size_t>(k);
}

std::size_t MapFile<2>::NameHash::operator()(const ZEPH::String& name) const
{
    return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
}

void MapFile<2>::WriteBatch::putChunk(ChunkKey key, const void* data, std::size_t length)
{
    // Overwrites an earlier put or removal of the same key; a length of 0 leaves an empty string
    // and so acts as removeChunk.
    m_chunks[key].assign(static_cast<const char*>(data), length);
}

void MapFile<2>::WriteBatch::removeChunk(ChunkKey key)
{
    m_chunks[key].clear();
}

void MapFile<2>::WriteBatch::putBlob(std::string_view name, const void* data, std::int32_t length)
{
    // A negative length counts as 0, which makes the change a removal.
    m_blobs[ZEPH::String(name)].assign(static_cast<const char*>(data), length < 0 ? 0 : std::size_t(length));
}

void MapFile<2>::WriteBatch::deleteBlob(std::string_view name)
{
    m_blobs[ZEPH::String(name)].clear();
}

MapFile<2>::MapFile(const ZEPH::String& path)
    : m_strPath(path), m_blobs(kMemoryInitialBuckets), m_chunks(kMemoryInitialBuckets)
{
    m_blobs.max_load_factor(1.0f);
    m_chunks.max_load_factor(1.0f);
}

ZEPH::String MapFile<2>::encodeEntry(const void* data, std::size_t length)
{
    // The gzip calls take 32-bit lengths, so a longer blob is stored plain rather than cut short.
    if (length > std::numeric_limits<std::uint32_t>::max())
        return memoryPlainEntry(data, length);
    const std::size_t bound = memoryEntryBound(length);
    // The extra byte leaves room for the form byte, so push_back after the resize needs no new
    // allocation.
    ZEPH::String entry(bound + 1, '\0');
    // Goes in as the output space and comes back as the stream's length; the cap matters for blobs
    // just under 4 GiB, whose bound no longer fits 32 bits.
    std::uint32_t produced = static_cast<std::uint32_t>(std::min<std::size_t>(bound, std::numeric_limits<std::uint32_t>::max()));
    if (ZEPH::gzipCompress(data, static_cast<std::uint32_t>(length), entry.data(), produced) != 0)
        return memoryPlainEntry(data, length);
    entry.resize(produced);
    entry.push_back(static_cast<char>(kMemoryFormCompressed));
    return entry;
}

ChunkBuffer MapFile<2>::decodeEntry(const ZEPH::String& entry)
{
    if (entry.empty())
        return ChunkBuffer();
    // The form byte comes last, so the blob or stream starts at offset 0 and body is its length.
    const std::size_t body = entry.size() - 1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(entry.data());
    if (bytes[body] == kMemoryFormPlain)
        return ChunkBuffer::fromString(std::string(entry.data(), body));
    if (body < 4)
        return ChunkBuffer();
    // For example, the bytes 10 27 00 00 (hex) give 0x2710, a length of 10000.
    const std::uint32_t length = std::uint32_t(bytes[body - 4]) | std::uint32_t(bytes[body - 3]) << 8 |
                                 std::uint32_t(bytes[body - 2]) << 16 | std::uint32_t(bytes[body - 1]) << 24;
    // The length is the stream's own claim: no valid chunk blob comes near the limit.
    if (length == 0 || length > ChunkCompression::kMaxInflatedSize)
        return ChunkBuffer();
    const std::size_t capacity = memoryEntryBound(length);
    std::shared_ptr<std::uint8_t[]> inflated(new std::uint8_t[capacity]);
    std::uint32_t produced = static_cast<std::uint32_t>(capacity);
    if (ZEPH::gzipDecompress(bytes, static_cast<std::uint32_t>(entry.size()), inflated.get(), produced) != 0)
        return ChunkBuffer();
    const std::uint8_t* begin = inflated.get();
    // The buffer's length is what inflating produced, not the claimed length, which only sized the
    // allocation.
    return ChunkBuffer(std::shared_ptr<const void>(std::move(inflated), begin), begin, produced);
}

ChunkBuffer MapFile<2>::readChunk(ChunkKey key) const
{
    const auto found = m_chunks.find(key);
    return found == m_chunks.end() ? ChunkBuffer() : decodeEntry(found->second);
}

ChunkBuffer MapFile<2>::readBlob(std::string_view name) const
{
    const auto found = m_blobs.find(ZEPH::String(name));
    if (found == m_blobs.end())
        return ChunkBuffer();
    return ChunkBuffer::fromString(std::string(found->second.data(), found->second.size()));
}

void MapFile<2>::writeChanges(const WriteBatch& batch)
{
    // Values are copied, so the batch stays intact, and applying it again gives the same contents.
    for (const auto& [name, value] : batch.m_blobs)
    {
        if (value.empty())
            m_blobs.erase(name);
        else
            m_blobs[name] = value;
    }
    for (const auto& [key, blob] : batch.m_chunks)
    {
        if (blob.empty())
            m_chunks.erase(key);
        else
            m_chunks[key] = encodeEntry(blob.data(), blob.size());
    }
}

void MapFile<2>::putRawChunk(ChunkKey key, const ChunkBuffer& data)
{
    // Takes effect at once, without a batch. Empty data leaves an existing entry in place, whereas
    // an empty value in a batch removes it.
    const std::string_view bytes = unreadBytesOf(data);
    if (!bytes.empty())
        m_chunks[key] = memoryPlainEntry(bytes.data(), bytes.size());
}

void MapFile<2>::putRawBlob(std::string_view name, const ChunkBuffer& data)
{
    const std::string_view bytes = unreadBytesOf(data);
    if (!bytes.empty())
        m_blobs[ZEPH::String(name)].assign(bytes.data(), bytes.size());
}
}
