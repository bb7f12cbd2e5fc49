// An NBT document as the oldest chunk blobs hold it, walked event by event; containers whose
// name starts with 's' are skipped whole, as the chunk reader skips what it does not know.
#include "logic/chunk/NbtParser.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QUADRON::ChunkBuffer buffer = QUADRON::ChunkBuffer::fromString(std::string(reinterpret_cast<const char*>(data), size));
    QUADRON::ChunkReader reader(buffer);
    QUADRON::NbtParser parser(reader);
    try
    {
        do
        {
            parser.next();
            if (parser.isContainerStart() && parser.name()[0] == 's')
                parser.skip();
        } while (parser.depth() != 0);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
