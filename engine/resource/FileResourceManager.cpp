/*
 * Finds and reads resource files that may lie in the game folder, the media root, the zip files or
 * the download cache. The opening methods work down those places in order and stop at the first
 * that answers. loadResConfigLists fills m_gameList and m_mediaList, which map a resource name to
 * the name of its cached file; until they are filled, lookups find nothing in the cache. The group
 * and zip managers are fetched at each call and may be absent; the search then goes on without
 * them. acceptsResourceName and its relatives refuse paths outside the permitted folders.
 */
#include "engine/resource/FileResourceManager.h"

#include "engine/log/Log.h"
#include "engine/memory/EngineMemory.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/watch/WatchedFileStatus.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <cstring>

namespace ZEPH
{
namespace
{
bool fileNameHasSlash(const String& name)
{
    return name.find('/') != String::npos;
}

// An empty file counts as missing here; existsAtAll accepts it.
bool counts(const String& path)
{
    std::uint64_t size = 0;
    return PathUtil::GetFileSize(path, size) && size != 0;
}

bool existsAtAll(const String& path)
{
    std::uint64_t size = 0;
    return PathUtil::GetFileSize(path, size);
}

String withSlashes(const String& name)
{
    return StringUtil::ReplaceChar(name, '\\', '/');
}

// Copies the text into a block of its own for the stream, so the stream can outlive content. At
// least one byte is asked for, so that empty text does not request a zero-sized block.
std::unique_ptr<DataStream> streamOver(const String& name, const String& content)
{
    void* block = engineMalloc(content.empty() ? 1 : content.size());
    std::memcpy(block, content.data(), content.size());
    return std::make_unique<MemoryDataStream>(name, block, content.size(), true, true);
}

void logFileError(const char* what)
{
    // Saved first, because the logging calls could overwrite errno.
    const int error = errno;
    ZEPH_LOG_ERROR("%s: %s", what, std::strerror(error));
}

// Opens the file and measures it, logging what fails; read(file, size) then takes the bytes.
template <typename Read>
bool readMeasuredFile(const String& path, Read&& read)
{
    std::FILE* file = Platform::FileSystem::openFile(ResourcePath::systemPath(path), "rb");
    if (!file)
        return false;
    // A folder opens as a file here and measures as the largest offset: it is no content.
    if (Platform::FileSystem::isDirectory(file))
    {
        ZEPH_LOG_ERROR("ReadFileAsText: %s is a folder, not a file", path.c_str());
        std::fclose(file);
        return false;
    }
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) != 0)
        logFileError("ReadFileAsText fseek fail 1");
    else
    {
        // The position at the end is the file's size; without the seek back to the start, read
        // would get no bytes.
        const long long size = std::ftell(file);
        if (size < 0)
            logFileError("ReadFileAsText ftell fail");
        else if (std::fseek(file, 0, SEEK_SET) != 0)
            logFileError("ReadFileAsText fseek fail 2");
        else
            ok = read(file, size);
    }
    std::fclose(file);
    return ok;
}

// The whole file read straight into the block its stream owns, with no string in between.
std::unique_ptr<DataStream> streamOfFile(const String& path)
{
    std::unique_ptr<DataStream> stream;
    readMeasuredFile(path, [&](std::FILE* file, long long size) {
        const auto capacity = static_cast<std::size_t>(size);
        void* block = engineMalloc(capacity == 0 ? 1 : capacity);
        if (block == nullptr)
        {
            ZEPH_LOG_ERROR("ReadFileAsText failed to allocate memory: %lld", size);
            return false;
        }
        // The count fread returns, not the measured size, becomes the stream's length, so a file
        // that shrank in between leaves no unfilled bytes in the stream.
        const std::size_t got = std::fread(block, 1, capacity, file);
        stream = std::make_unique<MemoryDataStream>(path, block, got, true, true);
        return true;
    });
    return stream;
}

String rootsGamePath()
{
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    return roots ? roots->getGamePath() : String();
}

String rootsRootPath()
{
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    return roots ? roots->getRootPath() : String();
}

