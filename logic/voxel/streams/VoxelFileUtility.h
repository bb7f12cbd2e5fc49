#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
// The answers of check_record_header and open_data_file.
enum VoxelFileError : std::int32_t
{
    VOXEL_FILE_OK = 0,
    VOXEL_FILE_SHORT_HEADER = 3,
    VOXEL_FILE_WRONG_MAGIC = 4,
    VOXEL_FILE_WRONG_VERSION = 5,
    VOXEL_FILE_MISSING = 7,
    VOXEL_FILE_CANNOT_OPEN = 12,
};

// Reads a record's four-letter magic and version byte: 0 when both match, 3 when fewer than 4
// bytes could be read, 4 for another magic, 5 for another version (reported in versionRead).
std::int32_t check_record_header(ZEPH::DataStream& stream, std::uint8_t version, const char (&magic)[5],
                                 std::uint8_t& versionRead);

// Opens a file for reading: 7 when it is missing, 12 when it does not open. The packed game
// resources count as holding a file that exists.
std::unique_ptr<ZEPH::DataStream> open_data_file(const ZEPH::String& path, std::int32_t& error);
// The same without the error code and without the packed resources.
std::unique_ptr<ZEPH::DataStream> open_data_file(const ZEPH::String& path);

// Rewrites a file whole or not at all: write fills a stream over a temporary beside path (path's
// folders made when missing), which replaces path only when write answers true and every byte
// reached the disk. False on any failure, logged; path then keeps its old bytes.
bool write_data_file(const ZEPH::String& path, const std::function<bool(ZEPH::DataStream&)>& write);

// A read-only memory stream holding a copy of the bytes, named for the file they came from.
std::unique_ptr<ZEPH::DataStream> memory_stream_over(const ZEPH::String& name, const ZEPH::String& bytes);

// The whole file in memory: from disk, or when it is not on disk, the packed game's entry at
// the path taken relative to the engine root's game path; null when neither holds it.
std::unique_ptr<ZEPH::DataStream> open_game_file(const ZEPH::String& path);

// 0 when the folder (ending with a separator) exists or was made level by level, else 1.
std::int32_t check_directory_created(const ZEPH::String& path);
}
