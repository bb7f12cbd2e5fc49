// The folders of the block files: where the terrain lives, its editor cache, and the copies,
// swaps and deletions between them.
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "logic/voxel/VoxelFatalError.h"
#include "logic/voxel/streams/VoxelFileUtility.h"

#include <filesystem>

namespace QUADRON
{
namespace
{
constexpr char TerrainFolder[] = "terrain/";

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isExistingDir(const ZEPH::String& path)
{
    return !path.empty() && ZEPH::PathUtil::IsDirExist(path);
}

std::filesystem::path canonicalFolder(const ZEPH::String& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::string(path.data(), path.size()), error);
    if (error)
        return {};
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    if (error)
        return {};
    // A trailing separator leaves an empty last part.
    return resolved.has_filename() ? resolved : resolved.parent_path();
}

// Strictly below the root: the root itself is never one of the stream's folders.
bool isStrictlyInside(const std::filesystem::path& path, const ZEPH::String& root)
{
    if (root.empty() || path.empty())
        return false;
    const std::filesystem::path base = canonicalFolder(root);
    if (base.empty())
        return false;
    auto part = path.begin();
    for (const std::filesystem::path& basePart : base)
    {
        if (part == path.end() || *part != basePart)
            return false;
        ++part;
    }
    return part != path.end();
}

// The folder beside another, named after it with a prefix that keeps it out of listings.
ZEPH::String siblingFolder(const ZEPH::String& folder, const char* suffix)
{
    ZEPH::String trimmed = folder;
    while (!trimmed.empty() && isSeparator(trimmed.back()))
        trimmed.pop_back();
    const std::size_t slash = trimmed.find_last_of("/\\");
    const ZEPH::String parent = slash == ZEPH::String::npos ? ZEPH::String() : trimmed.substr(0, slash + 1);
    const ZEPH::String name = slash == ZEPH::String::npos ? trimmed : trimmed.substr(slash + 1);
    return parent + "." + name + suffix + "/";
}

// A save cut between its two renames left the saved terrain only under its ".old" name, which
// the next save removes first: it goes back to its place before anything reads the folder.
void restoreCutSave(const ZEPH::String& savePath)
{
    const ZEPH::String old = siblingFolder(savePath, ".old");
    if (isExistingDir(savePath) || !isExistingDir(old))
        return;
    if (ZEPH::PathUtil::RenameFile(old, savePath))
        ZEPH_LOG_WARNING("[VoxelStreamBlockFiles] restored the terrain of a cut save: %s", savePath.c_str());
    else
        ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] could not restore the terrain of a cut save from %s", old.c_str());
}
}

bool VoxelStreamBlockFiles::isAcceptedTerrainName(const ZEPH::String& terrainName)
{
    ZEPH::String name = terrainName;
    if (!name.empty() && isSeparator(name.back()))
        name.pop_back();
    const bool accepted = !name.empty() && name != "." && name != ".." &&
                          std::none_of(name.begin(), name.end(), isSeparator);
    if (!accepted)
        ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] refused terrain name: %s", terrainName.c_str());
    return accepted;
}

ZEPH::Ref<VoxelStreamBlockFiles> VoxelStreamBlockFiles::createForTerrain(const ZEPH::String& terrainName, bool useCache,
                                                                        const ZEPH::String& cachePath)
{
    if (!isAcceptedTerrainName(terrainName))
        return nullptr;
    ZEPH::String name = terrainName;
    if (isSeparator(name.back()))
        name.pop_back();
    ZEPH::Ref<VoxelStreamBlockFiles> stream(new VoxelStreamBlockFiles());
    stream->setUseCache(useCache);
    stream->setCachePath(cachePath);
    stream->setSaveDirectory(TerrainFolder + name + "/");
    stream->loadUsedMaterialSet();
    return stream;
}

bool VoxelStreamBlockFiles::copyTree(const ZEPH::String& from, const ZEPH::String& to)
{
    return ZEPH::PathUtil::CopyDir(from, to, true, false);
}

