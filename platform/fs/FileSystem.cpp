#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <filesystem>

namespace Platform
{
namespace fs = std::filesystem;

std::string FileSystem::toSystemPath(std::string_view path)
{
    std::string systemPath(path);
    std::replace(systemPath.begin(), systemPath.end(), '\\', '/');
    return systemPath;
}

std::FILE* FileSystem::openFile(std::string_view path, const char* mode)
{
    return std::fopen(toSystemPath(path).c_str(), mode);
}

bool FileSystem::getStatus(std::string_view path, Status& status)
{
    std::error_code error;
    const fs::path systemPath = toSystemPath(path);
    const fs::file_status entry = fs::status(systemPath, error);
    if (error || !fs::exists(entry))
        return false;
    status.bDirectory = fs::is_directory(entry);
    status.nSize = 0;
    if (fs::is_regular_file(entry))
    {
        const std::uintmax_t size = fs::file_size(systemPath, error);
        if (error)
            return false;
        status.nSize = size;
    }
    return true;
}

bool FileSystem::isLink(std::string_view path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(toSystemPath(path), error));
}

bool FileSystem::makeDirectory(std::string_view path)
{
    std::error_code error;
    return fs::create_directory(toSystemPath(path), error);
}

bool FileSystem::rename(std::string_view from, std::string_view to)
{
    std::error_code error;
    fs::rename(toSystemPath(from), toSystemPath(to), error);
    return !error;
}

bool FileSystem::removeFile(std::string_view path)
{
    std::error_code error;
    const fs::path systemPath = toSystemPath(path);
    if (fs::is_directory(fs::symlink_status(systemPath, error)))
        return false;
    return fs::remove(systemPath, error);
}

bool FileSystem::removeDirectory(std::string_view path)
{
    std::error_code error;
    const fs::path systemPath = toSystemPath(path);
    if (!fs::is_directory(fs::symlink_status(systemPath, error)))
        return false;
    return fs::remove(systemPath, error);
}

bool FileSystem::copyFile(std::string_view from, std::string_view to)
{
    std::error_code error;
    return fs::copy_file(toSystemPath(from), toSystemPath(to), fs::copy_options::overwrite_existing, error);
}

std::string FileSystem::currentDirectory()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string() : current.string();
}
}
