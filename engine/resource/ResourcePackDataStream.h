#pragma once

#include "engine/stream/MemoryDataStream.h"

namespace ZEPH
{
// The stream of one pack entry: a memory stream of its own type.
class ResourcePackDataStream : public MemoryDataStream
{
public:
    using MemoryDataStream::MemoryDataStream;
};
}
