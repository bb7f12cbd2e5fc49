/*
 * Gives a z_stream callbacks that draw on the engine heap.
 */
#include "engine/compress/ZlibEngineAllocator.h"

#include "engine/memory/EngineMemory.h"

#include <cstdint>

namespace ZEPH
{
namespace
{
voidpf allocate(voidpf, uInt items, uInt size)
{
    // Widened before multiplying, so items times size cannot wrap at 32 bits.
    return engineMalloc(static_cast<std::uint64_t>(items) * size, 0);
}

void release(voidpf, voidpf block)
{
    engineFree(block);
}
}

void useEngineAllocator(z_stream& stream)
{
    stream.zalloc = allocate;
    stream.zfree = release;
    stream.opaque = nullptr;
}
}
