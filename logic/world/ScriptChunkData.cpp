/*
 * Converts a chunk's sections to a blob that scripts can hold, and back. serialize takes the
 * sections from the chunk, writes them and tries to pack them. load runs the other way: decode
 * checks, unpacks and parses the element, then the sections are offered to the chunk and to the
 * map. Both directions report the sections to the map through acceptChunkSections.
 */
#include "logic/world/ScriptChunkData.h"

#include "engine/compress/Gzip.h"
#include "engine/log/Log.h"
#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/ChunkOutputBuffer.h"
#include "logic/chunk/ChunkSerializer.h"
#include "logic/world/MapInstance.h"

#include <vector>
#include <zlib.h>

namespace QUADRON
{
ScriptChunkBlob ScriptChunkData::serialize(MapInstance& map, const ChunkPos& pos)
{
    ChunkSectionData sections;
    // Without a chunk at pos the sections stay as constructed, and a blob is still written from
    // them.
    if (Chunk* chunk = map.getChunk(pos))
    {
        // Must precede the copy, or the copy and the map would miss the edits committed here.
        chunk->applySections();
        sections = chunk->copySectionData();
        map.acceptChunkSections(pos, sections);
    }
    ChunkSerializer::Sections written;
    for (std::size_t i = 0; i < sections.size(); ++i)
        written[i] = sections[i];
    ChunkOutputBuffer blob(kInitialBlobCapacity);
    ChunkSerializer::writeSections(written, blob);

    ScriptChunkBlob result;
    result.chunkBuffSize = static_cast<std::uint32_t>(blob.size());
    std::string packed(compressBound(static_cast<uLong>(blob.size())), '\0');
    std::uint32_t packedLength = static_cast<std::uint32_t>(packed.size());
    // packedLength goes in as the room available and comes back as the length used, hence the
    // resize. If packing fails, the raw blob is returned with isZip false, which decode accepts as
    // it is.
    if (ZEPH::gzipCompress(blob.data(), result.chunkBuffSize, packed.data(), packedLength) == 0)
    {
        packed.resize(packedLength);
        result.data = std::move(packed);
        result.isZip = true;
    }
    else
        result.data.assign(reinterpret_cast<const char*>(blob.data()), blob.size());
    return result;
}

bool ScriptChunkData::decode(const ScriptChunkElement& element, ChunkSectionData& sections, bool& unpackFailed,
                             bool& hasContent)
{
    hasContent = false;
    std::string content;
    if (element.isZip)
    {
        // The claimed size comes from the script and decides the allocation below, so it is
        // bounded first, at 98,338 bytes. This refusal leaves unpackFailed alone, unlike a failed
        // expansion.
        if (element.chunkBuffSize < 0 || element.chunkBuffSize > kMaxChunkBuffSize)
        {
            ZEPH_LOG_ERROR("deserializerChunkData: chunk %d,%d names %lld unpacked bytes, above the limit of %lld",
                           element.pos.x, element.pos.z, static_cast<long long>(element.chunkBuffSize),
                           static_cast<long long>(kMaxChunkBuffSize));
            return false;
        }
        content.assign(static_cast<std::size_t>(element.chunkBuffSize), '\0');
        std::uint32_t produced = static_cast<std::uint32_t>(content.size());
        // The length is tested before the cast to 32 bits, which would otherwise cut it short.
        if (element.data.size() > UINT32_MAX ||
            ZEPH::gzipDecompress(element.data.data(), static_cast<std::uint32_t>(element.data.size()), content.data(),
                                 produced) != 0)
        {
            ZEPH_LOG_ERROR("deserializerChunkData: chunk %d,%d does not unpack; it is skipped", element.pos.x,
                           element.pos.z);
            unpackFailed = true;
            return false;
        }
        // The claimed size may be larger than the real one; the surplus is cut off before parsing.
        content.resize(produced);
    }
    else
        content.assign(element.data);
    if (content.empty())
        return true;

    ChunkBuffer buffer = ChunkBuffer::fromString(std::move(content));
    ChunkReader reader(buffer);
    ChunkSerializer::Sections read;
    // Parsing fills a local first, so a throw leaves the caller's sections untouched and
    // hasContent false.
    ChunkSerializer::readSections(read, reader);
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i] = read[i];
    hasContent = true;
    return true;
}

ScriptChunkData::Outcome ScriptChunkData::load(MapInstance& map, const ScriptChunkElement& element, bool& unpackFailed)
{
    Chunk* chunk = map.getChunk(element.pos);
    ChunkSectionData sections;
    bool hasContent = false;
    // unpackFailed is only ever set, not cleared, so one flag that starts false can serve a whole
    // list of elements.
    if (!decode(element, sections, unpackFailed, hasContent) || !hasContent)
        return Outcome::Skipped;
    const bool taken = chunk != nullptr && chunk->loadSections(sections);
    // The map gets the sections even when the chunk is absent or declines them; both cases answer
    // Refused.
    map.acceptChunkSections(element.pos, sections);
    return taken ? Outcome::Loaded : Outcome::Refused;
}
}
