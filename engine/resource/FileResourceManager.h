#pragma once

#include "engine/memory/String.h"
#include "engine/resource/AcceptedScriptPath.h"
#include "engine/resource/ResourceCacheCleaner.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace Platform
{
class WatchedFileStatus;
}

namespace ZEPH
{
class DataStream;

// The engine's one entry point for reading a file by its resource name. Lookups go, in this
// order, through the game folder, the resource groups other than "General", the game zips, the
// resource cache for names of the game list, the group "General" under the root folder and the
// cache for names of the media list; then once more by the bare file name. Every read opens,
// reads whole and closes. Names are byte strings; '\' and '/' are both separators.
//
// The names that loaders look up come from a game's files too (an actor file's meshes, a mesh's
// materials, an effect's textures): openResource, isResourceExist and findLocalFile take a name
// only under the rule of acceptsScriptPath, and answer as for a missing file, logged, for one
// that leads elsewhere (an absolute path outside those folders, a ".." that climbs out).
class FileResourceManager
{
public:
    using ResourceList = std::map<String, String, std::less<String>, SA<std::pair<const String, String>>>;

    // Starts the one-off clean-up of the resource cache on a detached thread.
    explicit FileResourceManager(const String& gameName);
    virtual ~FileResourceManager();
    FileResourceManager(const FileResourceManager&) = delete;
    FileResourceManager& operator=(const FileResourceManager&) = delete;

    static FileResourceManager* Instance() { return s_pInstance; }
    static StringVector defaultIndexFolders();

    // Paths.
    String resolveInGame(const String& name) const;
    // resolveInGame(name) made in path, which keeps its block.
    void resolveInGame(const String& name, String& path) const;
    String resolveInMedia(const String& name) const;
    String stripRootPrefix(const String& path, bool gameOnly) const;
    String getFullPath(const String& name) const;

    // Whole-file reads.
    static bool ReadFileAsText(const String& path, String& text);
    // The whole file read straight into a memory stream of its own; null when it cannot be read.
    static std::unique_ptr<DataStream> ReadFileAsStream(const String& path);
    bool readFileInGame(const String& name, String& text) const;
    bool readFileInMedia(const String& name, String& text) const;
    String OpenResourceAsStrInGame(const String& name) const;
    String OpenResourceAsStrInMedia(const String& name) const;
    String readFromCache(const String& name) const;

    // Streams; null means not found.
    std::unique_ptr<DataStream> openResource(const String& name) const;
    std::unique_ptr<DataStream> openResource(const String& name, String& extension) const;
    std::unique_ptr<DataStream> openFileStreamInGame(const String& name) const;
    std::unique_ptr<DataStream> openFileStreamInMedia(const String& name) const;
    std::unique_ptr<DataStream> openFromCache(const String& name) const;
    std::unique_ptr<std::stringstream> openStringStream(const String& name) const;
    static std::unique_ptr<DataStream> createStreamFromText(const String& path, const String& text);

    // Existence and location.
    bool isResourceExist(const String& name, bool useGroups) const;
    // The same for a path that passed the rule already: it is not asked again.
    bool isResourceExist(const AcceptedScriptPath& path, bool useGroups) const;
    bool isFileExist(const String& name) const;
    static bool isFileNotEmpty(const String& path);
    String findLocalFile(const String& name) const;

    // Replaces a whole file durably; false, the old file as it was, when it cannot be written.
    static bool SaveToFile(const String& path, const void* data, std::uint64_t count);

    // Resource lists. Loaded once, by the root's start-up before its worker threads start, and
    // unchanged after: workers read them without a lock (a section build's sprite look-up).
    void loadResConfigLists();
    void loadResourcesMD5(const String& text, bool game);
    bool isResourceListed(String& name, bool game) const;
    const ResourceList& getGameList() const { return m_gameList; }
    const ResourceList& getMediaList() const { return m_mediaList; }

    StringVector GetGameCustomFileNameIndexFolderList() const { return m_indexFolders; }
    void setSearchPureName(bool search) { m_bSearchPureName = search; }

    // What scripts call. Names from scripts stay inside the game, root and cache folders: an
    // absolute path elsewhere or a ".." that climbs out is refused with a logged error.
    // acceptsScriptPath is that rule, of the process's manager, for every entry that opens a
    // resource a script names, with the writable folder beside those three; without a manager
    // nothing is read, and every path is refused.
    static bool acceptsScriptPath(const String& path);
    // acceptsScriptPath, with the path it accepts marked so for the lookups that follow.
    static std::optional<AcceptedScriptPath> acceptScriptPath(const String& path);
    String scriptOpenResourceAsStrInGame(const String& name) const;
    String scriptOpenResourceAsStrInMedia(const String& name) const;
    String LuaReadFileAsText(const String& path) const;
    String GetResourceLocalFullPath(const String& name) const;
    String ReadResourceInZip(const String& name) const;
    bool ResourceExistInZip(const String& name) const;
    bool WriteTextToGameZipFile(const String& name, const String& text) const;
    bool TouchToGameZip(const String& name) const;

private:
    std::unique_ptr<DataStream> openStream(const String& name) const;
    bool isInsideResourceFolders(const String& path) const;
    // The rule of acceptsScriptPath, without its log.
    bool isReachable(const String& path) const;
    // isReachable for a name the lookups are asked for, logged when refused.
    bool acceptsResourceName(const String& name) const;
    bool isListedIn(const ResourceList& list, const String& name) const { return list.count(name) != 0; }
    // takeChanges false: the first path of the question has taken them in.
    bool isNonEmptyNow(std::string_view path, bool takeChanges) const;
    // isResourceExist of a name inside the folders.
    bool isReachableResourceExist(const String& name, bool useGroups) const;

    ResourceList m_gameList;
    ResourceList m_mediaList;
    String m_strGameName;
    String m_strResourceCachePath;
    StringVector m_indexFolders;
    bool m_bSearchPureName = true;
    ResourceCacheCleaner m_cacheCleaner;
    // Existence is asked at every creation of what a file makes, of the same few paths.
    std::unique_ptr<Platform::WatchedFileStatus> m_pFileStatus;
    inline static FileResourceManager* s_pInstance = nullptr;
};
}