bool VoxelStreamBlockFiles::isConfinedFolder(const ZEPH::String& folder) const
{
    const std::filesystem::path resolved = canonicalFolder(folder);
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    const bool inTerrain = !m_strGamePath.empty() && isStrictlyInside(resolved, m_strGamePath + TerrainFolder);
    const bool inCache = roots != nullptr && isStrictlyInside(resolved, roots->getResourceCachePath());
    if (inTerrain || inCache)
        return true;
    ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] refused folder outside the terrain and cache folders: %s", folder.c_str());
    return false;
}

bool VoxelStreamBlockFiles::hasEntries(const ZEPH::String& folder)
{
    ZEPH::StringVector entries;
    ZEPH::PathUtil::EnumFilesInDir(entries, folder, true, false, false, true, false);
    return !entries.empty();
}

ZEPH::String VoxelStreamBlockFiles::packedEntryPath(const ZEPH::String& path) const
{
    ZEPH::String relative = path;
    if (const std::size_t at = relative.find(m_strGamePath); !m_strGamePath.empty() && at != ZEPH::String::npos)
        relative.erase(at, m_strGamePath.size());
    return relative;
}

std::unique_ptr<ZEPH::DataStream> VoxelStreamBlockFiles::openStorageFile(const ZEPH::String& path) const
{
    if (m_bUseCache || !m_bUseZip)
        return ZEPH::FileResourceManager::ReadFileAsStream(path);
    ZEPH::String bytes;
    const ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    return zips != nullptr && zips->readGameZipFile(packedEntryPath(path), bytes) ? memory_stream_over(path, bytes)
                                                                                   : nullptr;
}

bool VoxelStreamBlockFiles::holdsStorageFile(const ZEPH::String& path) const
{
    if (m_bUseCache || !m_bUseZip)
        return ZEPH::PathUtil::IsFileExist(path) || isExistingDir(path);
    const ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    return zips != nullptr && zips->resourceExists(packedEntryPath(path));
}

std::unique_ptr<ZEPH::DataStream> VoxelStreamBlockFiles::openStorageFileStream(const ZEPH::String& path) const
{
    if (m_bUseCache || !m_bUseZip)
        return open_data_file(path);
    return openStorageFile(path);
}

void VoxelStreamBlockFiles::setCachePath(const ZEPH::String& path)
{
    if (path == m_strCachePath)
        return;
    m_strCachePath = path;
    clearCache();
}

void VoxelStreamBlockFiles::setSaveDirectory(const ZEPH::String& subPath)
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    const ZEPH::String gameFolder = roots ? roots->getGamePath() : ZEPH::String();
    const ZEPH::String packageFolder = roots ? roots->getGamePackagePath() : ZEPH::String();
    if (isExistingDir(gameFolder))
    {
        m_bUseZip = false;
        m_strGamePath = gameFolder;
    }
    else if (isExistingDir(packageFolder))
    {
        m_bUseZip = true;
        m_strGamePath = packageFolder;
    }
    if (m_strGamePath.empty())
    {
        ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] empty GamePath: %s or %s", gameFolder.c_str(), packageFolder.c_str());
        return;
    }
    if (m_bUseZip && m_bUseCache)
        m_bUseCache = false;
    const ZEPH::String savePath = m_strGamePath + subPath;
    if (!isStrictlyInside(canonicalFolder(savePath), m_strGamePath + TerrainFolder))
    {
        ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] refused folder outside the terrain and cache folders: %s",
                       savePath.c_str());
        return;
    }
    if (m_bUseCache && m_strCachePath.empty())
        raiseVoxelFatalError("VoxelStreamBlockFiles::setSaveDirectory without a cache path");
    m_strSavePath = savePath;
    m_strDirectoryPath = m_bUseCache ? m_strCachePath : m_strSavePath;
    if (m_bUseZip)
        return;
    restoreCutSave(m_strSavePath);
    if (!hasEntries(m_strSavePath))
    {
        ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] empty savePath: %s", m_strSavePath.c_str());
    }
    else if (m_bUseCache)
    {
        if (copyTree(m_strSavePath, m_strDirectoryPath))
            ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] copy storage to cache successfully!");
        else
            ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] copy storage to cache failed!");
    }
    if (!ZEPH::PathUtil::IsDirExist(m_strDirectoryPath))
        ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] cachePath empty!: %s", m_strDirectoryPath.c_str());
}

