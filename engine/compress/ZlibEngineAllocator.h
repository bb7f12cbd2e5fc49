#pragma once

#include <zlib.h>

namespace ZEPH
{
// Makes a zlib stream that is about to be initialised take its memory from the engine allocator.
void useEngineAllocator(z_stream& stream);
}
