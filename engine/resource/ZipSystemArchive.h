#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"
#include "platform/zip/ZipFile.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <set>

namespace ZEPH
{
// One zip file of the game or the media, read straight out of the zip. The listing maps each
// folder (ending with '/', the root being "") to its sorted children: file names, and subfolder
// names followed by '/'. '\' separates names as '/' does (zip tools on Windows write it): the
// index holds every name with '/', and an entry written with '\' is found under that name too.
// Every use of the zip handle holds one lock shared by all archives, so a commit never closes
// the handle under a reader on another thread.
class ZipSystemArchive : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    using StringList = std::list<String, SA<String>>;
    using StringSet = std::set<String, std::less<String>, SA<String>>;

    ZipSystemArchive(const String& name, const String& path);
    virtual ~ZipSystemArchive();
    ZipSystemArchive(const ZipSystemArchive&) = delete;
    ZipSystemArchive& operator=(const ZipSystemArchive&) = delete;

    const String& getName() const { return m_strName; }
    const String& getPath() const { return m_strPath; }

    bool readAsBinary(const String& entryPath, String& content);
    // A new engine-allocated block with the whole content, owned by the caller (engineFree);
    // null on failure. The length is written to size when given.
    void* readAsBuffer(const String& entryPath, std::uint64_t* size = nullptr);
    StringList getFileList(const String& folder) const;
    bool isFile(const String& path);
    bool hasEntry(const String& path);
    std::int64_t getEntryTimestamp(const String& path);
    // Adds or replaces the entry and commits the zip to disk at once.
    bool writeEntry(const String& path, const void* data, std::uint64_t size);
    // Clears the entry's comment; the change reaches the disk with the next commit.
    bool touchEntry(const String& path);

    const StringSet& getFileSet() const { return m_fileSet; }
    const StringSet& getPathSet() const { return m_pathSet; }

private:
    static std::recursive_mutex& zipLock();
    bool ensureOpen();
    // The index of the entry of exactly that name, or of the one written with '\' that the index
    // holds under it; -1 when neither it nor the zip can be found.
    std::int64_t locate(const String& entryPath);
    void buildIndex();

    bool m_bOpen = false;
    String m_strPath;
    Platform::ZipFile m_zip;
    std::map<String, StringList, std::less<String>, SA<std::pair<const String, StringList>>> m_listing;
    String m_strName;
    StringSet m_fileSet;
    StringSet m_pathSet;
    // Index names of the entries written with '\', to their names in the zip.
    std::map<String, String, std::less<String>, SA<std::pair<const String, String>>> m_rawNames;
};
}