bool VoxelStreamBlockFiles::deleteFolder(const ZEPH::String& folder)
{
    return !isExistingDir(folder) || ZEPH::PathUtil::DelPath(folder);
}

bool VoxelStreamBlockFiles::swapInSavedTerrain(const ZEPH::String& copied)
{
    const ZEPH::String old = siblingFolder(m_strSavePath, ".old");
    if (!deleteFolder(old))
        return false;
    const bool hadTerrain = isExistingDir(m_strSavePath);
    if (hadTerrain && !ZEPH::PathUtil::RenameFile(m_strSavePath, old))
        return false;
    if (!ZEPH::PathUtil::RenameFile(copied, m_strSavePath))
    {
        if (hadTerrain)
            ZEPH::PathUtil::RenameFile(old, m_strSavePath);
        return false;
    }
    if (hadTerrain && !ZEPH::PathUtil::DelPath(old))
        ZEPH_LOG_WARNING("[VoxelStreamBlockFiles] delete path failed: %s", old.c_str());
    return true;
}

void VoxelStreamBlockFiles::saveCache()
{
    if (!m_bUseCache || !isExistingDir(m_strCachePath))
        return;
    if (!hasEntries(m_strCachePath))
    {
        ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] empty cachePath: %s", m_strCachePath.c_str());
        return;
    }
    if (m_strSavePath.empty() || !isConfinedFolder(m_strSavePath))
        return;
    // The saved terrain is replaced only once a whole copy of the cache stands beside it.
    const ZEPH::String copied = siblingFolder(m_strSavePath, ".saving");
    if (!deleteFolder(copied) || !copyTree(m_strCachePath, copied) || !swapInSavedTerrain(copied))
    {
        ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] copy cache to storage failed!");
        deleteFolder(copied);
    }
    else
    {
        ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] save storage successfully!: %s", m_strSavePath.c_str());
    }
    if (!ZEPH::PathUtil::IsDirExist(m_strSavePath))
        ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] savePath empty!: %s", m_strSavePath.c_str());
}

void VoxelStreamBlockFiles::clearStorage()
{
    if (!isExistingDir(m_strSavePath) || !isConfinedFolder(m_strSavePath))
        return;
    if (!ZEPH::PathUtil::DelDir(m_strSavePath))
    {
        ZEPH_LOG_WARNING("[VoxelStreamBlockFiles] clear storage failed: %s", m_strSavePath.c_str());
        return;
    }
    ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] clear storage successfully!: %s", m_strSavePath.c_str());
    if (!ZEPH::PathUtil::DelPath(m_strSavePath))
        ZEPH_LOG_WARNING("[VoxelStreamBlockFiles] delete path failed: %s", m_strSavePath.c_str());
}

bool VoxelStreamBlockFiles::clearCache()
{
    if (!m_bUseCache)
        return true;
    bool cleared = true;
    if (isExistingDir(m_strCachePath))
    {
        if (!hasEntries(m_strCachePath))
        {
            ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] empty cachePath: %s", m_strCachePath.c_str());
            return true;
        }
        if (isConfinedFolder(m_strCachePath) && ZEPH::PathUtil::DelDir(m_strCachePath))
        {
            ZEPH_LOG_DEBUG("[VoxelStreamBlockFiles] clear cache successfully!");
            if (!ZEPH::PathUtil::DelPath(m_strCachePath))
                ZEPH_LOG_WARNING("[VoxelStreamBlockFiles] delete path failed: %s", m_strCachePath.c_str());
        }
        else
        {
            ZEPH_LOG_ERROR("[VoxelStreamBlockFiles] clear cache failed, set new cachePath!");
            cleared = false;
        }
    }
    m_meta.metaLoaded = false;
    m_meta.metaSaved = false;
    return cleared;
}
}
