#pragma once

#include "engine/memory/String.h"
#include "engine/resource/StringHashMap.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <utility>

namespace ZEPH
{
class ZipSystemArchive;

// Keeps the open zip archives by name and indexes their entries: by path relative to the game
// root, by absolute path (game root followed by that path) and, for files under the index
// folders, by bare file name. "GameZipArchive" and "GameLogicArchive" are the game archives;
// every other one is a media archive. Main thread only, except the archives' reads.
class ZipResourceManager
{
public:
    ZipResourceManager();
    virtual ~ZipResourceManager();
    ZipResourceManager(const ZipResourceManager&) = delete;
    ZipResourceManager& operator=(const ZipResourceManager&) = delete;

    static ZipResourceManager* Instance() { return s_pInstance; }

    void addGameZip(const String& zipPath, const String& archiveName, const String& gameRoot);
    void addZipArchive(const String& zipPath, const String& archiveName, const String& pathPrefix);
    ZipSystemArchive* openArchive(const String& name, const String& path);
    void attachFilesToArchive(const String& folder, ZipSystemArchive* archive);
    void attachFilesToArchive(const String& folder, const String& archiveName);

    ZipSystemArchive* getArchiveByName(const String& name) const;
    ZipSystemArchive* getArchByAbsPath(const String& absolutePath) const;
    String getRelaPathByAbsPath(const String& absolutePath) const;
    std::int64_t getEntryTimestampByAbsPath(const String& absolutePath) const;
    StringVector listDirectory(const String& folder) const;

    bool readGameZipFile(const String& path, String& content) const;
    bool readMediaZipFile(const String& path, String& content) const;
    String readResource(const String& name) const;
    bool resourceExists(const String& name) const;
    bool touchGameFile(const String& path) const;
    bool writeGameFile(const String& name, const void* data, std::uint64_t size) const;
    String resolveGameResPath(const String& name) const;

private:
    using Located = std::pair<String, ZipSystemArchive*>; // (folder prefix or entry path, archive)

    static bool isGameArchive(const ZipSystemArchive* archive);
    ZipSystemArchive* gameZip() const;
    ZipSystemArchive* logicZip() const;
    void indexPaths(ZipSystemArchive* archive, const String& prefix);
    void openLogicPackage(ZipSystemArchive* game, const String& gameRoot);

    StringHashMap<ZipSystemArchive*> m_archives;
    StringHashMap<Located> m_mediaIndex;
    StringHashMap<Located> m_gameIndex;
    StringHashMap<ZipSystemArchive*> m_relativeIndex;
    StringHashMap<Located> m_absoluteIndex;
    inline static ZipResourceManager* s_pInstance = nullptr;
};
}
