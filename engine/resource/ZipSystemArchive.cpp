/*
 * Reads and writes the entries of one zip and keeps an in-memory listing of its folders. The
 * constructor builds the listing and path sets once from the entry names, while reads, existence
 * checks and timestamps ask the zip itself through locate. Public methods that touch the zip
 * handle take the shared lock, and the private helpers rely on their caller holding it. A write
 * commits by closing the handle, and ensureOpen brings it back on the next use.
 */
#include "engine/resource/ZipSystemArchive.h"

#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"
#include "engine/util/PathUtil.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
// Zip tools on Windows write "asset\\sub\\" for folders and '\\' between names.
bool isFolderName(const std::string& name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// The view borrows the string's storage, so text has to outlive it.
std::string_view viewOf(const String& text)
{
    return std::string_view(text.data(), text.size());
}

// Every folder above an entry is indexed by its whole path, so an entry name's cost grows with
// its length times its depth: one 64 KiB name of single-letter folders would index gigabytes.
// No disk holds a longer path, and no game's tree is nearly this deep.
constexpr std::size_t kMaxEntryNameLength = 4096;
constexpr std::size_t kMaxEntryFolderDepth = 32;

// Depth is the number of separators of either kind: "a/b\\c.txt" counts two.
bool indexableEntryName(const std::string& name)
{
    return name.size() <= kMaxEntryNameLength &&
           std::size_t(std::count_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\'; })) <=
               kMaxEntryFolderDepth;
}
}

std::recursive_mutex& ZipSystemArchive::zipLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// A zip that cannot be opened still gives a usable object with an empty listing. Later calls try
// to open it again, but the listing is not rebuilt.
ZipSystemArchive::ZipSystemArchive(const String& name, const String& path) : m_strPath(path), m_strName(name)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    buildIndex();
}

ZipSystemArchive::~ZipSystemArchive()
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    m_zip.close();
}

bool ZipSystemArchive::ensureOpen()
{
    if (!m_bOpen)
        m_bOpen = m_zip.open(viewOf(m_strPath));
    return m_bOpen;
}

void ZipSystemArchive::buildIndex()
{
    if (!ensureOpen())
        return;
    std::map<String, StringSet, std::less<String>, SA<std::pair<const String, StringSet>>> children;
    for (const std::string& entry : m_zip.entryNames())
    {
        // Folders are derived from the file paths below, so a folder that holds no file does not
        // appear in the listing.
        if (isFolderName(entry))
            continue;
        if (!indexableEntryName(entry))
        {
            ZEPH_LOG_ERROR("ZipSystemArchive: entry name of %zu bytes past %zu bytes or %zu folders left out of %s",
                           entry.size(), kMaxEntryNameLength, kMaxEntryFolderDepth, m_strPath.c_str());
            continue;
        }
        String name(entry.c_str(), entry.size());
        if (name.find('\\') != String::npos)
        {
            std::replace(name.begin(), name.end(), '\\', '/');
            // The zip knows the entry only by its original spelling, which locate needs to find it
            // again.
            m_rawNames.emplace(name, String(entry.c_str(), entry.size()));
        }
        children[PathUtil::GetFileDirPath(name)].insert(PathUtil::GetFileName(name));
        m_fileSet.insert(name);
        m_pathSet.insert(name);
        // Climbs from the file to the root and stops at the first folder already known, whose
        // parents were recorded with it. For "a/b/c.txt" this lists "b/" under "a/" and "a/" under
        // the root.
        for (String folder = PathUtil::GetParentDir(name); !folder.empty() && m_pathSet.insert(folder).second;
             folder = PathUtil::GetParentDir(folder))
            children[PathUtil::GetParentDir(folder)].insert(PathUtil::GetLastPathComponent(folder));
    }
    for (auto& [folder, names] : children)
        m_listing[folder] = StringList(names.begin(), names.end());
}

std::int64_t ZipSystemArchive::locate(const String& entryPath)
{
    if (!ensureOpen())
        return -1;
    // The name as given is tried first, so an entry really written with '/' wins over one written
    // with '\'.
    const std::int64_t index = m_zip.locate(viewOf(entryPath));
    if (index >= 0)
        return index;
    const auto raw = m_rawNames.find(entryPath);
    return raw == m_rawNames.end() ? -1 : m_zip.locate(viewOf(raw->second));
}

bool ZipSystemArchive::readAsBinary(const String& entryPath, String& content)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    const std::int64_t index = locate(entryPath);
    if (index < 0)
        return false;
    if (m_zip.read(std::uint64_t(index), content))
        return true;
    // Only an entry that exists but cannot be read is logged; a missing one just gives false.
    ZEPH_LOG_ERROR("ZipSystemArchive::readAsBinary error buffer==Null,entryName: %s, archive: %s", entryPath.c_str(),
                   m_strPath.c_str());
    return false;
}

void* ZipSystemArchive::readAsBuffer(const String& entryPath, std::uint64_t* sizeOut)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    const std::int64_t index = locate(entryPath);
    if (index < 0)
        return nullptr;
    String content;
    if (m_zip.read(std::uint64_t(index), content))
    {
        // An empty entry still requests one byte, so the allocator is not asked for a block of
        // size zero; the reported size stays 0.
        void* block = engineMalloc(content.empty() ? 1 : content.size());
        std::memcpy(block, content.data(), content.size());
        if (sizeOut)
            *sizeOut = content.size();
        return block;
    }
    ZEPH_LOG_ERROR("ZipSystemArchive::readAsBuffer error buffer==Null,entryName: %s, archive: %s", entryPath.c_str(),
                   m_strPath.c_str());
    return nullptr;
}

// Needs no lock, because the listing does not change after construction. The folder has to be
// spelled with its final '/', or as "" for the root; anything else gives an empty list.
ZipSystemArchive::StringList ZipSystemArchive::getFileList(const String& folder) const
{
    const auto found = m_listing.find(folder);
    return found == m_listing.end() ? StringList() : found->second;
}

bool ZipSystemArchive::isFile(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    // The zip may hold entries for folders, which locate would find, so a trailing '/' is ruled
    // out first. hasEntry accepts them.
    return !path.empty() && path.back() != '/' && locate(path) >= 0;
}

bool ZipSystemArchive::hasEntry(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    return locate(path) >= 0;
}

std::int64_t ZipSystemArchive::getEntryTimestamp(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    const std::int64_t index = locate(path);
    return index < 0 ? 0 : m_zip.getModificationTime(std::uint64_t(index));
}

// Listing and path sets keep describing the zip as it was at construction; a new entry is found
// through locate.
bool ZipSystemArchive::writeEntry(const String& path, const void* data, std::uint64_t size)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    if (path.empty() || path.back() == '/' || !ensureOpen())
        return false;
    bool ok = true;
    // Adds each parent folder from the top down: "a/b/c.txt" adds "a/" and then "a/b/". The first
    // failure ends the loop and skips the write.
    for (std::size_t slash = path.find('/'); ok && slash != String::npos; slash = path.find('/', slash + 1))
        ok = m_zip.addDirectory(std::string_view(path.data(), slash + 1));
    ok = ok && m_zip.write(viewOf(path), data, size);
    // Committing closes the handle; the next use opens the zip again and sees the new content.
    m_bOpen = false;
    if (!ok)
    {
        // Drops the pending changes, so a half-done write does not reach the disk.
        m_zip.discard();
        return false;
    }
    return m_zip.close();
}

bool ZipSystemArchive::touchEntry(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    const std::int64_t index = locate(path);
    return index >= 0 && m_zip.setComment(std::uint64_t(index), "");
}
}
