#pragma once

#include "engine/memory/String.h"
#include "logic/chunk/ChunkBuffer.h"

#include <cstddef>
#include <vector>

namespace QUADRON
{
// Whole-file reads and writes of the file back end.
class MapFileIO
{
public:
    // The whole file from disk, else the entry of the game archives that holds the path (all
    // its bytes); an empty buffer when neither has it.
    static ChunkBuffer readWhole(const ZEPH::String& path);

    // The temporary file that a write goes to before it replaces path: ".tmp" before the
    // extension, so that neither the region nor the blob listing takes it for data.
    static ZEPH::String temporaryPathOf(const ZEPH::String& path);
    // Writes the temporary file completely; false (nothing left behind) when that fails.
    static bool writeTemporary(const ZEPH::String& path, const void* data, std::size_t size);
    // Moves the written temporary file over path.
    static bool replaceWithTemporary(const ZEPH::String& path);
    // Both, so that a crash during the write leaves the old file whole.
    static bool writeReplacing(const ZEPH::String& path, const void* data, std::size_t size);
};
}
