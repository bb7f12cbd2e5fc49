#include "engine/util/PathUtil.h"

#include "platform/fs/DirectoryListing.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>
#include <string>

namespace ZEPH
{
namespace
{
using Platform::DirectoryListing;
using Platform::FileSystem;

constexpr std::size_t kMaxPathLength = 4095;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool hasSeparator(const String& path)
{
    return path.find_first_of("/\\") != String::npos;
}

void turnBackslashes(String& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

void collapseDoubleSlashes(String& path)
{
    std::size_t position;
    while ((position = path.find("//")) != String::npos)
        path.erase(position, 1);
}

void removeTrailingSeparator(String& path)
{
    if (!path.empty() && isSeparator(path.back()))
        path.pop_back();
}

// ".", "..", ".name": a dot name that is not "./more" or "../more".
bool isDotName(const String& path)
{
    if (path.empty() || path[0] != '.')
        return false;
    if (path.size() > 2 && isSeparator(path[1]))
        return false;
    if (path.size() > 3 && path[1] == '.' && isSeparator(path[2]))
        return false;
    return true;
}

std::string toSystem(const String& path)
{
    // Every stat of a resource passes here: under a UTF-8 locale the one copy is the system's.
    if (PathUtil::utf8Locale)
        return std::string(path.data(), path.size());
    const String local = PathUtil::toSystemEncoding(path);
    return std::string(local.data(), local.size());
}

String fromSystem(const std::string& name)
{
    return PathUtil::fromSystemEncoding(String(name.data(), name.size()));
}

std::size_t separatorCount(const String& path)
{
    return static_cast<std::size_t>(std::count_if(path.begin(), path.end(), isSeparator));
}

bool systemDirectoryExists(const std::string& path)
{
    FileSystem::Status status;
    return FileSystem::getStatus(path, status) && status.bDirectory;
}

bool removeTree(const std::string& directory);

// Empties a directory (system form). Dot names stay.
bool emptyDirectory(const std::string& directory)
{
    DirectoryListing listing(directory);
    if (!listing.isOpen())
        return false;
    std::string name;
    while (listing.next(name))
    {
        if (name[0] == '.')
            continue;
        const std::string full = directory + "/" + name;
        // A link goes, never what it points at.
        if (FileSystem::isLink(full))
        {
            if (!FileSystem::removeFile(full))
                return false;
            continue;
        }
        FileSystem::Status status;
        if (!FileSystem::getStatus(full, status))
            return false;
        if (status.bDirectory ? !removeTree(full) : !FileSystem::removeFile(full))
            return false;
    }
    return true;
}

bool removeTree(const std::string& directory)
{
    return emptyDirectory(directory) && FileSystem::removeDirectory(directory);
}

// The folders a walk has entered, by the system's id: a link back up the tree would be walked
// again and again (to the system's limit of 40 links a path), and links to one folder from
// many places multiply the paths with each level. A folder is entered once a walk.
class FolderVisits
{
public:
    // False for a folder entered before.
    bool enter(const std::string& folder)
    {
        FileSystem::EntryId id;
        return !FileSystem::getEntryId(folder, id) || m_entered.insert(id).second;
    }

private:
    std::set<FileSystem::EntryId> m_entered;
};

struct FileWalk
{
    StringVector& out;
    FolderVisits& visits;
    bool bIncludeDirectories;
    bool bRecursive;
    bool bFullPath;
    bool bIncludeEmpty;
    bool bIncludeHidden;

    // The directory is entered already.
    void walk(const std::string& directory) const
    {
        DirectoryListing listing(directory);
        std::string name;
        while (listing.next(name))
        {
            if (name[0] == '.' && !(bIncludeHidden && name.size() > 1 && name[1] != '.'))
                continue;
            const std::string full = directory + "/" + name;
            FileSystem::Status status;
            if (!FileSystem::getStatus(full, status))
                continue;
            if (status.bDirectory)
            {
                if (bRecursive && !visits.enter(full))
                    continue;
                if (bIncludeDirectories)
                    out.push_back(fromSystem(full + "/"));
                if (bRecursive)
                    walk(full);
            }
            else if (bIncludeEmpty || status.nSize != 0)
            {
                out.push_back(fromSystem(bFullPath ? full : name));
            }
        }
    }
};

// Whether the path, or a folder along it, is the folder given in system form. Every prefix
// ending before a separator is asked as written (the system follows its links and dot parts)
// and once simplified (its parts may not exist yet).
bool namesOrLiesInside(const String& path, const std::string& folder)
{
    for (const String& written : {path, PathUtil::SimplifyPath(PathUtil::GetFullPath(path))})
    {
        // The last prefix, at end 0, is the root of an absolute path.
        for (std::size_t end = written.size(); end != String::npos;
             end = end == 0 ? String::npos : written.find_last_of("/\\", end - 1))
        {
            const std::string prefix = toSystem(written.substr(0, std::max<std::size_t>(end, 1)));
            if (!prefix.empty() && FileSystem::isSameEntry(prefix, folder))
                return true;
        }
    }
    return false;
}

// False when an entry could not be reported, which ends the whole listing. The directory is
// entered already.
bool walkDirectories(StringVector& out, const std::string& directory, bool recursive, FolderVisits& visits)
{
    DirectoryListing listing(directory);
    std::string name;
    while (listing.next(name))
    {
        if (name[0] == '.')
            continue;
        const std::string full = directory + "/" + name;
        FileSystem::Status status;
        if (!FileSystem::getStatus(full, status))
            return false;
        if (!status.bDirectory || (recursive && !visits.enter(full)))
            continue;
        out.push_back(fromSystem(full));
        if (recursive && !walkDirectories(out, full, recursive, visits))
            return false;
    }
    return true;
}

// The directory as the listing helpers take it: normalised, without a trailing separator,
// converted last so that no byte of a converted name is taken for a separator.
std::string listingDirectory(const String& directory)
{
    String formatted(directory);
    PathUtil::FormatFilePath(formatted);
    removeTrailingSeparator(formatted);
    return toSystem(formatted);
}
}

bool PathUtil::utf8Locale = false;

String PathUtil::toSystemEncoding(const String& path)
{
    if (utf8Locale)
        return path;
    // UTF-8 never holds a separator byte inside a character, so the source's count is its
    // structure.
    String local = StringUtil::Utf8ToLocal(path);
    return separatorCount(local) == separatorCount(path) ? local : String();
}

String PathUtil::fromSystemEncoding(const String& name)
{
    return utf8Locale ? name : StringUtil::LocalToUtf8(name);
}

void PathUtil::FormatFilePath(String& path, bool lowerCase)
{
    String scheme = path.substr(0, 5);
    StringUtil::LowerCase(scheme);
    if (path.size() > 4 && scheme == "http:")
    {
        turnBackslashes(path);
        collapseDoubleSlashes(path);
        String lowered(path);
        StringUtil::LowerCase(lowered);
        for (std::size_t position = 0; (position = lowered.find("http:/", position)) != String::npos; position += 7)
        {
            path.insert(position + 6, 1, '/');
            lowered.insert(position + 6, 1, '/');
        }
    }
    else
    {
        const bool bNetworkPath = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
        turnBackslashes(path);
        collapseDoubleSlashes(path);
        if (bNetworkPath)
            path.insert(0, 1, '/');
    }
    if (lowerCase)
        StringUtil::LowerCase(path);
}

String PathUtil::SimplifyPath(const String& path)
{
    StringVector stack;
    for (const String& piece : StringUtil::Split(path, "/\\"))
    {
        if (piece == ".")
            continue;
        if (piece == ".." && !stack.empty() && stack.back() != "..")
            stack.pop_back();
        else
            stack.push_back(piece);
    }
    String simplified;
    if (!path.empty() && isSeparator(path[0]))
        simplified += '/';
    for (std::size_t i = 0; i < stack.size(); ++i)
    {
        if (i != 0)
            simplified += '/';
        simplified += stack[i];
    }
    // With nothing left, a trailing separator would turn "./" or "a/../" into the root.
    if (!stack.empty() && isSeparator(path.back()))
        simplified += '/';
    return simplified;
}

String PathUtil::GetFullPath(const String& path)
{
    if (path.empty())
        return String();
    const bool bAbsolute = path[0] != '.' && hasSeparator(path) && (!isLetter(path[0]) || path[1] == ':');
    return SimplifyPath(bAbsolute ? path : Join(GetCurrentDir(), path));
}

String PathUtil::GetCurrentDir()
{
    std::string current = FileSystem::currentDirectory();
    if (current.size() > kMaxPathLength)
        return String();
    return fromSystem(current);
}

String PathUtil::GetRootPath(const String& path)
{
    String formatted(path);
    FormatFilePath(formatted);
    const std::size_t drive = formatted.find(":/");
    if (drive != String::npos)
        return formatted.substr(0, drive + 2);
    if (!formatted.empty() && formatted[0] == '/')
        return String("/");
    return String();
}

bool PathUtil::IsRootPath(const String& path)
{
    return path == "/" || ((path.size() == 2 || path.size() == 3) && path[1] == ':');
}

bool PathUtil::IsAbsolutePath(const String& path)
{
    if (path.empty())
        return true;
    if (path[0] == '.' || !hasSeparator(path))
        return false;
    return !isLetter(path[0]) || path[1] == ':';
}

bool PathUtil::IsRelativePath(const String& path)
{
    if (path.empty())
        return false;
    if (path[0] == '.' || !hasSeparator(path))
        return true;
    if (!isLetter(path[0]))
        return false;
    return path[1] != ':';
}

bool PathUtil::EndsWithSeparator(const String& path)
{
    return !path.empty() && isSeparator(path.back());
}

String PathUtil::joinParts(const std::string_view* parts, std::size_t count)
{
    String joined;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string_view part = parts[i];
        if (part.empty())
            continue;
        joined.append(part.data(), part.size());
        if (i + 1 < count && !isSeparator(part.back()))
            joined += FileSystem::kJoinSeparator;
    }
    return joined;
}

String PathUtil::GetFileExt(const String& name, bool withDot)
{
    const std::size_t dot = name.rfind('.');
    if (dot == String::npos)
        return String();
    return name.substr(withDot ? dot : dot + 1);
}

String PathUtil::GetFileName(const String& path, bool withExtension)
{
    String name(path);
    turnBackslashes(name);
    const std::size_t slash = name.rfind('/');
    if (slash != String::npos)
        name.erase(0, slash + 1);
    if (!withExtension)
        name = name.substr(0, name.rfind('.'));
    return name;
}

String PathUtil::GetFileDirPath(const String& path)
{
    String formatted(path);
    FormatFilePath(formatted);
    const std::size_t slash = formatted.rfind('/');
    return slash == String::npos ? String() : formatted.substr(0, slash + 1);
}

String PathUtil::GetParentDir(const String& path)
{
    String formatted(path);
    FormatFilePath(formatted);
    removeTrailingSeparator(formatted);
    return GetFileDirPath(formatted);
}

String PathUtil::GetLastDirName(const String& path)
{
    if (!EndsWithSeparator(path))
        return String();
    return GetFileName(path.substr(0, path.size() - 1), true);
}

String PathUtil::GetLastDirNameSlash(const String& path)
{
    if (!EndsWithSeparator(path))
        return String();
    return GetLastDirName(path) + '/';
}

String PathUtil::GetLastPathComponent(const String& path)
{
    if (!EndsWithSeparator(path))
        return GetFileName(path, true);
    return GetFileName(path.substr(0, path.size() - 1), true) + '/';
}

String PathUtil::GetNameAfterLastSlash(const String& path)
{
    String formatted(path);
    FormatFilePath(formatted);
    const std::size_t slash = formatted.rfind('/');
    return slash == String::npos ? String() : formatted.substr(slash + 1);
}

String PathUtil::GetRelativePath(const String& path, const String& base)
{
    String lowerPath(path);
    FormatFilePath(lowerPath, true);
    String lowerBase(base);
    FormatFilePath(lowerBase, true);
    if (!EndsWithSeparator(lowerBase))
        lowerBase += '/';
    if (lowerPath.compare(0, lowerBase.size(), lowerBase) != 0)
        return String();
    return path.substr(std::min(lowerBase.size(), path.size()));
}

String PathUtil::ReplaceExtension(const String& path, const String& extension)
{
    String replaced(path);
    turnBackslashes(replaced);
    replaced = replaced.substr(0, replaced.rfind('.'));
    replaced += extension;
    FormatFilePath(replaced);
    return replaced;
}

String PathUtil::ResolveResourcePath(const String& path, const String& fileName)
{
    if (path.size() < 3)
        return path;
    if (path[0] == '@')
        return String("@");
    if (path[0] == '/')
        return "plugin" + path;
    if (path.compare(0, 3, "map") == 0)
    {
        String resolved = Join(path, GetFileName(fileName, true));
        FormatFilePath(resolved);
        return resolved;
    }
    return path;
}

String PathUtil::GetTimeStampName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (const std::tm* converted = std::localtime(&now))
        local = *converted;
    char text[32];
    const std::size_t length = std::strftime(text, sizeof(text), "%Y_%m_%d_%H_%M_%S", &local);
    return String(text, length);
}

