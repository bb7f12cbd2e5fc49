#pragma once

#include "engine/http/HttpPromise.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace ZEPH
{
class Image;

// The local cache of images fetched from web addresses, and the engine's opener of image files.
// Cached files live in "Media/Textures/image_cache/" under the root folder; "UrlConfig.csv" there
// remembers which file holds which address across runs. Downloads run one at a time on the
// default worker and report through a promise; an optional callback gets the file's path on the
// main thread.
//
// An address is unknown, then "downloading" (marked by the caller before it asks for the
// download), then the file's name, or unknown again after a failure.
class ImageManager : public Singleton<ImageManager>
{
public:
    using Callback = std::function<void(const String& path)>;
    using AddressTable = std::map<String, String, std::less<String>, SA<std::pair<const String, String>>>;

    static constexpr const char* Downloading = "downloading";
    static constexpr const char* CacheFolder = "Media/Textures/image_cache/";
    static constexpr const char* TableFileName = "UrlConfig.csv";

    ImageManager();
    // Stops the downloads and saves the table; queued callbacks are dropped uncalled.
    ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // Reads the table file; rows whose file has gone are dropped. False, with an ERROR, when
    // the file is missing or has no header.
    bool loadUrlConfig();
    // Writes every entry, in address order, "downloading" ones included; nothing without the
    // cache folder.
    void saveUrlConfig();

    // The file name of the address, "downloading" while in progress, empty when unknown.
    String getImageName(const String& url) const;
    // The caller's mark: set "downloading" before asking for the download.
    void setImageName(const String& url, const String& name);

    // Main thread. The promise finishes only for an address marked "downloading".
    HttpPromise downloadImage(const String& url);
    HttpPromise downloadImage(const String& url, Callback callback);
    // The worker's job; true when the image was stored.
    bool downloadImageImpl(const String& url, HttpPromise promise, Callback callback);

    // The running download's transfer ends at its next progress call (at least once a second,
    // also while no byte arrives) and no later one starts: their promises fail and their
    // addresses are unknown again. Without it the default worker stays in a transfer until its
    // time-out, and whoever joins the worker (the game's end) waits for it.
    void stopDownloads();

    // Main thread, once a tick: runs the callbacks of finished downloads, oldest first.
    void processCallbacks();

    // True when the folder and the file in it exist; ERROR otherwise.
    static bool imageExists(const String& directory, const String& fileName);
    // Any image through the file resource manager, trying name + ".dat" as well; owned by the
    // caller, null when missing or undecodable.
    Image* openImage(const String& name) const;

    const String& getCacheDirectory() const { return m_pShared->directory; }
    AddressTable getAddressTable() const;

private:
    struct PendingCallback
    {
        Callback callback;
        String path;
    };

    // What a queued download touches: it may finish after the manager has gone.
    struct Shared
    {
        String directory;
        mutable std::mutex lock;
        AddressTable table;
        std::deque<PendingCallback, SA<PendingCallback>> callbacks;
        std::atomic<bool> stopped{false};
    };

    static bool download(Shared& shared, const String& url, HttpPromise& promise, const Callback& callback);
    static String nextFileName();

    std::shared_ptr<Shared> m_pShared;
};
}
