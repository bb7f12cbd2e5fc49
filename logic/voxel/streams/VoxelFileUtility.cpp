/*
 * Opens files for reading from disk, or from the packed game's zip when disk has none, checks
 * record headers, and replaces files through a temporary. Both open_data_file overloads share
 * openData and differ in whether the package may vouch for a file and whether the error code
 * reaches the caller. Writing goes the other way: the caller's function fills a stream over the
 * temporary, and the target is touched only by the final commit.
 */
#include "logic/voxel/streams/VoxelFileUtility.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/stream/FileStreamDataStream.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace QUADRON
{
namespace
{
bool packedGameHolds(const ZEPH::String& path)
{
    const ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    return zips != nullptr && zips->resourceExists(path);
}

std::unique_ptr<ZEPH::DataStream> openData(const ZEPH::String& path, bool askPackedGame, std::int32_t& error)
{
    if (!ZEPH::PathUtil::IsFileExist(path) && !(askPackedGame && packedGameHolds(path)))
    {
        error = VOXEL_FILE_MISSING;
        return nullptr;
    }
    // The raw pointer is deleted here only when the open fails; on success it goes to the returned
    // stream.
    auto* file = new std::ifstream(ZEPH::ResourcePath::systemPath(path), std::ios::in | std::ios::binary);
    if (!file->is_open())
    {
        delete file;
        error = VOXEL_FILE_CANNOT_OPEN;
        return nullptr;
    }
    error = VOXEL_FILE_OK;
    return std::make_unique<ZEPH::FileStreamDataStream>(path, static_cast<std::istream*>(file), true);
}
}

std::int32_t check_record_header(ZEPH::DataStream& stream, std::uint8_t version, const char (&magic)[5],
                                 std::uint8_t& versionRead)
{
    // Four bytes, not five: the magic arrays end in a null that is not in the file.
    char read[4];
    if (stream.read(read, sizeof(read)) < sizeof(read))
        return VOXEL_FILE_SHORT_HEADER;
    if (std::memcmp(read, magic, sizeof(read)) != 0)
        return VOXEL_FILE_WRONG_MAGIC;
    // Zeroed first, so a file ending right after the magic reports version 0 instead of the
    // caller's old value.
    versionRead = 0;
    stream.read(&versionRead, 1);
    return versionRead == version ? VOXEL_FILE_OK : VOXEL_FILE_WRONG_VERSION;
}

std::unique_ptr<ZEPH::DataStream> open_data_file(const ZEPH::String& path, std::int32_t& error)
{
    return openData(path, true, error);
}

std::unique_ptr<ZEPH::DataStream> open_data_file(const ZEPH::String& path)
{
    std::int32_t ignored = 0;
    return openData(path, false, ignored);
}

bool write_data_file(const ZEPH::String& path, const std::function<bool(ZEPH::DataStream&)>& write)
{
    const std::string systemPath = ZEPH::ResourcePath::systemPath(path);
    const std::string temporary = systemPath + ".tmp";
    ZEPH::PathUtil::CreateDir(ZEPH::PathUtil::GetFileDirPath(path));
    auto* file = new std::fstream(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file->is_open())
    {
        delete file;
        ZEPH_LOG_ERROR("write_data_file could not open %s", temporary.c_str());
        return false;
    }
    ZEPH::FileStreamDataStream stream(file, true);
    // Bytes still buffered by the file stream can fail only when flushed.
    const bool written = write(stream) && file->flush().good();
    // Closed before the temporary is removed or committed, because some platforms refuse to remove
    // or rename a file that is still open.
    stream.close();
    if (!written)
    {
        std::remove(temporary.c_str());
        ZEPH_LOG_ERROR("write_data_file failed writing %s; the file keeps its old bytes", path.c_str());
        return false;
    }
    if (!Platform::DurableFile::commit(temporary, systemPath))
    {
        ZEPH_LOG_ERROR("write_data_file could not replace %s; the file keeps its old bytes", path.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<ZEPH::DataStream> memory_stream_over(const ZEPH::String& name, const ZEPH::String& bytes)
{
    if (bytes.empty())
        return std::make_unique<ZEPH::MemoryDataStream>(name, nullptr, 0, false, true);
    auto stream = std::make_unique<ZEPH::MemoryDataStream>(bytes.size(), true, true);
    if (std::uint8_t* data = stream->currentData())
        std::memcpy(data, bytes.data(), bytes.size());
    return stream;
}

std::unique_ptr<ZEPH::DataStream> open_game_file(const ZEPH::String& path)
{
    if (std::unique_ptr<ZEPH::DataStream> stream = ZEPH::FileResourceManager::ReadFileAsStream(path))
        return stream;
    ZEPH::String bytes;
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    // The zip is asked for a path relative to the game path: with game path "game/",
    // "game/a/b.bin" becomes "a/b.bin". A path without that prefix, or any path when no roots are
    // set, is asked for unchanged.
    const ZEPH::String gamePath = roots != nullptr ? roots->getGamePath() : ZEPH::String();
    ZEPH::String relative = path;
    if (!gamePath.empty() && relative.compare(0, gamePath.size(), gamePath) == 0)
        relative.erase(0, gamePath.size());
    const ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    return zips != nullptr && zips->readGameZipFile(relative, bytes) ? memory_stream_over(path, bytes) : nullptr;
}

std::int32_t check_directory_created(const ZEPH::String& path)
{
    // A path without a trailing separator fails even if the folder exists. Creation is tried only
    // when the folder is not there yet.
    if (ZEPH::PathUtil::EndsWithSeparator(path) && (ZEPH::PathUtil::IsDirExist(path) || ZEPH::PathUtil::CreateDir(path)))
        return 0;
    ZEPH_LOG_ERROR("Could not create directory");
    return 1;
}
}
