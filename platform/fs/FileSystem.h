#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// The file-system calls of the engine. Paths may use '\' or '/'; each call turns '\' into '/'
// before it reaches the system. Nothing here logs; a failure is a false, null or empty answer.
//
// Game packages are made on a system whose file names ignore case, so the calls that find a
// file (open, status, listing, pattern search) answer as that system would: the exact name
// first, then, for each part of the path that does not exist as written, the entry of its
// folder whose name equals it ignoring ASCII case.
class FileSystem
{
public:
    struct Match
    {
        std::string name;
        bool bDirectory = false;
        bool bHidden = false; // a name that starts with '.'
    };

    // The separator that joined paths get on this system ('\\' on Windows).
    static constexpr char kJoinSeparator = '/';

    struct Status
    {
        bool bDirectory = false;
        std::uint64_t nSize = 0; // 0 for a directory
    };

    // What the system knows one file or folder by: two paths that reach the same one (through
    // links, dot parts or another case) give the same id.
    struct EntryId
    {
        std::uint64_t nDevice = 0;
        std::uint64_t nInode = 0;
        auto operator<=>(const EntryId&) const = default;
    };

    // The C runtime's fopen with its mode text ("rb", "wb", ...); null on failure.
    static std::FILE* openFile(std::string_view path, const char* mode);
    // Whether an open file is a folder: the C runtime opens one for reading like a file.
    static bool isDirectory(std::FILE* file);

    // Follows symbolic links: false when the path names nothing the system can report (also a
    // dangling link).
    static bool getStatus(std::string_view path, Status& status);

    // True when the path itself is a symbolic link, whatever it points at.
    static bool isLink(std::string_view path);

    // The id of what the path names, links followed; false when it names nothing.
    static bool getEntryId(std::string_view path, EntryId& id);

    // Whether both paths name one existing file or folder, links followed and names matched as
    // open matches them; false when either names nothing.
    static bool isSameEntry(std::string_view first, std::string_view second);

    // Creates one directory whose parent exists.
    static bool makeDirectory(std::string_view path);

    // Renames a file or directory; an existing file at the target is replaced.
    static bool rename(std::string_view from, std::string_view to);

    // Removes a file; a directory is refused.
    static bool removeFile(std::string_view path);

    // Removes an empty directory.
    static bool removeDirectory(std::string_view path);

    // Copies a file's content over the target (created or replaced); refuses to copy a file
    // onto itself.
    static bool copyFile(std::string_view from, std::string_view to);

    // The process's current directory; empty when the system cannot tell.
    static std::string currentDirectory();

    // The path as the system takes it: every '\' turned into '/'.
    static std::string toSystemPath(std::string_view path);

    // The system path of an existing file or folder, its parts matched ignoring case where the
    // exact name is missing; a path that names nothing keeps its unmatched parts as written.
    static std::string resolvePath(std::string_view path);

    // The entries of the pattern's folder whose names match its last part ('*' any run, '?' one
    // character, ASCII case ignored), in the system's order. "a/b/*.png" searches "a/b".
    static std::vector<Match> findMatches(std::string_view pattern);

    // The last access time in seconds since 1970.
    static bool getLastAccessTime(std::string_view path, std::int64_t& seconds);

    // What the system and other programs are left of a disk after a write fills it up.
    static constexpr std::uint64_t kKeptFreeBytes = std::uint64_t(64) << 20;
    // The bytes a write below the path may take: the space free to this user on its file system
    // (of the nearest folder along it that exists) less kKeptFreeBytes; 0 when the system cannot
    // tell.
    static std::uint64_t spaceToFill(std::string_view path);
};
}