bool PathUtil::IsFileExist(const String& path)
{
    if (EndsWithSeparator(path) || isDotName(path))
        return false;
    FileSystem::Status status;
    return FileSystem::getStatus(toSystem(path), status) && !status.bDirectory;
}

bool PathUtil::IsDirExist(const String& path)
{
    if (IsRootPath(path))
        return true;
    String directory(path);
    removeTrailingSeparator(directory);
    if (isDotName(directory))
        return true;
    return systemDirectoryExists(toSystem(directory));
}

bool PathUtil::GetFileSize(const String& path, std::uint64_t& size)
{
    FileSystem::Status status;
    if (!FileSystem::getStatus(toSystem(path), status))
        return false;
    size = status.nSize;
    return true;
}

std::uint64_t PathUtil::GetFileLength(const String& path)
{
    FileSystem::Status status;
    if (!FileSystem::getStatus(toSystem(path), status) || status.bDirectory)
        return 0;
    return status.nSize;
}

bool PathUtil::CreateDir(const String& path)
{
    if (path.size() > kMaxPathLength)
        return false;
    String chain = GetRootPath(path);
    for (const String& piece : StringUtil::Split(path, "/\\"))
    {
        if ((piece.size() == 2 || piece.size() == 3) && piece[1] == ':')
            continue;
        chain += piece;
        chain += '/';
        // The system is asked for every level, dot names too: ".cache/x" needs ".cache" made.
        const std::string systemChain = toSystem(chain);
        if (!systemDirectoryExists(systemChain) && !FileSystem::makeDirectory(systemChain))
            return false;
    }
    return true;
}

