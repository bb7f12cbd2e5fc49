#pragma once

#include "platform/watch/DirectoryWatch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
// The size, modification time and identity of every file directly in chosen folders of a
// watched tree: what a watcher looks at again once its watch lost changes, to tell which files
// were added, removed or written while the reports were lost. Paths are relative to the tree's
// root with '/' separators, as the watch names them. One thread at a time.
class FolderFileStamps
{
public:
    // Looks at the files of each folder ("" for the root itself, else ending in '/'), in place
    // of any earlier look. A folder that does not exist has no files yet.
    void take(std::string_view root, const std::vector<std::string>& folders);
    // A file whose change was told onward: its stamp as it is now, so that the next look tells
    // it only if it changes again. A path outside the folders is ignored.
    void note(const std::string& relativePath);
    // Looks again and hands report what changed since, in path order: files added, removed or
    // written (a rename shows as its old name removed and its new one added). A change report
    // refuses (answers false) leaves its file as last known, so that the next look tells it again.
    using Report = std::function<bool(const DirectoryChange& change)>;
    void lookAgain(const Report& report);

private:
    struct Stamp
    {
        std::uint64_t nSize = 0;
        std::uint64_t nInode = 0;
        std::int64_t nModifiedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::map<std::string, Stamp>;

    Stamps lookAtFolders() const;
    bool stampOf(const std::string& relativePath, Stamp& stamp) const;

    std::string m_strRoot;
    std::set<std::string> m_folders;
    Stamps m_stamps;
};
}
