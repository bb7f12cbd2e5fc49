#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class Archive;
class DataStream;

// One entry of an archive.
struct FileInfo
{
    Archive* archive = nullptr;
    String filename;
    String path;
    String basename;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

using FileInfoList = std::vector<FileInfo, SA<FileInfo>>;

// One resource location: a folder on disk or a pack file, made by the factory of its type.
class Archive : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    Archive(const String& name, const String& type, std::int32_t creationValue)
        : m_strName(name), m_strType(type), m_nCreationValue(creationValue)
    {
    }
    virtual ~Archive() = default;

    virtual void setName(const String& name) { m_strName = name; }
    virtual bool isCaseSensitive() const = 0;
    virtual void load() = 0;
    virtual void unload() = 0;
    // The file's content; null or an engine exception for a file it cannot give (per kind).
    virtual std::unique_ptr<DataStream> open(const String& name, const String& expectedMD5) = 0;
    virtual String getFullPath(const String& name) const { (void)name; return String(); }
    virtual StringVector list(bool recursive, bool directories) = 0;
    virtual std::unique_ptr<FileInfoList> listFileInfo(bool recursive, bool directories) = 0;
    virtual StringVector find(const String& pattern, bool recursive, bool directories)
    {
        (void)pattern, (void)recursive, (void)directories;
        return StringVector();
    }
    virtual bool exists(const String& name) const = 0;
    virtual String resolveName(const String& name) const { return name; }
    virtual std::int32_t getFlags() const { return m_nCreationValue; }

    const String& getName() const { return m_strName; }
    const String& getType() const { return m_strType; }

private:
    String m_strName;
    String m_strType;
    std::int32_t m_nCreationValue = 0;
};
}
