// A zlib stream as a region file's chunk holds it, expanded whole.
#include "engine/compress/ZlibInflateStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::ZlibInflateStream stream(data, size);
    ZEPH::String out;
    stream.readAll(out);
    return 0;
}
