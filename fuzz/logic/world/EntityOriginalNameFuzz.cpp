// An entity name with its markup as a peer or a script may send it: any bytes. Decoding never
// reads outside the name, and only ever drops characters.
#include "logic/world/EntityOriginalName.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String name(reinterpret_cast<const char*>(data), size);
    if (QUADRON::entityOriginalName(name).size() > name.size())
        __builtin_trap();
    return 0;
}
