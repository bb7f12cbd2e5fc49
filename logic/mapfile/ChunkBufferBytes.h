#pragma once

#include "logic/chunk/ChunkBuffer.h"

#include <string_view>

namespace QUADRON
{
// The bytes of a buffer from its read cursor to its end: what a storage keeps when it is handed
// a buffer that may have been read from already.
inline std::string_view unreadBytesOf(const ChunkBuffer& buffer)
{
    ChunkBuffer cursor = buffer;
    const std::size_t remaining = ChunkReader(cursor).remaining();
    return std::string_view(reinterpret_cast<const char*>(buffer.end() - remaining), remaining);
}
}
