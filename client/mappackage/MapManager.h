#pragma once

#include "client/mappackage/MapPackageLayout.h"
#include "engine/http/HttpPromise.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace GameClient
{
// The map package of the one game the client runs: where it and its unpacked copy live, the
// locally stored version, and making the game available by downloading, resuming, unpacking
// and checking the package. Created by the client application's start flow and destroyed with
// the game; reached through Instance().
//
// Main thread, except the download job, which runs on "DefaultWorkerThread" and reports through
// a promise that the main loop's promise tick fires.
class MapManager : public ZEPH::Singleton<MapManager>
{
public:
    using ProgressCallback = std::function<void(double progress, float total)>;
    using FinishCallback = std::function<void(bool success)>;

    MapManager(const ZEPH::String& gameRootDir, const ZEPH::String& gameTempDir, const ZEPH::String& gameName);
    // Stops the running download job (stopDownload).
    ~MapManager();
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    ZEPH::String gameName;
    ZEPH::String gameRootDir; // unpacked maps
    ZEPH::String gameTempDir; // packages and version files
    ZEPH::String mapUrl;
    std::int32_t mapVersion = 0; // of the remote package

    // The stored version when the package is present and passes its check, else 0.
    std::int32_t readVersion() const;
    // Unpacks the package into the map folder (every time) and checks it.
    bool gameExistsAndValid() const;
    // Calls onFinish(true) at once when the game is present and valid; otherwise posts the
    // download job and reports through the promise tick: onProgress(progress, total) while it
    // runs, then onFinish once. Always true.
    bool downloadGame(ProgressCallback onProgress, FinishCallback onFinish);
    // The download job, on the calling thread. Its answer is not needed.
    bool downloadGameImpl(ZEPH::HttpPromise promise);
    // The running download job's transfer ends at its next progress call (at least once a
    // second, also while no byte arrives) and the job stops, keeping nothing of it; its promise
    // ends without calling any of the callbacks, which may belong to a game going away. Without
    // it the default worker stays in the transfer until its time-out. A later downloadGame
    // starts a new job.
    void stopDownload();

    bool checkMd5(const ZEPH::String& mapFolder, bool removeUnlisted) const;
    // Nothing is written when the file cannot be opened.
    void writeVersion(std::int32_t version) const;
    bool unzipPackage(const ZEPH::String& zipPath, const ZEPH::String& folder) const;
    void zipFolder(const ZEPH::String& folder, const ZEPH::String& zipPath) const;

    // The fields as they stand, with the paths made of them.
    MapPackageLayout layout() const;

private:
    std::shared_ptr<std::atomic<bool>> m_pAlive;
    // The promise of the last job posted.
    std::weak_ptr<ZEPH::HttpPromise::Data> m_pJobPromise;
};
}
