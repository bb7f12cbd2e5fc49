#pragma once

#include "engine/checksum/MD5.h"
#include "engine/resource/Archive.h"

#include <map>

namespace ZEPH
{
// A folder archive: type "FileSystem" indexes the bare names of the folder's top-level files,
// "FileSystemIndexByPath" the paths of all its files relative to it. Not case-sensitive.
class FileSystemArchive : public Archive
{
public:
    FileSystemArchive(const String& name, const String& type, const String& baseFolder, bool indexByPath,
                      std::int32_t creationValue);

    bool isCaseSensitive() const override { return false; }
    void load() override {}
    void unload() override;
    // A file stored as its name followed by ".dat" opens under its name. With an expected MD5 of
    // 32 characters (and flags 0) a file whose content differs gives null.
    std::unique_ptr<DataStream> open(const String& name, const String& expectedMD5) override;
    String getFullPath(const String& name) const override;
    StringVector list(bool recursive, bool directories) override;
    std::unique_ptr<FileInfoList> listFileInfo(bool recursive, bool directories) override;
    StringVector find(const String& pattern, bool recursive, bool directories) override;
    bool exists(const String& name) const override;

private:
    bool checkMD5(const String& fullPath, const String& expectedMD5);

    String m_strBaseFolder;
    bool m_bIndexByPath = false;
    std::map<String, MD5::Digest, std::less<String>, SA<std::pair<const String, MD5::Digest>>> m_verifiedDigests;
};
}