bool PathUtil::EnsureDir(const String& path)
{
    if (!EndsWithSeparator(path))
        return false;
    return IsDirExist(path) || CreateDir(path);
}

bool PathUtil::DelFile(const String& path)
{
    return FileSystem::removeFile(toSystem(path));
}

bool PathUtil::DelDir(const String& path)
{
    return emptyDirectory(listingDirectory(path));
}

bool PathUtil::DelPath(const String& path)
{
    const std::string target = listingDirectory(path);
    FileSystem::Status status;
    if (FileSystem::isLink(target) || (FileSystem::getStatus(target, status) && !status.bDirectory))
        return FileSystem::removeFile(target);
    if (!FileSystem::getStatus(target, status))
        return false;
    return removeTree(target);
}

bool PathUtil::RenameFile(const String& from, const String& to)
{
    return FileSystem::rename(toSystem(from), toSystem(to));
}

bool PathUtil::CopyFile(const String& from, const String& to, bool /*flag*/)
{
    const String directory = GetFileDirPath(to);
    if (directory.empty() || !CreateDir(directory))
        return false;
    if (!FileSystem::copyFile(toSystem(from), toSystem(to)))
        return false;
    return GetFileLength(to) == GetFileLength(from);
}

namespace
{
bool copyTree(const String& from, const String& to, bool flag, bool continueOnError, FolderVisits& visits)
{
    String source(from);
    PathUtil::FormatFilePath(source);
    if (!PathUtil::EndsWithSeparator(source))
        source += '/';
    String target(to);
    PathUtil::FormatFilePath(target);
    if (!PathUtil::EndsWithSeparator(target))
        target += '/';
    // A tree copied into itself, however the two paths are written (dot parts, case, links),
    // copies its own copy again wherever the listing sees it, level after level, until its paths
    // are too long.
    const std::string systemSource = toSystem(source);
    if (namesOrLiesInside(target, systemSource))
        return false;
    if (!visits.enter(systemSource))
        return true;

    DirectoryListing listing(systemSource);
    if (!listing.isOpen())
        return false;
    std::string systemName;
    while (listing.next(systemName))
    {
        if (systemName[0] == '.')
            continue;
        const String name = fromSystem(systemName);
        const String entry = source + name;
        FileSystem::Status status;
        if (!FileSystem::getStatus(toSystem(entry), status))
            return false;
        const bool bCopied = status.bDirectory
                                 ? copyTree(entry + "/", target + name + "/", flag, continueOnError, visits)
                                 : PathUtil::CopyFile(entry, target + name, flag);
        if (!bCopied && !continueOnError)
            return false;
    }
    return true;
}
}

bool PathUtil::CopyDir(const String& from, const String& to, bool flag, bool continueOnError)
{
    FolderVisits visits;
    return copyTree(from, to, flag, continueOnError, visits);
}

bool PathUtil::CopyPath(const String& from, const String& to)
{
    FileSystem::Status status;
    if (!FileSystem::getStatus(toSystem(from), status))
        return false;
    return status.bDirectory ? CopyDir(from, to, true, true) : CopyFile(from, to);
}

void PathUtil::EnumFilesInDir(StringVector& out, const String& directory, bool includeDirectories, bool recursive,
                              bool fullPath, bool includeEmpty, bool includeHidden)
{
    FolderVisits visits;
    const std::string top = listingDirectory(directory);
    visits.enter(top);
    const FileWalk walk{out, visits, includeDirectories, recursive, fullPath, includeEmpty, includeHidden};
    walk.walk(top);
}

void PathUtil::EnumDirsInDir(StringVector& out, const String& directory, bool recursive)
{
    FolderVisits visits;
    const std::string top = listingDirectory(directory);
    visits.enter(top);
    walkDirectories(out, top, recursive, visits);
}
}
