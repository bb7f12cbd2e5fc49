#include "logic/voxel/streams/VoxelFileUtility.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/stream/FileStreamDataStream.h"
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

std::int32_t check_directory_created(const ZEPH::String& path)
{
    if (ZEPH::PathUtil::EndsWithSeparator(path) && (ZEPH::PathUtil::IsDirExist(path) || ZEPH::PathUtil::CreateDir(path)))
        return 0;
    ZEPH_LOG_ERROR("Could not create directory");
    return 1;
}
}
