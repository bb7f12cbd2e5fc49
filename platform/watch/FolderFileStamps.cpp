/*
 * Finds changed files by comparing two listings of the same folders. take stores the root, the
 * folders and a first set of stamps; lookAgain lists the folders afresh, pairs the result with the
 * stored stamps and keeps it as the base for the next look. note refreshes one stamp in between,
 * so a change already told is not told twice.
 */
#include "platform/watch/FolderFileStamps.h"

#include <cstring>
#include <iterator>
#include <dirent.h>
#include <sys/stat.h>

namespace Platform
{
void FolderFileStamps::take(std::string_view root, const std::vector<std::string>& folders)
{
    m_strRoot.assign(root);
    if (!m_strRoot.empty() && m_strRoot.back() != '/')
        m_strRoot += '/';
    m_folders = std::set<std::string>(folders.begin(), folders.end());
    m_stamps = lookAtFolders();
}

void FolderFileStamps::note(const std::string& relativePath)
{
    const std::size_t slash = relativePath.rfind('/');
    // "a/b/c.lua" gives "a/b/" and "c.lua" gives "", the forms in which take receives its folders.
    const std::string folder = slash == std::string::npos ? std::string() : relativePath.substr(0, slash + 1);
    if (m_folders.count(folder) == 0)
        return;
    Stamp stamp;
    if (stampOf(relativePath, stamp))
        m_stamps[relativePath] = stamp;
    else
        m_stamps.erase(relativePath);
}

// report runs while before points into m_stamps, so it must not call take or note on this object.
void FolderFileStamps::lookAgain(const Report& report)
{
    using Action = DirectoryChange::Action;
    Stamps now = lookAtFolders();
    auto before = m_stamps.begin();
    auto after = now.begin();
    // Both are in path order: one walk pairs them. What report refuses goes back as it was known;
    // a removed file's path comes before after's, so putting it back leaves after in place.
    while (before != m_stamps.end() || after != now.end())
    {
        if (after == now.end() || (before != m_stamps.end() && before->first < after->first))
        {
            if (!report({Action::Removed, before->first}))
                now.insert(*before);
            ++before;
        }
        else if (before == m_stamps.end() || after->first < before->first)
            after = report({Action::Added, after->first}) ? std::next(after) : now.erase(after);
        else
        {
            // With the old stamp put back, the file differs again at the next look.
            if (!(before->second == after->second) && !report({Action::Modified, after->first}))
                after->second = before->second;
            ++before;
            ++after;
        }
    }
    m_stamps = std::move(now);
}

FolderFileStamps::Stamps FolderFileStamps::lookAtFolders() const
{
    Stamps stamps;
    for (const std::string& folder : m_folders)
    {
        DIR* entries = ::opendir((m_strRoot + folder).c_str());
        // A folder that cannot be opened adds no files, so lookAgain finds those known in it
        // removed.
        if (entries == nullptr)
            continue;
        while (const dirent* entry = ::readdir(entries))
        {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const std::string path = folder + entry->d_name;
            Stamp stamp;
            if (stampOf(path, stamp))
                stamps.emplace(path, stamp);
        }
        ::closedir(entries);
    }
    return stamps;
}

bool FolderFileStamps::stampOf(const std::string& relativePath, Stamp& stamp) const
{
    struct stat status;
    // stat follows links: a link to a regular file gets its target's stamp. Folders, and files
    // gone since the listing, get none.
    if (::stat((m_strRoot + relativePath).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp.nSize = static_cast<std::uint64_t>(status.st_size);
    stamp.nInode = static_cast<std::uint64_t>(status.st_ino);
    // 5 s and 20 ns become 5000000020.
    stamp.nModifiedNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return true;
}
}
