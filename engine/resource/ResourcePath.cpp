#include "engine/resource/ResourcePath.h"

#include "engine/log/Log.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "platform/fs/FileSystem.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace ZEPH
{
namespace
{
// The path with every link of its existing part resolved, made absolute first (a relative path
// none of whose parts exists would stay relative); empty when that fails.
std::filesystem::path resolvedPath(const String& path)
{
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(std::string(path.data(), path.size())), error);
    if (error)
        return {};
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? std::filesystem::path() : resolved;
}

// Compared by the system's own parts ('/' only): the text rules take '\\' for a separator too,
// and a resolved name holding "..\\" would climb for them where the system does not.
bool startsWithParts(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto part = path.begin();
    for (const std::filesystem::path& folderPart : folder)
    {
        // The empty part of a trailing separator.
        if (folderPart.empty())
            continue;
        if (part == path.end() || *part != folderPart)
            return false;
        ++part;
    }
    return true;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}

bool ResourcePath::hasRoot(const String& name)
{
    if (name.empty())
        return false;
    return isSeparator(name[0]) || (name.size() > 1 && isLetter(name[0]) && name[1] == ':');
}

bool ResourcePath::isAbsoluteLooking(const String& name)
{
    return !name.empty() && (name[0] == '.' || hasRoot(name));
}

String ResourcePath::join(const String& first, const String& second)
{
    if (first.empty() || hasRoot(second))
        return second;
    if (isSeparator(first.back()))
        return first + second;
    return first + "/" + second;
}

std::string ResourcePath::systemPath(const String& path)
{
    const String local = PathUtil::toSystemEncoding(path);
    return Platform::FileSystem::resolvePath(std::string_view(local.data(), local.size()));
}

bool ResourcePath::staysInside(const String& name)
{
    if (hasRoot(name))
        return false;
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::size_t length = end - start;
        if (length == 2 && name.compare(start, 2, "..") == 0)
        {
            if (--depth < 0)
                return false;
        }
        else if (length != 0 && !(length == 1 && name[start] == '.'))
            ++depth;
        start = end + 1;
    }
    return true;
}

String ResourcePath::normalise(const String& path)
{
    String prefix;
    std::size_t start = 0;
    if (!path.empty() && isSeparator(path[0]))
    {
        prefix = "/";
        start = 1;
    }
    else if (path.size() > 1 && isLetter(path[0]) && path[1] == ':')
    {
        prefix = path.substr(0, 2) + "/";
        start = 2;
    }
    std::vector<String> parts;
    while (start <= path.size())
    {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const String part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (prefix.empty())
                parts.push_back(part);
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    // A relative path whose first part reads as a drive ("./C:") keeps "./", or normalising it
    // again would give it a root.
    if (prefix.empty() && !parts.empty() && parts[0].size() > 1 && isLetter(parts[0][0]) && parts[0][1] == ':')
        prefix = "./";
    String result = prefix;
    for (std::size_t i = 0; i < parts.size(); ++i)
        result += (i == 0 ? "" : "/") + parts[i];
    return result;
}

bool ResourcePath::isUnder(const String& path, const String& folder)
{
    // A folder that normalises to nothing ("", "./") contains nothing.
    String base = normalise(folder);
    if (base.empty())
        return false;
    if (base.back() != '/')
        base += '/';
    const String target = normalise(path) + "/";
    return target.compare(0, base.size(), base) == 0;
}

bool ResourcePath::isInsideAny(const String& path, std::initializer_list<String> folders)
{
    if (staysInside(path))
        return true;
    for (const String& folder : folders)
        if (isUnder(path, folder))
            return true;
    return false;
}

bool ResourcePath::resolvesInsideAny(const String& path, std::initializer_list<String> folders)
{
    const std::filesystem::path target = resolvedPath(path);
    if (target.empty())
        return false;
    for (const String& folder : folders)
    {
        if (folder.empty())
            continue;
        const std::filesystem::path resolvedFolder = resolvedPath(folder);
        if (!resolvedFolder.empty() && startsWithParts(target, resolvedFolder))
            return true;
    }
    return false;
}

bool ResourcePath::isContainedName(const String& name, const char* source)
{
    if (staysInside(name))
        return true;
    ZEPH_LOG_ERROR("Refused path outside the resource folders from %s: %s", source, name.c_str());
    return false;
}

String ResourcePath::fileInsideFolder(const String& folder, const String& name)
{
    if (folder.empty() || name.empty() || name.find('\0') != String::npos || !staysInside(name))
        return String();
    String path = join(folder, name);
    return resolvesInsideAny(path, {folder}) ? path : String();
}
}
