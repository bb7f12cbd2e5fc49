#pragma once

#include "logic/mapstorage/BlockPos.h"
#include "logic/world/Chunk.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace QUADRON
{
class MapInstance;

// The blocks of one chunk as scripts carry them: the chunk blob (sections only), gzip-packed
// when packing worked.
struct ScriptChunkBlob
{
    std::string data;
    std::uint32_t chunkBuffSize = 0; // the unpacked length
    bool isZip = false;
};

// One element of a list that scripts hand back.
struct ScriptChunkElement
{
    std::string_view data;
    ChunkPos pos;
    bool isZip = false;
    std::int64_t chunkBuffSize = 0;
};

class ScriptChunkData
{
public:
    // The longest blob a chunk writes: the tag and sixteen full sections.
    static constexpr std::int64_t kMaxChunkBuffSize = 2 + 16 * (2 + 6144);
    // What the writer starts with: room for any chunk without growing.
    static constexpr std::size_t kInitialBlobCapacity = 1 << 20;

    // Commits the chunk's edits, hands its sections to the map and writes them out.
    static ScriptChunkBlob serialize(MapInstance& map, const ChunkPos& pos);

    enum class Outcome
    {
        Loaded,
        Refused,     // the chunk did not take the sections
        Skipped,     // nothing to load: an empty content, a size above the limit or a bad packing
    };
    // Loads the element into its chunk. unpackFailed is set when the gzip data did not expand;
    // such an element is skipped. A blob that does not parse throws MapInvalidFormat.
    static Outcome load(MapInstance& map, const ScriptChunkElement& element, bool& unpackFailed);

    // The sections of an element's content: false (logged) for a size above the limit or a
    // failed expansion (unpackFailed set); an empty content gives true and no sections. Throws
    // MapInvalidFormat for a blob that does not parse.
    static bool decode(const ScriptChunkElement& element, ChunkSectionData& sections, bool& unpackFailed,
                       bool& hasContent);
};
}
