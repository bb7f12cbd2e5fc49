#include "logic/mapfile/MapFileIO.h"

#include "engine/memory/EngineMemory.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/resource/ZipSystemArchive.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/FileSystem.h"

#include <cstdio>
#include <string>

namespace QUADRON
{
namespace
{
bool readFromDisk(const ZEPH::String& path, std::string& bytes)
{
    Platform::FileSystem::Status status;
    if (!Platform::FileSystem::getStatus(std::string_view(path), status) || status.bDirectory)
        return false;
    std::FILE* file = Platform::FileSystem::openFile(std::string_view(path), "rb");
    if (!file)
        return false;
    bytes.resize(status.nSize);
    const std::size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(read);
    return true;
}

ChunkBuffer readFromGameArchives(const ZEPH::String& path)
{
    ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    if (!zips)
        return ChunkBuffer();
    const ZEPH::String absolute = ZEPH::PathUtil::GetFullPath(path);
    ZEPH::ZipSystemArchive* archive = zips->getArchByAbsPath(absolute);
    if (!archive)
        return ChunkBuffer();
    std::uint64_t size = 0;
    void* block = archive->readAsBuffer(zips->getRelaPathByAbsPath(absolute), &size);
    if (!block)
        return ChunkBuffer();
    std::shared_ptr<const void> owner(block, [](const void* p) { ZEPH::engineFree(const_cast<void*>(p)); });
    return ChunkBuffer(std::move(owner), static_cast<const std::uint8_t*>(block), static_cast<std::size_t>(size));
}
}

ChunkBuffer MapFileIO::readWhole(const ZEPH::String& path)
{
    std::string bytes;
    if (readFromDisk(path, bytes))
        return ChunkBuffer::fromString(std::move(bytes));
    return readFromGameArchives(path);
}

ZEPH::String MapFileIO::temporaryPathOf(const ZEPH::String& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == ZEPH::String::npos || (slash != ZEPH::String::npos && dot < slash))
        return path + ".tmp";
    return path.substr(0, dot) + ".tmp" + path.substr(dot);
}

bool MapFileIO::writeTemporary(const ZEPH::String& path, const void* data, std::size_t size)
{
    const ZEPH::String temporary = temporaryPathOf(path);
    std::FILE* file = Platform::FileSystem::openFile(std::string_view(temporary), "wb");
    if (!file)
        return false;
    const bool written = (size == 0 || std::fwrite(data, 1, size, file) == size) && std::fflush(file) == 0;
    if (std::fclose(file) != 0 || !written)
    {
        Platform::FileSystem::removeFile(std::string_view(temporary));
        return false;
    }
    return true;
}

bool MapFileIO::replaceWithTemporary(const ZEPH::String& path)
{
    const ZEPH::String temporary = temporaryPathOf(path);
    if (Platform::FileSystem::rename(std::string_view(temporary), std::string_view(path)))
        return true;
    Platform::FileSystem::removeFile(std::string_view(temporary));
    return false;
}

bool MapFileIO::writeReplacing(const ZEPH::String& path, const void* data, std::size_t size)
{
    return writeTemporary(path, data, size) && replaceWithTemporary(path);
}
}
