// A chunk blob as a storage hands it to the map side's script chunk exchange.
#include "logic/chunk/ChunkSerializer.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QUADRON::ChunkBuffer buffer = QUADRON::ChunkBuffer::fromString(std::string(reinterpret_cast<const char*>(data), size));
    QUADRON::ChunkReader reader(buffer);
    QUADRON::ChunkSerializer::Sections sections;
    try
    {
        QUADRON::ChunkSerializer::readSections(sections, reader);
    }
    catch (const std::exception&)
    {
        return 0;
    }
    QUADRON::ChunkOutputBuffer out;
    QUADRON::ChunkSerializer::writeSections(sections, out);
    return 0;
}
