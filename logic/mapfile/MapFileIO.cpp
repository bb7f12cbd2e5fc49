/*
 * Reads a whole file into a buffer that owns its memory, and replaces whole files through a
 * temporary path. A read tries the disk first and turns to the game archives only when the disk
 * read reports failure. Nothing is kept between calls; each buffer holds its block through a
 * shared pointer whose deleter matches the way the block was allocated.
 */
#include "logic/mapfile/MapFileIO.h"

#include "engine/memory/EngineMemory.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/resource/ZipSystemArchive.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"
#include "platform/fs/FileSystem.h"

#include <cstdio>
#include <string>

namespace QUADRON
{
namespace
{
// False when the path names no readable file. The bytes are read into memory left as it came,
// as zeroing a region file's megabytes first cost as much as reading them.
bool readFromDisk(const ZEPH::String& path, ChunkBuffer& bytes)
{
    Platform::FileSystem::Status status;
    if (!Platform::FileSystem::getStatus(std::string_view(path), status) || status.bDirectory)
        return false;
    std::FILE* file = Platform::FileSystem::openFile(std::string_view(path), "rb");
    if (!file)
        return false;
    const auto size = static_cast<std::size_t>(status.nSize);
    // An empty file still gets one byte, so the buffer has a block to point to, and the function
    // returns true: an empty file on disk therefore hides an archive entry of the same path.
    std::shared_ptr<std::uint8_t[]> block(new std::uint8_t[size == 0 ? 1 : size]);
    const std::size_t read = size == 0 ? 0 : std::fread(block.get(), 1, size, file);
    std::fclose(file);
    const std::uint8_t* begin = block.get();
    // The length is what fread delivered, not what the status promised, so a file that shrank in
    // between exposes no uninitialised bytes.
    bytes = ChunkBuffer(std::shared_ptr<const void>(std::move(block), begin), begin, read);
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
    // The archive's block is released with engineFree, not delete, once the last buffer sharing it
    // is gone.
    std::shared_ptr<const void> owner(block, [](const void* p) { ZEPH::engineFree(const_cast<void*>(p)); });
    return ChunkBuffer(std::move(owner), static_cast<const std::uint8_t*>(block), static_cast<std::size_t>(size));
}
}

ChunkBuffer MapFileIO::readWhole(const ZEPH::String& path)
{
    ChunkBuffer bytes;
    if (readFromDisk(path, bytes))
        return bytes;
    return readFromGameArchives(path);
}

ZEPH::String MapFileIO::temporaryPathOf(const ZEPH::String& path)
{
    return path + ".tmp.mca";
}

bool MapFileIO::writeReplacing(const ZEPH::String& path, const void* data, std::size_t size)
{
    return Platform::DurableFile::replace(std::string_view(path), std::string_view(temporaryPathOf(path)), data, size);
}
}
