#pragma once

#include "logic/chunk/ChunkSerializer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Fuzz
{
// The input read as a stored client chunk; false when it does not parse.
inline bool readClientChunkInput(const std::uint8_t* data, std::size_t size, QUADRON::RawChunkClient& record)
{
    QUADRON::ChunkBuffer buffer = QUADRON::ChunkBuffer::fromString(std::string(reinterpret_cast<const char*>(data), size));
    QUADRON::ChunkReader reader(buffer);
    try
    {
        QUADRON::ChunkSerializer::readClientChunk(record, reader);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}
}
