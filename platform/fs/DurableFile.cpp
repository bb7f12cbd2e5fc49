#include "platform/fs/DurableFile.h"

#include "platform/fs/FileSystem.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace Platform
{
namespace
{
bool writeAll(int descriptor, const void* data, std::size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeSynced(const std::string& path, const void* data, std::size_t size)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    const bool written = writeAll(descriptor, data, size) && ::fsync(descriptor) == 0;
    return ::close(descriptor) == 0 && written;
}

bool syncWritten(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    return ::close(descriptor) == 0 && synced;
}

// The folder's entry for the renamed file reaches the disk only when the folder is flushed.
bool syncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    return ::close(descriptor) == 0 && synced;
}

// Flushes the temporary with flush (which writes it, or finds it written), then renames it over
// the path and flushes the folder; the temporary is removed on any failure.
template <typename Flush>
bool replaceThrough(std::string_view path, std::string_view temporary, Flush flush)
{
    const std::string systemPath = FileSystem::toSystemPath(path);
    const std::string systemTemporary = FileSystem::toSystemPath(temporary);
    if (systemPath.empty() || systemTemporary.empty() || systemPath == systemTemporary)
        return false;
    if (!flush(systemTemporary) || ::rename(systemTemporary.c_str(), systemPath.c_str()) != 0)
    {
        ::unlink(systemTemporary.c_str());
        return false;
    }
    // The new bytes are in place; a folder that cannot be flushed still reports the failure.
    return syncFolderOf(systemPath);
}
}

bool DurableFile::replace(std::string_view path, std::string_view temporary, const void* data, std::size_t size)
{
    return replaceThrough(path, temporary, [&](const std::string& file) { return writeSynced(file, data, size); });
}

bool DurableFile::commit(std::string_view temporary, std::string_view path)
{
    return replaceThrough(path, temporary, syncWritten);
}

bool DurableFile::replace(std::string_view path, const void* data, std::size_t size)
{
    return replace(path, std::string(path) + ".tmp", data, size);
}
}
