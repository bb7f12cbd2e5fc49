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

    // The temporary file that a write goes to before it replaces path: path + ".tmp.mca", which
    // the blob listing skips (no blob is stored under a name ending ".mca") and the region
    // listing too (its middle is no region position). It differs for every blob name, so one
    // blob's save never writes over another blob.
    static ZEPH::String temporaryPathOf(const ZEPH::String& path);
    // Replaces the file durably through its temporary file, so that a crash, a power loss or a
    // full disk during the write leaves the old file whole; false (nothing left behind) on failure.
    static bool writeReplacing(const ZEPH::String& path, const void* data, std::size_t size);
};
}
