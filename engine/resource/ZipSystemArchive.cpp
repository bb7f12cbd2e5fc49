#include "engine/resource/ZipSystemArchive.h"

#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"
#include "engine/util/PathUtil.h"

#include <cstring>

namespace ZEPH
{
namespace
{
bool isFolderName(const std::string& name)
{
    return !name.empty() && name.back() == '/';
}

std::string_view viewOf(const String& text)
{
    return std::string_view(text.data(), text.size());
}
}

std::recursive_mutex& ZipSystemArchive::zipLock()
{
    static std::recursive_mutex lock;
    return lock;
}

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
        if (isFolderName(entry))
            continue;
        const String name(entry.c_str(), entry.size());
        children[PathUtil::GetFileDirPath(name)].insert(PathUtil::GetFileName(name));
        m_fileSet.insert(name);
        m_pathSet.insert(name);
        for (String folder = PathUtil::GetParentDir(name); !folder.empty() && m_pathSet.insert(folder).second;
             folder = PathUtil::GetParentDir(folder))
            children[PathUtil::GetParentDir(folder)].insert(PathUtil::GetLastPathComponent(folder));
    }
    for (auto& [folder, names] : children)
        m_listing[folder] = StringList(names.begin(), names.end());
}

bool ZipSystemArchive::readAsBinary(const String& entryPath, String& content)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    if (!ensureOpen())
        return false;
    const std::int64_t index = m_zip.locate(viewOf(entryPath));
    if (index < 0)
        return false;
    std::uint64_t size = 0;
    String data;
    if (m_zip.getUncompressedSize(std::uint64_t(index), size) && size <= Platform::ZipFile::kMaxEntrySize)
    {
        data.resize(size);
        if (m_zip.read(std::uint64_t(index), data.data(), size))
        {
            content.swap(data);
            return true;
        }
    }
    ZEPH_LOG_ERROR("ZipSystemArchive::readAsBinary error buffer==Null,entryName: %s, archive: %s", entryPath.c_str(),
                   m_strPath.c_str());
    return false;
}

void* ZipSystemArchive::readAsBuffer(const String& entryPath, std::uint64_t* sizeOut)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    if (!ensureOpen())
        return nullptr;
    const std::int64_t index = m_zip.locate(viewOf(entryPath));
    if (index < 0)
        return nullptr;
    std::uint64_t size = 0;
    if (m_zip.getUncompressedSize(std::uint64_t(index), size) && size <= Platform::ZipFile::kMaxEntrySize)
    {
        void* block = engineMalloc(size == 0 ? 1 : size);
        if (m_zip.read(std::uint64_t(index), block, size))
        {
            if (sizeOut)
                *sizeOut = size;
            return block;
        }
        engineFree(block);
    }
    ZEPH_LOG_ERROR("ZipSystemArchive::readAsBuffer error buffer==Null,entryName: %s, archive: %s", entryPath.c_str(),
                   m_strPath.c_str());
    return nullptr;
}

ZipSystemArchive::StringList ZipSystemArchive::getFileList(const String& folder) const
{
    const auto found = m_listing.find(folder);
    return found == m_listing.end() ? StringList() : found->second;
}

bool ZipSystemArchive::isFile(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    return ensureOpen() && !path.empty() && path.back() != '/' && m_zip.locate(viewOf(path)) >= 0;
}

bool ZipSystemArchive::hasEntry(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    return ensureOpen() && m_zip.locate(viewOf(path)) >= 0;
}

std::int64_t ZipSystemArchive::getEntryTimestamp(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    if (!ensureOpen())
        return 0;
    const std::int64_t index = m_zip.locate(viewOf(path));
    return index < 0 ? 0 : m_zip.getModificationTime(std::uint64_t(index));
}

bool ZipSystemArchive::writeEntry(const String& path, const void* data, std::uint64_t size)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    if (path.empty() || path.back() == '/' || !ensureOpen())
        return false;
    bool ok = true;
    for (std::size_t slash = path.find('/'); ok && slash != String::npos; slash = path.find('/', slash + 1))
        ok = m_zip.addDirectory(std::string_view(path.data(), slash + 1));
    ok = ok && m_zip.write(viewOf(path), data, size);
    // Committing closes the handle; the next use opens the zip again and sees the new content.
    m_bOpen = false;
    if (!ok)
    {
        m_zip.discard();
        return false;
    }
    return m_zip.close();
}

bool ZipSystemArchive::touchEntry(const String& path)
{
    std::lock_guard<std::recursive_mutex> guard(zipLock());
    if (!ensureOpen())
        return false;
    const std::int64_t index = m_zip.locate(viewOf(path));
    return index >= 0 && m_zip.setComment(std::uint64_t(index), "");
}
}
