/*
 * Resolves resource names to entries of the open zip archives, then reads, writes or lists them.
 * Adding an archive opens it and records its paths in the relative and absolute indexes, while
 * attachFilesToArchive adds the bare file names. readResource and the absolute-path queries answer
 * from these maps. The indexes hold plain pointers to archives that m_archives owns, so an archive
 * has to outlive the index entries that name it. When two archives hold the same name, the order
 * in which they were added decides which one answers.
 */
#include "engine/resource/ZipResourceManager.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ZipSystemArchive.h"
#include "engine/stream/FileStreamDataStream.h"
#include "engine/util/PathUtil.h"

#include <fstream>
#include <set>

namespace ZEPH
{
namespace
{
const char* const kGameZip = "GameZipArchive";
const char* const kGameLogic = "GameLogicArchive";
const char* const kMediaZip = "MediaZipArchive";

StringVector indexFolders()
{
    // The folder list can be asked for before a FileResourceManager exists; the static defaults
    // then take its place.
    if (FileResourceManager* files = FileResourceManager::Instance())
        return files->GetGameCustomFileNameIndexFolderList();
    return FileResourceManager::defaultIndexFolders();
}
}

ZipResourceManager::ZipResourceManager()
{
    s_pInstance = this;
}

ZipResourceManager::~ZipResourceManager()
{
    // The indexes go first because they hold plain pointers to the archives deleted below.
    m_mediaIndex.clear();
    m_gameIndex.clear();
    m_relativeIndex.clear();
    m_absoluteIndex.clear();
    for (auto& [name, archive] : m_archives)
        delete archive;
    m_archives.clear();
    // A manager constructed later has taken over s_pInstance, and destroying this one must not
    // clear that pointer.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

bool ZipResourceManager::isGameArchive(const ZipSystemArchive* archive)
{
    return archive->getName() == kGameZip || archive->getName() == kGameLogic;
}

ZipSystemArchive* ZipResourceManager::gameZip() const
{
    return getArchiveByName(kGameZip);
}

ZipSystemArchive* ZipResourceManager::logicZip() const
{
    return getArchiveByName(kGameLogic);
}

ZipSystemArchive* ZipResourceManager::getArchiveByName(const String& name) const
{
    const auto found = m_archives.find(name);
    return found == m_archives.end() ? nullptr : found->second;
}

// The name is the identity: when it is already known, the open archive comes back and path is not
// looked at. The manager keeps ownership of the result in both cases.
ZipSystemArchive* ZipResourceManager::openArchive(const String& name, const String& path)
{
    if (ZipSystemArchive* known = getArchiveByName(name))
        return known;
    auto* archive = new ZipSystemArchive(name, path);
    m_archives.emplace(name, archive);
    return archive;
}

// The path set holds folders as well as files, so folders become known names too. With prefix
// "/data/" the path "a/b.txt" is stored as "a/b.txt" and as "/data/a/b.txt". Prefix and path are
// joined without a separator, so the prefix has to bring its own '/'. A path indexed before is
// taken over by the archive indexed last.
void ZipResourceManager::indexPaths(ZipSystemArchive* archive, const String& prefix)
{
    for (const String& path : archive->getPathSet())
    {
        m_relativeIndex[path] = archive;
        m_absoluteIndex[prefix + path] = Located(path, archive);
    }
}

// Unpacks the zip nested in the game archive to a file on disk, since ZipSystemArchive opens its
// zip by path, and registers it as the logic archive. A game archive without a version entry has
// no logic package, which is not logged as an error.
void ZipResourceManager::openLogicPackage(ZipSystemArchive* game, const String& gameRoot)
{
    String version;
    if (!game->readAsBinary("Logic/logic_version", version))
        return;
    // The version text names an entry of the package; it must not lead out of "Logic/".
    const String versionName(version.c_str());
    if (!ResourcePath::isContainedName(versionName, "logic_version"))
        return;
    String package;
    if (!game->readAsBinary(StringUtil::Format("Logic/%s", versionName.c_str()), package))
    {
        ZEPH_LOG_ERROR("Logic package Logic/%s named by Logic/logic_version is missing", versionName.c_str());
        return;
    }
    if (package.empty())
        return;

    if (!PathUtil::IsDirExist(gameRoot))
        PathUtil::CreateDir(gameRoot);
    // The root is used as a plain prefix: "/data/game/" gives "/data/game/temp.zip", so it has to
    // end with '/'.
    const String tempPath = StringUtil::Format("%stemp.zip", gameRoot.c_str());
    auto* file = new std::fstream(ResourcePath::systemPath(tempPath),
                                  std::ios::out | std::ios::binary | std::ios::trunc);
    {
        // This block ends the stream's life before the same file is opened as a zip below.
        // Flushing inside the condition makes a failure to write out buffered bytes count as a
        // failed copy.
        FileStreamDataStream stream(file, true);
        if (!file->is_open() || stream.write(package.data(), package.size()) != package.size() || !file->flush())
        {
            ZEPH_LOG_ERROR("Create tempzip failed!");
            return;
        }
    }

    ZipSystemArchive* logic = openArchive(kGameLogic, tempPath);
    indexPaths(logic, gameRoot);
    for (const String& folder : indexFolders())
        if (ZipSystemArchive* registered = logicZip())
            attachFilesToArchive(folder, registered);
}

void ZipResourceManager::addGameZip(const String& zipPath, const String& archiveName, const String& gameRoot)
{
    ZEPH_LOG_INFO("ZipResourceManager::addGameZip %s, %s, %s", zipPath.c_str(), archiveName.c_str(), gameRoot.c_str());
    ZipSystemArchive* game = openArchive(archiveName, zipPath);
    // The logic package is indexed before the game archive, and the order matters. Paths present
    // in both end up pointing to the game archive, as indexPaths overwrites. With the game archive
    // named "GameZipArchive", a bare file name present in both stays with the logic package, as
    // m_gameIndex keeps the first one.
    openLogicPackage(game, gameRoot);

    // The root itself becomes a known path with an empty entry path, so getArchByAbsPath(gameRoot)
    // yields this archive.
    m_relativeIndex[String()] = game;
    m_absoluteIndex[gameRoot] = Located(String(), game);
    indexPaths(game, gameRoot);
    for (const String& folder : indexFolders())
        if (ZipSystemArchive* registered = getArchiveByName(archiveName))
            attachFilesToArchive(folder, registered);
}

void ZipResourceManager::addZipArchive(const String& zipPath, const String& archiveName, const String& pathPrefix)
{
    ZipSystemArchive* archive = openArchive(archiveName, zipPath);
    indexPaths(archive, pathPrefix);
    // Other archives get their paths indexed here but no bare file names; those need a separate
    // call to attachFilesToArchive.
    if (archiveName == kGameZip)
        for (const String& folder : indexFolders())
            attachFilesToArchive(folder, archive);
}

void ZipResourceManager::attachFilesToArchive(const String& folder, const String& archiveName)
{
    if (ZipSystemArchive* archive = getArchiveByName(archiveName))
        attachFilesToArchive(folder, archive);
}

// Walks the folder and its subfolders and indexes the files by bare name. Subfolder children end
// with '/', so isFile rejects them and they are walked in turn: "asset" lists "asset/", whose
// child "sub/" leads to "asset/sub/".
void ZipResourceManager::attachFilesToArchive(const String& folder, ZipSystemArchive* archive)
{
    const String prefix = StringUtil::EndWith(folder, "/") ? folder : folder + "/";
    for (const String& child : archive->getFileList(prefix))
    {
        // An empty child would name this folder again.
        if (child.empty())
            continue;
        const String full = prefix + child;
        if (!archive->isFile(full))
        {
            attachFilesToArchive(full, archive);
            continue;
        }
        if (isGameArchive(archive))
        {
            // A game file gets two keys. For "asset/a.txt" the bare "a.txt" maps to the prefix
            // "asset/" and the full path maps to an empty prefix, so prefix plus key gives the
            // entry path either way. On a repeated bare name the first file stays.
            if (!m_gameIndex.emplace(child, Located(prefix, archive)).second)
                ZEPH_LOG_ERROR("duplicated gamezip res name %s", child.c_str());
            m_gameIndex[full] = Located(String(), archive);
        }
        else
        {
            const auto [entry, inserted] = m_mediaIndex.emplace(child, Located(prefix, archive));
            if (!inserted)
            {
                ZEPH_LOG_ERROR("duplicated media res name %s", child.c_str());
                // Media names work the other way round from game names: the file attached last
                // replaces the earlier one.
                entry->second = Located(prefix, archive);
            }
        }
    }
}

ZipSystemArchive* ZipResourceManager::getArchByAbsPath(const String& absolutePath) const
{
    const auto found = m_absoluteIndex.find(absolutePath);
    return found == m_absoluteIndex.end() ? nullptr : found->second.second;
}

// An empty result means either an unknown path or the game root itself; getArchByAbsPath tells the
// two apart.
String ZipResourceManager::getRelaPathByAbsPath(const String& absolutePath) const
{
    const auto found = m_absoluteIndex.find(absolutePath);
    return found == m_absoluteIndex.end() ? String() : found->second.first;
}

std::int64_t ZipResourceManager::getEntryTimestampByAbsPath(const String& absolutePath) const
{
    const auto found = m_absoluteIndex.find(absolutePath);
    return found == m_absoluteIndex.end() ? 0 : found->second.second->getEntryTimestamp(found->second.first);
}

// Children of the game archive come first, followed by those that only the logic archive has. The
// result is therefore sorted within each archive but not overall: {a, c} and {b, c} give a, c, b.
StringVector ZipResourceManager::listDirectory(const String& folder) const
{
    StringVector children;
    std::set<String, std::less<String>, SA<String>> seen;
    for (ZipSystemArchive* archive : {gameZip(), logicZip()})
        if (archive)
            for (const String& child : archive->getFileList(folder))
                if (seen.insert(child).second)
                    children.push_back(child);
    return children;
}

bool ZipResourceManager::readGameZipFile(const String& path, String& content) const
{
    for (ZipSystemArchive* archive : {gameZip(), logicZip()})
        if (archive && archive->readAsBinary(path, content))
            return true;
    return false;
}

bool ZipResourceManager::readMediaZipFile(const String& path, String& content) const
{
    ZipSystemArchive* media = getArchiveByName(kMediaZip);
    return media && media->readAsBinary(path, content);
}

// The first index that knows the name decides: relative path, then game names, then media names.
// If reading from that archive fails, the later indexes are not tried. An empty string stands for
// a missing name, a failed read and an entry without content alike.
String ZipResourceManager::readResource(const String& name) const
{
    String content;
    if (ResourcePath::isAbsoluteLooking(name))
    {
        const auto found = m_absoluteIndex.find(name);
        if (found != m_absoluteIndex.end() && found->second.second->readAsBinary(found->second.first, content))
            return content;
        return String();
    }
    const auto relative = m_relativeIndex.find(name);
    if (relative != m_relativeIndex.end())
        return relative->second->readAsBinary(name, content) ? content : String();
    for (const StringHashMap<Located>* index : {&m_gameIndex, &m_mediaIndex})
    {
        const auto found = index->find(name);
        if (found != index->end())
            return found->second.second->readAsBinary(found->second.first + name, content) ? content : String();
    }
    return String();
}

bool ZipResourceManager::resourceExists(const String& name) const
{
    if (ResourcePath::isAbsoluteLooking(name))
        return m_absoluteIndex.count(name) != 0;
    if (m_relativeIndex.count(name) || m_gameIndex.count(name) || m_mediaIndex.count(name))
        return true;
    // The indexes are filled when archives are added, so the zip itself is asked last; this finds
    // entries that writeGameFile created since. The logic archive is asked only when no game
    // archive is open.
    ZipSystemArchive* archive = gameZip() ? gameZip() : logicZip();
    return archive && archive->hasEntry(name);
}

bool ZipResourceManager::touchGameFile(const String& path) const
{
    ZipSystemArchive* archive = gameZip() ? gameZip() : logicZip();
    if (!archive || !archive->hasEntry(path))
        return false;
    archive->touchEntry(path);
    return true;
}

bool ZipResourceManager::writeGameFile(const String& name, const void* data, std::uint64_t size) const
{
    if (ResourcePath::isAbsoluteLooking(name))
    {
        // An absolute path can only replace an entry that is already indexed, in whichever archive
        // holds it. The game root maps to an empty entry path, which writeEntry refuses.
        const auto found = m_absoluteIndex.find(name);
        return found != m_absoluteIndex.end() && found->second.second->writeEntry(found->second.first, data, size);
    }
    // Entry names come from scripts: one that climbs out of the package is refused.
    if (!ResourcePath::isContainedName(name, "game zip write"))
        return false;
    ZipSystemArchive* game = gameZip();
    return game && game->writeEntry(name, data, size);
}

// With "hero.mesh" indexed under "asset/", both "hero.mesh" and "old/hero.mesh" resolve to
// "asset/hero.mesh", the second through its bare name. The full path "asset/hero.mesh" is a key of
// its own and comes back unchanged, as does a name that matches nothing.
String ZipResourceManager::resolveGameResPath(const String& name) const
{
    auto found = m_gameIndex.find(name);
    if (found == m_gameIndex.end())
    {
        const String bare = PathUtil::GetFileName(name);
        found = m_gameIndex.find(bare);
        if (found != m_gameIndex.end())
            return found->second.first + bare;
        return name;
    }
    return found->second.first + name;
}
}
