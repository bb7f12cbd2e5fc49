/*
 * Gives file access that tolerates wrong letter case on a case-sensitive system. Calls that look
 * something up, such as opening, searching or measuring free space, pass through resolvePath,
 * which repairs the path part by part from directory listings. Calls that create, rename, remove
 * or copy use the path as written, with only its separators converted. The std::filesystem calls
 * that touch the disk take an error_code, so that a system failure becomes a return value instead
 * of an exception.
 */
#include "platform/fs/FileSystem.h"

#include "platform/fs/DirectoryListing.h"

#include <algorithm>
#include <filesystem>

#include <cstdio>
#include <sys/stat.h>

namespace Platform
{
namespace fs = std::filesystem;

namespace
{
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Scans greedily and remembers only the last '*'; on a mismatch that star takes one more character
// and matching resumes behind it. For "*ab" against "aab" the star first takes nothing, 'b' then
// fails against the second 'a', the star takes the first 'a', and "ab" matches the rest.
bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // Leftover stars may match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The status of the link itself is asked for, so a dangling link counts as existing.
bool entryExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The folder's entry whose name equals the part ignoring case; empty when there is none.
std::string findIgnoringCase(const std::string& folder, std::string_view part)
{
    // DirectoryListing calls resolvePath in turn. The folder passed in is already resolved, so
    // when it exists that call returns at its first check instead of searching again.
    DirectoryListing listing(folder.empty() ? std::string(".") : folder);
    std::string name;
    while (listing.next(name))
        if (equalIgnoringCase(name, part))
            return name;
    return std::string();
}
}

// If the disk holds "data/tex.png", "Data/Tex.png" is resolved in two steps: "Data" is missing and
// becomes "data", then "Tex.png" is looked up inside "data" and becomes "tex.png".
std::string FileSystem::resolvePath(std::string_view path)
{
    std::string exact = toSystemPath(path);
    if (exact.empty() || entryExists(exact))
        return exact;

    std::string resolved;
    std::size_t start = 0;
    if (exact[0] == '/')
    {
        resolved = "/";
        start = 1;
    }
    // Once a part has no match there is no folder left to list, so the remaining parts are
    // appended as written.
    bool matching = true;
    while (start <= exact.size())
    {
        std::size_t end = exact.find('/', start);
        if (end == std::string::npos)
            end = exact.size();
        const std::string_view part(exact.data() + start, end - start);
        if (!part.empty())
        {
            std::string candidate = resolved;
            if (!candidate.empty() && candidate.back() != '/')
                candidate += '/';
            const std::string folder = candidate;
            candidate += part;
            // The dot parts are left alone because a listing never returns them.
            if (matching && part != "." && part != ".." && !entryExists(candidate))
            {
                const std::string found = findIgnoringCase(folder, part);
                if (found.empty())
                    matching = false;
                else
                    candidate = folder + found;
            }
            resolved = candidate;
        }
        // A trailing slash yields no part of its own, so it is put back here.
        if (end < exact.size() && end + 1 == exact.size())
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

std::vector<FileSystem::Match> FileSystem::findMatches(std::string_view pattern)
{
    const std::string systemPattern = toSystemPath(pattern);
    const std::size_t slash = systemPattern.rfind('/');
    // The folder keeps its slash, so "/x*" searches "/" and not the current directory.
    const std::string folder = slash == std::string::npos ? std::string() : systemPattern.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? systemPattern : systemPattern.substr(slash + 1);

    std::vector<Match> matches;
    const std::string systemFolder = folder.empty() ? std::string(".") : resolvePath(folder);
    DirectoryListing listing(systemFolder);
    std::string name;
    while (listing.next(name))
    {
        if (!wildcardMatch(namePattern, name))
            continue;
        Match match;
        match.name = name;
        match.bHidden = !name.empty() && name[0] == '.';
        std::error_code error;
        // Links are followed, so a link to a folder is reported as a directory.
        match.bDirectory = fs::is_directory(fs::status(fs::path(systemFolder) / name, error));
        matches.push_back(std::move(match));
    }
    return matches;
}

bool FileSystem::getLastAccessTime(std::string_view path, std::int64_t& seconds)
{
    struct stat info;
    if (::stat(resolvePath(path).c_str(), &info) != 0)
        return false;
    seconds = static_cast<std::int64_t>(info.st_atime);
    return true;
}

std::uint64_t FileSystem::spaceToFill(std::string_view path)
{
    fs::path existing = fs::path(resolvePath(path)).lexically_normal();
    std::error_code error;
    // Climbs to the nearest existing folder. The root is its own parent, so the has_relative_path
    // test keeps the loop from running forever there; a relative path may shrink to nothing, which
    // then means the current directory.
    while (!existing.empty() && !fs::exists(existing, error) && existing.has_relative_path())
        existing = existing.parent_path();
    const fs::space_info space = fs::space(existing.empty() ? fs::path(".") : existing, error);
    if (error || space.available == static_cast<std::uintmax_t>(-1))
        return 0;
    // The comparison guards the unsigned subtraction against wrapping: 100 MiB free gives 36 MiB,
    // and 50 MiB gives 0.
    return space.available > kKeptFreeBytes ? space.available - kKeptFreeBytes : 0;
}

std::string FileSystem::toSystemPath(std::string_view path)
{
    std::string systemPath(path);
    std::replace(systemPath.begin(), systemPath.end(), '\\', '/');
    return systemPath;
}

std::FILE* FileSystem::openFile(std::string_view path, const char* mode)
{
    // A file about to be created keeps its name as written, while its folders are still matched
    // ignoring case.
    return std::fopen(resolvePath(path).c_str(), mode);
}

bool FileSystem::isDirectory(std::FILE* file)
{
    struct stat entry
    {
    };
    return ::fstat(::fileno(file), &entry) == 0 && S_ISDIR(entry.st_mode);
}

bool FileSystem::getStatus(std::string_view path, Status& status)
{
    // One stat gives the kind and the size; the path as written is tried before it is resolved
    // ignoring case, which it then resolves to itself.
    struct stat entry
    {
    };
    const std::string exact = toSystemPath(path);
    if (exact.empty() || ::stat(exact.c_str(), &entry) != 0)
    {
        const std::string resolved = resolvePath(path);
        // An unchanged path would only fail the same way again, as with a dangling link.
        if (resolved.empty() || resolved == exact || ::stat(resolved.c_str(), &entry) != 0)
            return false;
    }
    status.bDirectory = S_ISDIR(entry.st_mode);
    status.nSize = S_ISREG(entry.st_mode) ? static_cast<std::uint64_t>(entry.st_size) : 0;
    return true;
}

bool FileSystem::isLink(std::string_view path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(toSystemPath(path), error));
}

bool FileSystem::getEntryId(std::string_view path, EntryId& id)
{
    struct stat entry
    {
    };
    if (::stat(resolvePath(path).c_str(), &entry) != 0)
        return false;
    // An inode number is unique only within its device, so both are needed.
    id.nDevice = static_cast<std::uint64_t>(entry.st_dev);
    id.nInode = static_cast<std::uint64_t>(entry.st_ino);
    return true;
}

bool FileSystem::isSameEntry(std::string_view first, std::string_view second)
{
    std::error_code error;
    return fs::equivalent(resolvePath(first), resolvePath(second), error) && !error;
}

bool FileSystem::makeDirectory(std::string_view path)
{
    std::error_code error;
    // Also false when the directory already exists, since nothing was created.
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
    // fs::remove would also delete an empty directory, hence this check. A link to a folder is not
    // a directory here, so the link itself is removed.
    if (fs::is_directory(fs::symlink_status(systemPath, error)))
        return false;
    return fs::remove(systemPath, error);
}

bool FileSystem::removeDirectory(std::string_view path)
{
    std::error_code error;
    const fs::path systemPath = toSystemPath(path);
    // A link to a folder is refused, and a folder that still has entries makes fs::remove fail.
    if (!fs::is_directory(fs::symlink_status(systemPath, error)))
        return false;
    return fs::remove(systemPath, error);
}

bool FileSystem::copyFile(std::string_view from, std::string_view to)
{
    std::error_code error;
    // Without overwrite_existing, a target that already exists would be an error.
    return fs::copy_file(toSystemPath(from), toSystemPath(to), fs::copy_options::overwrite_existing, error);
}

std::string FileSystem::currentDirectory()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string() : current.string();
}
}
