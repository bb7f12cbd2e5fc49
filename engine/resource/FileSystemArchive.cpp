/*
 * Serves the files of one disk folder as a resource archive, with reads, listings, pattern
 * searches and existence checks. Reads and existence checks build the path from the base folder,
 * the archive name and the file name, and ask the disk each time. A read finds the size, compares
 * the MD5 where one is expected and returns a stream over the file. Digests that matched are kept
 * by full path until unload clears them, so a later read of the same path skips the hashing.
 */
#include "engine/resource/FileSystemArchive.h"

#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/stream/FileStreamDataStream.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace ZEPH
{
FileSystemArchive::FileSystemArchive(const String& name, const String& type, const String& baseFolder,
                                     bool indexByPath, std::int32_t creationValue)
    : Archive(name, type, creationValue), m_strBaseFolder(baseFolder), m_bIndexByPath(indexByPath)
{
}

void FileSystemArchive::unload()
{
    m_verifiedDigests.clear();
}

String FileSystemArchive::getFullPath(const String& name) const
{
    return ResourcePath::join(m_strBaseFolder, ResourcePath::join(getName(), name));
}

std::unique_ptr<DataStream> FileSystemArchive::open(const String& name, const String& expectedMD5)
{
    String fullPath = getFullPath(name);
    std::uint64_t size = 0;
    if (!PathUtil::GetFileSize(fullPath, size))
    {
        fullPath += ".dat";
        if (!PathUtil::GetFileSize(fullPath, size))
        {
            // errno is copied first because later calls, the logging included, may overwrite it.
            // Control then goes on with size 0, and the digest check or the open below decides
            // between null and an exception.
            const int error = errno;
            ZEPH_LOG_ERROR("FileSystemArchive error  code %d    msg %s  fullPath %s", error, std::strerror(error),
                           fullPath.c_str());
        }
    }

    if (expectedMD5.size() == 32 && getFlags() == 0 && !checkMD5(fullPath, expectedMD5))
        return nullptr;

    auto* stream = new std::ifstream(ResourcePath::systemPath(fullPath), std::ios::in | std::ios::binary);
    if (!stream->is_open())
    {
        // Nothing else owns the raw stream yet, so it must be deleted before the throw.
        delete stream;
        __ZephThrowException(StringUtil::Format("Error: Cannot open file: %s in FileSystemArchive::open", name.c_str()),
                             __FILE__, __LINE__);
    }
    return std::make_unique<FileStreamDataStream>(name, stream, static_cast<std::size_t>(size), true);
}

bool FileSystemArchive::checkMD5(const String& fullPath, const String& expectedMD5)
{
    MD5::Digest digest;
    bool computed = false;
    // A remembered digest replaces reading the file, but it is still compared below, since the
    // caller may expect a different MD5 this time.
    const auto known = m_verifiedDigests.find(fullPath);
    if (known != m_verifiedDigests.end())
        digest = known->second;
    else
    {
        std::ifstream file(ResourcePath::systemPath(fullPath), std::ios::in | std::ios::binary);
        if (!file.is_open())
        {
            ZEPH_LOG_ERROR("FileSystemArchive::open can't open file: %s", fullPath.c_str());
            return false;
        }
        MD5 md5(file);
        digest = md5.digest();
        computed = true;
    }

    MD5::Digest expected;
    for (unsigned i = 0; i < 16; ++i)
    {
        // Two hex digits make one byte: i = 1 takes characters 2 and 3, and "ff" gives 255. The
        // closing zero ends the text for sscanf.
        const char pair[3] = {expectedMD5[2 * i], expectedMD5[2 * i + 1], '\0'};
        if (std::sscanf(pair, "%2hhx", &expected[i]) != 1)
        {
            ZEPH_LOG_ERROR("FileSystemArchive::open can't scanf byte: %s, %u, %s", fullPath.c_str(), i,
                           expectedMD5.c_str());
            return false;
        }
    }
    if (expected != digest)
    {
        ZEPH_LOG_ERROR("MD5 dont match to file: %s %s %s", fullPath.c_str(),
                       toHexString(digest.data(), digest.size()).c_str(), expectedMD5.c_str());
        return false;
    }
    // Only a digest that matched is stored, so a file that failed is hashed again at its next
    // open.
    if (computed)
        m_verifiedDigests[fullPath] = digest;
    return true;
}

StringVector FileSystemArchive::list(bool recursive, bool directories)
{
    (void)recursive;
    const String folder = ResourcePath::join(m_strBaseFolder, getName());
    StringVector names;
    if (!m_bIndexByPath)
    {
        PathUtil::EnumFilesInDir(names, folder, directories, false, false, true, false);
        return names;
    }
    PathUtil::EnumFilesInDir(names, folder, directories, true, true, true, false);
    if (!m_strBaseFolder.empty())
        for (String& path : names)
            path = PathUtil::GetRelativePath(path, folder);
    return names;
}

std::unique_ptr<FileInfoList> FileSystemArchive::listFileInfo(bool recursive, bool directories)
{
    (void)recursive, (void)directories;
    return std::make_unique<FileInfoList>();
}

StringVector FileSystemArchive::find(const String& pattern, bool recursive, bool directories)
{
    (void)recursive;
    // Matches get the pattern's folder part put back in front: "a/b*.x" has prefix "a/", so a
    // match named "b1.x" is returned as "a/b1.x". Without a separator the prefix is empty.
    const std::size_t lastSeparator = pattern.find_last_of("/\\");
    const String prefix = lastSeparator == String::npos ? String() : pattern.substr(0, lastSeparator + 1);
    const String search = ResourcePath::join(getName(), pattern);
    const String local = PathUtil::toSystemEncoding(search);
    if (local.empty())
        return {};

    StringVector found;
    for (const auto& match : Platform::FileSystem::findMatches(std::string_view(local.data(), local.size())))
    {
        if (match.bDirectory != directories || match.bHidden)
            continue;
        const String name = PathUtil::fromSystemEncoding(String(match.name.c_str()));
        found.push_back(prefix + name);
    }
    return found;
}

bool FileSystemArchive::exists(const String& name) const
{
    const String fullPath = getFullPath(name);
    std::uint64_t size = 0;
    if (!PathUtil::GetFileSize(fullPath, size))
        return false;
    if (!ResourcePath::hasRoot(name))
        return true;
    // A rooted name counts only when the full path begins with the archive's name. Both are
    // lowered first, so "/Data/UI/a.png" belongs to archive "/data/ui".
    String lowerPath(fullPath), lowerArchive(getName());
    StringUtil::LowerCase(lowerPath);
    StringUtil::LowerCase(lowerArchive);
    return lowerPath.compare(0, lowerArchive.size(), lowerArchive) == 0;
}
}