// Without a group manager the name comes back unchanged, so callers can go on searching with it.
String findInGroups(const String& name, bool allButGeneral)
{
    ResourceGroupManager* groups = ResourceGroupManager::Instance();
    return groups ? groups->findFile(name, allButGeneral) : name;
}

}

StringVector FileResourceManager::defaultIndexFolders()
{
    return {"asset", "resource/gui", "resource/imageset", "resource/effects", "recharge", "font"};
}

FileResourceManager::FileResourceManager(const String& gameName)
    : m_strGameName(gameName)
    , m_indexFolders(defaultIndexFolders())
    , m_pFileStatus(std::make_unique<Platform::WatchedFileStatus>())
{
    // The cache path must be set before the cleaner is started on it.
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    if (roots)
        m_strResourceCachePath = roots->getResourceCachePath();
    s_pInstance = this;
    m_cacheCleaner.start(m_strResourceCachePath);
}

FileResourceManager::~FileResourceManager()
{
    m_cacheCleaner.wait();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

String FileResourceManager::resolveInGame(const String& name) const
{
    String path;
    resolveInGame(name, path);
    return path;
}

// Joins game path, slash and name in a string the caller can reuse between calls. An
// absolute-looking name, or any name when no game path is known, is taken as it stands. path is
// cleared first, so it must not be the same string as name.
void FileResourceManager::resolveInGame(const String& name, String& path) const
{
    path.clear();
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    if (roots != nullptr && !ResourcePath::isAbsoluteLooking(name))
        roots->appendGamePath(path);
    if (path.empty())
        path = name;
    else
        StringUtil::AppendJoined(path, "/", name);
}

String FileResourceManager::resolveInMedia(const String& name) const
{
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    if (!roots)
        return name;
    const String rootPath = roots->getRootPath();
    if (rootPath.empty() || ResourcePath::isAbsoluteLooking(name))
        return name;
    return StringUtil::FormatJoined(rootPath, "/", name);
}

// Cuts the game path, else the root path unless gameOnly, off the front. What follows is kept as
// is: with game path /g, /g/a.txt becomes /a.txt. The game path is compared with forward slashes,
// so path needs them too.
String FileResourceManager::stripRootPrefix(const String& path, bool gameOnly) const
{
    const String gamePath = withSlashes(rootsGamePath());
    if (!gamePath.empty() && path.compare(0, gamePath.size(), gamePath) == 0)
        return path.substr(gamePath.size());
    const String rootPath = rootsRootPath();
    if (!gameOnly && !rootPath.empty() && path.compare(0, rootPath.size(), rootPath) == 0)
        return path.substr(rootPath.size());
    return path;
}

// Maps a listed name to its file in the cache folder; an unlisted one comes back unchanged. If the
// game list holds a.png with the value x/3f.png, then ui/a.png falls back to its bare name a.png,
// and the result is the cache path plus /3f.png.
String FileResourceManager::getFullPath(const String& name) const
{
    String listed(name);
    if (!isResourceListed(listed, true) && !isResourceListed(listed, false))
        return name;
    String object = listed;
    if (const auto game = m_gameList.find(listed); game != m_gameList.end())
        object = game->second;
    else if (const auto media = m_mediaList.find(listed); media != m_mediaList.end())
        object = media->second;
    return m_strResourceCachePath + "/" + PathUtil::GetFileName(object);
}

std::unique_ptr<DataStream> FileResourceManager::ReadFileAsStream(const String& path)
{
    return streamOfFile(path);
}

bool FileResourceManager::ReadFileAsText(const String& path, String& text)
{
    // The text is read into a local string and swapped in at the end, so a failed read leaves the
    // caller's text untouched.
    return readMeasuredFile(path, [&text](std::FILE* file, long long size) {
        String content;
        try
        {
            content.resize(static_cast<std::size_t>(size));
            content.resize(std::fread(content.data(), 1, content.size(), file));
            text.swap(content);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            ZEPH_LOG_ERROR("ReadFileAsText failed to allocate memory: %lld", size);
            return false;
        }
    });
}

bool FileResourceManager::readFileInGame(const String& name, String& text) const
{
    if (ReadFileAsText(resolveInGame(name), text))
        return true;
    String entry = withSlashes(name);
    if (ResourcePath::isAbsoluteLooking(entry))
        entry = stripRootPrefix(entry, false);
    ZipResourceManager* zips = ZipResourceManager::Instance();
    return zips && zips->readGameZipFile(entry, text);
}

bool FileResourceManager::readFileInMedia(const String& name, String& text) const
{
    if (ReadFileAsText(resolveInMedia(name), text))
        return true;
    ZipResourceManager* zips = ZipResourceManager::Instance();
    return zips && zips->readMediaZipFile(withSlashes(name), text);
}

// The cache is tried only after the folder and the zips. An empty result can mean a missing file
// or an empty one.
String FileResourceManager::OpenResourceAsStrInGame(const String& name) const
{
    String text;
    return readFileInGame(name, text) ? text : readFromCache(name);
}

String FileResourceManager::OpenResourceAsStrInMedia(const String& name) const
{
    String text;
    return readFileInMedia(name, text) ? text : readFromCache(name);
}

String FileResourceManager::readFromCache(const String& name) const
{
    String listed(name);
    if (!isResourceListed(listed, true) && !isResourceListed(listed, false))
        return String();
    String text;
    return ReadFileAsText(getFullPath(listed), text) ? text : String();
}

// Searches the game folder, the location the groups give, the game zips, the game list's cached
// file, the media root and last the media list's cached file. The order decides which copy wins,
// and isReachableResourceExist follows a similar one, so a change to one concerns the other.
std::unique_ptr<DataStream> FileResourceManager::openStream(const String& name) const
{
    if (name.empty())
        return nullptr;
    if (std::unique_ptr<DataStream> stream = streamOfFile(resolveInGame(name)))
        return stream;

    const String location = findInGroups(name, true);
    if (ResourcePath::isAbsoluteLooking(location))
    {
        if (std::unique_ptr<DataStream> stream = streamOfFile(location))
            return stream;
    }
    if (std::unique_ptr<DataStream> stream = streamOfFile(resolveInGame(location)))
        return stream;

    String text;
    if (ZipResourceManager* zips = ZipResourceManager::Instance())
    {
        const String entry = zips->resolveGameResPath(name);
        if (zips->readGameZipFile(entry, text))
            return streamOver(entry, text);
    }

    String listed(name);
    // A name in the game list ends the search here: if its cached file cannot be opened the result
    // is null and the media root is not tried.
    if (isResourceListed(listed, true))
        return openFromCache(listed);

    const String inMedia = resolveInMedia(findInGroups(name, false));
    if (existsAtAll(inMedia))
    {
        if (std::unique_ptr<DataStream> stream = streamOfFile(inMedia))
            return stream;
    }

    listed = name;
    if (isResourceListed(listed, false))
        return openFromCache(listed);
    return nullptr;
}

std::unique_ptr<DataStream> FileResourceManager::openResource(const String& name, String& extension) const
{
    // Set even when the name is refused or nothing is found. UI/A.PNG gives .png, while a .jpg
    // name gives an empty extension.
    extension = PathUtil::GetFileExt(name, true);
    StringUtil::LowerCase(extension);
    if (extension != ".png" && extension != ".tga")
        extension.clear();
    if (!acceptsResourceName(name))
        return nullptr;

    std::unique_ptr<DataStream> stream = openStream(name);
    if (stream || !m_bSearchPureName)
        return stream;
    if (!fileNameHasSlash(name))
        return nullptr;
    const String bare = PathUtil::GetFileName(name);
    // For ui/a.png the second attempt asks for a.png. A full name in the game list gets none, as
    // openStream has already tried its cached file.
    if (bare != name && !isListedIn(m_gameList, name))
        return openStream(bare);
    return nullptr;
}

std::unique_ptr<DataStream> FileResourceManager::openResource(const String& name) const
{
    String extension;
    return openResource(name, extension);
}

std::unique_ptr<DataStream> FileResourceManager::openFileStreamInGame(const String& name) const
{
    String text;
    if (readFileInGame(name, text))
        return streamOver(name, text);
    return isListedIn(m_gameList, name) ? openFromCache(name) : nullptr;
}

std::unique_ptr<DataStream> FileResourceManager::openFileStreamInMedia(const String& name) const
{
    String text;
    if (readFileInMedia(name, text))
        return streamOver(name, text);
    return isListedIn(m_mediaList, name) ? openFromCache(name) : nullptr;
}

std::unique_ptr<DataStream> FileResourceManager::openFromCache(const String& name) const
{
    return streamOfFile(getFullPath(name));
}

std::unique_ptr<std::stringstream> FileResourceManager::openStringStream(const String& name) const
{
    auto stream = std::make_unique<std::stringstream>();
    String text;
    // The cache is read only when folder and zips gave nothing. The stream is made beforehand, so
    // the caller gets an empty stream, not null, when the resource is missing.
    if (readFileInGame(name, text) || !(text = readFromCache(name)).empty())
        stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    return stream;
}

std::unique_ptr<DataStream> FileResourceManager::createStreamFromText(const String& path, const String& text)
{
    return streamOver(path, text);
}

bool FileResourceManager::isResourceExist(const String& name, bool useGroups) const
{
    return !name.empty() && acceptsResourceName(name) && isReachableResourceExist(name, useGroups);
}

// The path was checked when acceptScriptPath made it, so only the lookup remains.
bool FileResourceManager::isResourceExist(const AcceptedScriptPath& path, bool useGroups) const
{
    return !path.text().empty() && isReachableResourceExist(path, useGroups);
}

bool FileResourceManager::isReachableResourceExist(const String& name, bool useGroups) const
{
    // One look at the system for every path of the question: the first takes in the changes
    // reported so far, and the rest answer as of then or later. The first path, asked about
    // for every actor, model and texture made, is joined in a block the thread keeps.
    thread_local String t_firstPath;
    resolveInGame(name, t_firstPath);
    if (isNonEmptyNow(t_firstPath, true))
        return true;
    String search = useGroups ? findInGroups(name, true) : name;
    const String path = resolveInGame(search);
    if (isNonEmptyNow(path, false))
        return true;
    ZipResourceManager* zips = ZipResourceManager::Instance();
    if (isNonEmptyNow(path + ".dat", false) || (zips && zips->resourceExists(search)))
        return true;
    // As in openStream, a name in the game list settles the answer by its cached file alone; the
    // media root is not asked.
    if (isResourceListed(search, true))
        return isFileNotEmpty(getFullPath(search));
    search = findInGroups(name, false);
    if (isNonEmptyNow(resolveInMedia(search), false))
        return true;
    return isResourceListed(search, false) && isFileNotEmpty(getFullPath(search));
}

bool FileResourceManager::isNonEmptyNow(std::string_view path, bool takeChanges) const
{
    // Under a UTF-8 locale the path is the system's as it stands, and is asked about uncopied.
    const String converted = PathUtil::utf8Locale ? String() : PathUtil::toSystemEncoding(String(path));
    const std::string_view view = PathUtil::utf8Locale ? path : std::string_view(converted.data(), converted.size());
    Platform::FileSystem::Status status;
    const bool found =
        takeChanges ? m_pFileStatus->getStatus(view, status) : m_pFileStatus->getStatusSinceLastAsk(view, status);
    return found && status.nSize != 0;
}

// A file still being downloaded counts as absent, whatever is on disk. An unlisted name is tested
// as a path of its own, since getFullPath returns it unchanged.
bool FileResourceManager::isFileExist(const String& name) const
{
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    if (downloads && downloads->isDownloading(name))
        return false;
    return isFileNotEmpty(getFullPath(name));
}

bool FileResourceManager::isFileNotEmpty(const String& path)
{
    return counts(path);
}

String FileResourceManager::findLocalFile(const String& name) const
{
    if (!acceptsResourceName(name))
        return String();
    const bool slash = fileNameHasSlash(name);
    const String bare = slash ? PathUtil::GetFileName(name) : String();
    // The order is the priority, and empty strings mark candidates that do not apply: the group
    // lookups take the bare name and are made only for names with a slash. An empty file is good
    // enough here, unlike in isResourceExist.
    const String candidates[] = {
        resolveInGame(name),
        resolveInGame(name + ".dat"),
        slash ? resolveInGame(findInGroups(bare, true)) : String(),
        resolveInMedia(name),
        slash ? resolveInMedia(findInGroups(bare, false)) : String(),
    };
    for (const String& candidate : candidates)
        if (!candidate.empty() && existsAtAll(candidate))
            return candidate;
    return String();
}

bool FileResourceManager::SaveToFile(const String& path, const void* data, std::uint64_t count)
{
    // Where size_t has 32 bits the cast below would cut a count of 4 GiB or more and save only
    // part of the data.
    if (count > std::numeric_limits<std::size_t>::max())
        return false;
    return Platform::DurableFile::replace(ResourcePath::systemPath(path), data, static_cast<std::size_t>(count));
}

// The media list goes first, and each list is in force as soon as it is loaded, so later
// configuration files can themselves come from the cache. Where a full name repeats within a list,
// the later file's value wins, so the order of these calls matters.
void FileResourceManager::loadResConfigLists()
{
    loadResourcesMD5(OpenResourceAsStrInMedia("Media/Media_res_config.txt"), false);
    String gameList = OpenResourceAsStrInGame(StringUtil::Format("%s_res_config.txt", m_strGameName.c_str()));
    // For the game name demo, demo_res_config.txt is preferred; the general file is read only if
    // that one is missing or empty.
    if (gameList.empty())
        gameList = OpenResourceAsStrInGame("res_config.txt");
    loadResourcesMD5(gameList, true);
    loadResourcesMD5(OpenResourceAsStrInGame("game_res_config.txt"), true);
    loadResourcesMD5(OpenResourceAsStrInMedia("Media/Decorate_res_config.txt"), false);
}

void FileResourceManager::loadResourcesMD5(const String& text, bool game)
{
    if (text.empty())
        return;
    const String normalised = StringUtil::Replace(withSlashes(text), " = ", "=");
    ResourceList& list = game ? m_gameList : m_mediaList;
    for (const String& line : StringUtil::Split(normalised, "\r\n"))
    {
        const StringVector pieces = StringUtil::Split(line, "=");
        if (pieces.size() != 2)
        {
            ZEPH_LOG_ERROR("Invalid format in file , %s", line.c_str());
            continue;
        }
        const String& name = pieces[0];
        const String& value = pieces[1];
        // The value names the cached file: it must be a plain file name inside the cache folder.
        // A zero byte would cut the joined path short, to the folder itself or its parent.
        const String cachedName = PathUtil::GetFileName(value);
        if (cachedName.empty() || cachedName == "." || cachedName == ".." || cachedName.find('\0') != String::npos)
        {
            ZEPH_LOG_ERROR("Refused path outside the resource folders from resource list: %s", line.c_str());
            continue;
        }
        // Assignment lets a later line replace an earlier one for a full name. The shortened names
        // below use emplace, so they do not displace an entry that is there already.
        list[name] = value;
        if (!fileNameHasSlash(name))
            continue;
        if (!game)
        {
            list.emplace(PathUtil::GetFileName(name), value);
            continue;
        }
        for (const String& folder : m_indexFolders)
        {
            // The length test keeps out a name that is just the folder and a slash, which would
            // register an empty key.
            if (!StringUtil::StartWith(name, folder) || name.size() <= folder.size() + 1)
                continue;
            list.emplace(name.substr(folder.size() + 1), value);
            list.emplace(PathUtil::GetFileName(name), value);
        }
    }
}

// Tells whether the name belongs to the chosen list, and may shorten it: when only the bare file
// name is listed, name is changed to that, so later lookups must use the changed string. On false
// it is untouched.
bool FileResourceManager::isResourceListed(String& name, bool game) const
{
    const ResourceList& own = game ? m_gameList : m_mediaList;
    const ResourceList& other = game ? m_mediaList : m_gameList;
    if (isListedIn(own, name))
        return true;
    // A full match in the other list outranks a bare match in this one, so the name is left to
    // that list.
    if (isListedIn(other, name) || !fileNameHasSlash(name))
        return false;
    const String bare = PathUtil::GetFileName(name);
    if (!isListedIn(own, bare))
        return false;
    name = bare;
    return true;
}

// Unlike isReachable, does not permit the writable folder for its own sake, and puts each path
// through isInsideAny.
bool FileResourceManager::isInsideResourceFolders(const String& path) const
{
    if (ResourcePath::isInsideAny(path, {rootsGamePath(), rootsRootPath(), m_strResourceCachePath}))
        return true;
    ZEPH_LOG_ERROR("Refused path outside the resource folders from script: %s", path.c_str());
    return false;
}

bool FileResourceManager::isReachable(const String& path) const
{
    // The common answer, a plain name, before any folder is asked for.
    if (ResourcePath::staysInside(path))
        return true;
    // The writable folder too: it holds the engine's screenshots, and the misc library's file
    // functions let scripts read it already.
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    const String writable = roots != nullptr ? roots->getWriteableFolder() : String();
    return ResourcePath::isInsideAny(path, {rootsGamePath(), rootsRootPath(), m_strResourceCachePath, writable});
}

bool FileResourceManager::acceptsResourceName(const String& name) const
{
    if (isReachable(name))
        return true;
    ZEPH_LOG_ERROR("Refused path outside the resource folders from a resource name: %s", name.c_str());
    return false;
}

bool FileResourceManager::acceptsScriptPath(const String& path)
{
    const FileResourceManager* files = Instance();
    if (files == nullptr)
        return false;
    if (files->isReachable(path))
        return true;
    ZEPH_LOG_ERROR("Refused path outside the resource folders from script: %s", path.c_str());
    return false;
}

std::optional<AcceptedScriptPath> FileResourceManager::acceptScriptPath(const String& path)
{
    if (!acceptsScriptPath(path))
        return std::nullopt;
    // The returned type carries the outcome of the check, so isResourceExist can take it without
    // checking again.
    return AcceptedScriptPath(path);
}

String FileResourceManager::scriptOpenResourceAsStrInGame(const String& name) const
{
    // A refused path gives the same empty text as a missing file; the refusal shows only in the
    // log.
    return isInsideResourceFolders(name) ? OpenResourceAsStrInGame(name) : String();
}

String FileResourceManager::scriptOpenResourceAsStrInMedia(const String& name) const
{
    return isInsideResourceFolders(name) ? OpenResourceAsStrInMedia(name) : String();
}

String FileResourceManager::LuaReadFileAsText(const String& path) const
{
    String text;
    // The path is opened as given, not joined to the game folder, and zips and cache are not
    // tried.
    return isInsideResourceFolders(path) && ReadFileAsText(path, text) ? text : String();
}

String FileResourceManager::GetResourceLocalFullPath(const String& name) const
{
    ResourceGroupManager* groups = ResourceGroupManager::Instance();
    return groups ? groups->GetFileLocation(name, "Custom", true, false) : String();
}

String FileResourceManager::ReadResourceInZip(const String& name) const
{
    ZipResourceManager* zips = ZipResourceManager::Instance();
    // No zip manager reads as an empty resource here, and as false in the three methods below.
    return zips ? zips->readResource(name) : String();
}

bool FileResourceManager::ResourceExistInZip(const String& name) const
{
    ZipResourceManager* zips = ZipResourceManager::Instance();
    return zips && zips->resourceExists(name);
}

bool FileResourceManager::WriteTextToGameZipFile(const String& name, const String& text) const
{
    ZipResourceManager* zips = ZipResourceManager::Instance();
    return zips && zips->writeGameFile(name, text.data(), text.size());
}

bool FileResourceManager::TouchToGameZip(const String& name) const
{
    ZipResourceManager* zips = ZipResourceManager::Instance();
    return zips && zips->touchGameFile(name);
}
}
