/*
 * Makes one game's map package usable on disk, either from the copy already there or through a
 * download job. downloadGame first runs gameExistsAndValid on the calling thread and posts a
 * MapPackageDownload to the default worker only when that fails. Manager and job share an atomic
 * flag and the promise's data, and stopDownload uses both: it lowers the flag for the job and
 * clears the callbacks. Paths are built anew by layout() from the public fields, so a changed
 * field counts from the next call.
 */
#include "client/mappackage/MapManager.h"

#include "client/mappackage/MapPackageArchive.h"
#include "client/mappackage/MapPackageCheck.h"
#include "client/mappackage/MapPackageDownload.h"
#include "client/mappackage/MapVersionFile.h"
#include "engine/log/Log.h"
#include "engine/thread/SafeWorkerThread.h"
#include "engine/util/PathUtil.h"

#include <mutex>

#include <utility>

namespace GameClient
{
using ZEPH::PathUtil;
using ZEPH::String;

MapManager::MapManager(const String& gameRootDir, const String& gameTempDir, const String& gameName)
    : gameName(gameName), gameRootDir(gameRootDir), gameTempDir(gameTempDir),
      m_pAlive(std::make_shared<std::atomic<bool>>(true))
{
}

MapManager::~MapManager()
{
    stopDownload();
}

void MapManager::stopDownload()
{
    m_pAlive->store(false, std::memory_order_release);
    // The pointer is weak, so this finds nothing when no job was posted or its promise data is
    // already gone.
    if (const std::shared_ptr<ZEPH::HttpPromise::Data> data = m_pJobPromise.lock())
    {
        // The promise data is shared with the worker thread, so the callbacks and the waiting
        // progress are cleared under its mutex. Lowering the flag alone would not take back a
        // result that the job had already delivered.
        std::lock_guard<std::mutex> guard(data->mutex);
        data->onProgress = nullptr;
        data->pendingProgress = nullptr;
        data->hasPendingProgress = false;
        data->onSuccess = nullptr;
        data->onFailure = nullptr;
    }
    m_pJobPromise.reset();
    // The stopped job keeps the flag it was given.
    m_pAlive = std::make_shared<std::atomic<bool>>(true);
}

MapPackageLayout MapManager::layout() const
{
    return MapPackageLayout{gameName, gameRootDir, gameTempDir, mapUrl, mapVersion};
}

// Not a cheap getter: each call unpacks and checks the whole package through gameExistsAndValid. A
// version file that cannot be read also gives 0.
std::int32_t MapManager::readVersion() const
{
    if (!gameExistsAndValid())
        return 0;
    std::int32_t version = 0;
    if (!MapVersionFile::read(layout().versionFile(), version))
        version = 0;
    ZEPH_LOG_INFO("map version is ============= %d", version);
    return version;
}

// Const for the fields only, not for the disk: it can create the map folder, writes the unpacked
// files over the old ones, and deletes the package or the folder on some failures. The cheap
// existence tests come before the costly unpacking.
bool MapManager::gameExistsAndValid() const
{
    const MapPackageLayout paths = layout();
    // The name goes into paths that are created and deleted below, so it is tested before the disk
    // is touched.
    if (!MapPackageLayout::isUsableGameName(gameName))
    {
        ZEPH_LOG_ERROR("refused the game name \"%s\": it must name one folder", gameName.c_str());
        return false;
    }
    if (!PathUtil::IsDirExist(gameTempDir))
    {
        ZEPH_LOG_ERROR("root dir is missing : %s", gameTempDir.c_str());
        return false;
    }
    const String tempFolder = paths.tempFolder();
    if (!PathUtil::IsDirExist(tempFolder))
    {
        ZEPH_LOG_ERROR("game temp dir is missing : %s", tempFolder.c_str());
        return false;
    }
    const String packageFile = paths.packageFile();
    if (!PathUtil::IsFileExist(packageFile))
    {
        ZEPH_LOG_ERROR("game is missing : %s", packageFile.c_str());
        return false;
    }
    const String mapFolder = paths.mapFolder();
    if (!PathUtil::IsDirExist(mapFolder) && !PathUtil::CreateDir(mapFolder))
    {
        ZEPH_LOG_ERROR("failed to create map path %s", mapFolder.c_str());
        return false;
    }
    switch (MapPackageArchive::unpack(packageFile, mapFolder))
    {
    case MapPackageArchive::UnpackResult::Unpacked:
        break;
    case MapPackageArchive::UnpackResult::NotAZip:
    case MapPackageArchive::UnpackResult::UnsafeEntry:
        // Neither will ever unpack: the next start downloads the package again.
        PathUtil::DelFile(packageFile);
        return false;
    // The cause can be the disk and not the package, so the package is kept for a later attempt.
    case MapPackageArchive::UnpackResult::WriteFailed:
    case MapPackageArchive::UnpackResult::TooLarge:
        return false;
    }
    if (!MapPackageCheck::checkMd5(mapFolder, false))
    {
        // Only the unpacked copy is removed; the package file stays where it is.
        PathUtil::DelPath(mapFolder);
        return false;
    }
    return true;
}

bool MapManager::downloadGame(ProgressCallback onProgress, FinishCallback onFinish)
{
    if (gameExistsAndValid())
    {
        if (onFinish)
            onFinish(true);
        return true;
    }
    ZEPH::HttpPromise promise;
    m_pJobPromise = promise.data();
    // The job is built here with the paths as they stand now and a share in the flag. The posted
    // function does not capture the manager, so later changes to the fields do not reach the job.
    ZEPH::WorkerThread::getDefault()->postJob(
        [job = std::make_shared<MapPackageDownload>(layout(), m_pAlive, promise)] { job->run(); });
    // The callbacks fire only in the main thread's promise tick, so setting them after the post
    // loses nothing.
    promise.setProgressCallback(std::move(onProgress));
    // onFinish is copied into both callbacks, since either outcome may be the one that fires, and
    // an empty function is tested for when it is called.
    promise.setFailureCallback([onFinish](const String&) {
        if (onFinish)
            onFinish(false);
    });
    promise.setSuccessCallback([onFinish] {
        if (onFinish)
            onFinish(true);
    });
    return true;
}

// The caller waits through the whole transfer and brings its own promise. stopDownload still
// reaches this job through the flag, but m_pJobPromise is not set here, so the callbacks of that
// promise remain the caller's concern.
bool MapManager::downloadGameImpl(ZEPH::HttpPromise promise)
{
    return MapPackageDownload(layout(), m_pAlive, std::move(promise)).run();
}

bool MapManager::checkMd5(const String& mapFolder, bool removeUnlisted) const
{
    return MapPackageCheck::checkMd5(mapFolder, removeUnlisted);
}

void MapManager::writeVersion(std::int32_t version) const
{
    MapVersionFile::write(layout().versionFile(), version);
}

bool MapManager::unzipPackage(const String& zipPath, const String& folder) const
{
    return MapPackageArchive::unzipPackage(zipPath, folder);
}

void MapManager::zipFolder(const String& folder, const String& zipPath) const
{
    MapPackageArchive::zipFolder(folder, zipPath);
}
}
