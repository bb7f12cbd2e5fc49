#include "logic/voxel/streams/VoxelFileUtility.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/stream/FileStreamDataStream.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/util/PathUtil.h"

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

std::unique_ptr<ZEPH::DataStream> openFileStream(const ZEPH::String& path, VoxelFileMode mode)
{
    const std::string systemPath = ZEPH::ResourcePath::systemPath(path);
    if (mode == VOXEL_FILE_READ)
    {
        auto* file = new std::ifstream(systemPath, std::ios::in | std::ios::binary);
        if (!file->is_open())
        {
            delete file;
            return nullptr;
        }
        return std::make_unique<ZEPH::FileStreamDataStream>(path, static_cast<std::istream*>(file), true);
    }
    auto* file = new std::fstream(systemPath, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file->is_open())
    {
        delete file;
        return nullptr;
    }
    return std::make_unique<ZEPH::FileStreamDataStream>(file, true);
}

std::unique_ptr<ZEPH::DataStream> openData(const ZEPH::String& path, VoxelFileMode mode, bool askPackedGame,
                                           std::int32_t& error)
{
    if (!ZEPH::PathUtil::IsFileExist(path) && !(askPackedGame && packedGameHolds(path)))
    {
        if (mode == VOXEL_FILE_READ)
        {
            error = VOXEL_FILE_MISSING;
            return nullptr;
        }
        ZEPH::PathUtil::CreateDir(ZEPH::PathUtil::GetFileDirPath(path));
        ZEPH::FileResourceManager::SaveToFile(path, nullptr, 0);
    }
    std::unique_ptr<ZEPH::DataStream> stream = openFileStream(path, mode);
    error = stream ? VOXEL_FILE_OK : VOXEL_FILE_CANNOT_OPEN;
    return stream;
}
}

std::int32_t check_record_header(ZEPH::DataStream& stream, std::uint8_t version, const char (&magic)[5],
                                 std::uint8_t& versionRead)
{
    char read[4];
    if (stream.read(read, sizeof(read)) < sizeof(read))
        return VOXEL_FILE_SHORT_HEADER;
    if (std::memcmp(read, magic, sizeof(read)) != 0)
        return VOXEL_FILE_WRONG_MAGIC;
    versionRead = 0;
    stream.read(&versionRead, 1);
    return versionRead == version ? VOXEL_FILE_OK : VOXEL_FILE_WRONG_VERSION;
}

std::unique_ptr<ZEPH::DataStream> open_data_file(const ZEPH::String& path, VoxelFileMode mode, std::int32_t& error)
{
    return openData(path, mode, true, error);
}

std::unique_ptr<ZEPH::DataStream> open_data_file(const ZEPH::String& path, VoxelFileMode mode)
{
    std::int32_t ignored = 0;
    return openData(path, mode, false, ignored);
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
    const ZEPH::String gamePath = roots != nullptr ? roots->getGamePath() : ZEPH::String();
    ZEPH::String relative = path;
    if (!gamePath.empty() && relative.compare(0, gamePath.size(), gamePath) == 0)
        relative.erase(0, gamePath.size());
    const ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    return zips != nullptr && zips->readGameZipFile(relative, bytes) ? memory_stream_over(path, bytes) : nullptr;
}

std::int32_t check_directory_created(const ZEPH::String& path)
{
    if (ZEPH::PathUtil::EndsWithSeparator(path) && (ZEPH::PathUtil::IsDirExist(path) || ZEPH::PathUtil::CreateDir(path)))
        return 0;
    ZEPH_LOG_ERROR("Could not create directory");
    return 1;
}
}
