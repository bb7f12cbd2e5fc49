// A chunk data element as a game script hands it back: byte 0 says whether the data is gzip
// (bit 0), the next four the unpacked size it claims (little-endian, signed), the rest is the
// data string.
#include "logic/world/ScriptChunkData.h"

#include <cstdint>
#include <cstring>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    QUADRON::ScriptChunkElement element;
    element.isZip = (data[0] & 1) != 0;
    std::int32_t claimed = 0;
    std::memcpy(&claimed, data + 1, sizeof claimed);
    element.chunkBuffSize = claimed;
    element.data = std::string_view(reinterpret_cast<const char*>(data + 5), size - 5);
    QUADRON::ChunkSectionData sections;
    bool unpackFailed = false;
    bool hasContent = false;
    try
    {
        QUADRON::ScriptChunkData::decode(element, sections, unpackFailed, hasContent);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
