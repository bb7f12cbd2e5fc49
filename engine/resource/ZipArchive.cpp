#include "engine/resource/ZipArchive.h"

#include "engine/exception/Exception.h"
#include "engine/memory/EngineMemory.h"
#include "engine/resource/ResourcePackDataStream.h"
#include "engine/resource/ResourceRootPaths.h"

#include <cstring>

namespace ZEPH
{
ZipArchive::ZipArchive(const String& name, const String& type) : Archive(name, type, 0)
{
}

ZipArchive::~ZipArchive()
{
    unload();
}

void ZipArchive::load()
{
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    const String rootPath = roots ? roots->getRootPath() : String();
    m_reader.openPack(rootPath + getName());
    m_bOpened = true;
}

void ZipArchive::unload()
{
    if (m_bOpened)
    {
        m_reader.closeFile();
        m_bOpened = false;
    }
}

String ZipArchive::getFullPath(const String& name) const
{
    (void)name;
    return String();
}

std::unique_ptr<DataStream> ZipArchive::open(const String& name, const String& expectedMD5)
{
    (void)expectedMD5;
    std::uint32_t size = 0;
    const std::uint8_t* content = m_reader.ReadFile(name, size);
    if (!content)
        __ZephThrowException(StringUtil::Format("Error: Error in function ZipArchive::open, read file %s fail!", name.c_str()),
                             __FILE__, __LINE__);
    void* block = engineMalloc(size == 0 ? 1 : size);
    std::memcpy(block, content, size);
    m_reader.releaseBuffers();
    return std::make_unique<ResourcePackDataStream>(name, block, size, true, false);
}

template <typename Visit>
void ZipArchive::walkEntries(const char* operation, Visit visit) const
{
    std::int32_t count = 0;
    const CLizArchive::Entry* entries = m_reader.getEntries(count);
    if (!entries)
        __ZephThrowException(StringUtil::Format("Error: Error in function ZipArchive::%s, get file list fail!", operation),
                             __FILE__, __LINE__);
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (entries[i].nKind == 0)
            break;
        if (entries[i].nKind != 2)
            visit(entries[i]);
    }
}

StringVector ZipArchive::list(bool recursive, bool directories)
{
    (void)recursive, (void)directories;
    StringVector names;
    walkEntries("list", [&](const CLizArchive::Entry& entry) { names.emplace_back(entry.name); });
    return names;
}

std::unique_ptr<FileInfoList> ZipArchive::listFileInfo(bool recursive, bool directories)
{
    (void)recursive, (void)directories;
    auto infos = std::make_unique<FileInfoList>();
    walkEntries("list", [&](const CLizArchive::Entry& entry) {
        FileInfo info;
        info.archive = this;
        info.filename = entry.name;
        info.basename = entry.name;
        info.compressedSize = entry.nStoredSize;
        info.uncompressedSize = entry.nSize;
        infos->push_back(std::move(info));
    });
    return infos;
}

bool ZipArchive::exists(const String& name) const
{
    return m_reader.hasFile(name);
}
}
