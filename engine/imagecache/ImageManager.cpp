// "UrlConfig.csv": a tab-separated table (CsvReader / CsvWriter), lines ending "\r\n".
//
//   line     cells                    meaning
//   header   "ImageUrl" "ImageName"   column names; read by name, in any order, extra columns ignored
//   row      address, file name       the file in the cache folder that holds the address's image
//
// Cached files are named "image_%Y_%m_%d_%H_%M_%S_<n>.png" (local time, n a process-wide counter),
// whatever the image's real format: the decoders look at the content, not the name.

#include "engine/imagecache/ImageManager.h"

#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/DataStream.h"
#include "engine/table/CsvReader.h"
#include "engine/table/CsvWriter.h"
#include "engine/thread/SafeWorkerThread.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "platform/fs/DurableFile.h"
#include "platform/http/HttpClient.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <utility>

namespace ZEPH
{
namespace
{
constexpr const char* kUrlColumn = "ImageUrl";
constexpr const char* kNameColumn = "ImageName";
constexpr std::chrono::milliseconds kImageConnectTimeout{10000};
constexpr std::chrono::milliseconds kImageTimeout{180000};

// Atomic because several worker threads can be naming files at once.
std::atomic<int> g_imageCounter{0};
// Only the first failed answer of the process reaches the log.
std::atomic<bool> g_bImageFailureLogged{false};

// File names are appended to this string directly, with no separator added, so CacheFolder has to
// supply its own. Without resource roots the path is relative.
String imageCacheDirectory()
{
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    const String root = roots != nullptr ? roots->getRootPath() : String();
    return root + ImageManager::CacheFolder;
}

bool writeImageFile(const String& path, const std::string& body)
{
    return Platform::DurableFile::replace(std::string_view(PathUtil::toSystemEncoding(path)), body.data(), body.size());
}
}

ImageManager::ImageManager() : m_pShared(std::make_shared<Shared>())
{
    // The folder is worked out once, here, so the resource roots must be set up before the manager
    // is constructed.
    m_pShared->directory = imageCacheDirectory();
}

ImageManager::~ImageManager()
{
    // The flag is raised first so that running downloads can give up, and the table is saved
    // before it is cleared. Jobs may still hold the shared state afterwards, which is why the
    // clearing takes the lock.
    stopDownloads();
    saveUrlConfig();
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    m_pShared->callbacks.clear();
    m_pShared->table.clear();
}

void ImageManager::stopDownloads()
{
    // Pairs with the acquire loads in download. No method here lowers the flag again, so downloads
    // that start later are rejected too.
    m_pShared->stopped.store(true, std::memory_order_release);
}

bool ImageManager::loadUrlConfig()
{
    const String path = m_pShared->directory + TableFileName;
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openFileStreamInGame(path) : nullptr;
    CsvReader reader;
    if (!reader.Load(stream.get()))
    {
        ZEPH_LOG_ERROR("Can not open url config file %s", path.c_str());
        return false;
    }
    while (reader.ReadLine(stream.get()))
    {
        String url;
        String name;
        reader.GetString(kUrlColumn, url);
        reader.GetString(kNameColumn, name);
        // A row whose file has gone is dropped, so the loaded table names files that were there
        // when it was read.
        if (!imageExists(m_pShared->directory, name))
            continue;
        // Locked row by row, after the file check, so other threads do not wait on the disk. If an
        // address appears twice, the later row wins.
        std::lock_guard<std::mutex> guard(m_pShared->lock);
        m_pShared->table[url] = name;
    }
    return true;
}

void ImageManager::saveUrlConfig()
{
    // Nothing was ever cached without the folder; an engine that never downloaded leaves no table.
    if (!PathUtil::IsDirExist(m_pShared->directory))
        return;
    const String path = m_pShared->directory + TableFileName;
    // Works on a copy, so the lock is not held while the file is written.
    const AddressTable table = getAddressTable();
    CsvWriter writer(std::string(path.c_str()), {kUrlColumn, kNameColumn});
    if (!writer.open())
        return;
    CsvWriter::Row row;
    for (const auto& [url, name] : table)
    {
        row[kUrlColumn] = url;
        row[kNameColumn] = name;
        writer.writeRow(row);
    }
    writer.close();
}

String ImageManager::getImageName(const String& url) const
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    const auto entry = m_pShared->table.find(url);
    // An empty string means the address is unknown. The Downloading marker can also come back,
    // while a transfer is under way.
    return entry != m_pShared->table.end() ? entry->second : String();
}

void ImageManager::setImageName(const String& url, const String& name)
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    // Replaces any earlier entry. An address has to be marked Downloading in the table before its
    // download runs, because download turns away anything else.
    m_pShared->table[url] = name;
}

ImageManager::AddressTable ImageManager::getAddressTable() const
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    return m_pShared->table;
}

HttpPromise ImageManager::downloadImage(const String& url)
{
    return downloadImage(url, Callback());
}

HttpPromise ImageManager::downloadImage(const String& url, Callback callback)
{
    HttpPromise promise;
    // The job holds the shared state, not the manager, so a download still running at
    // shut-down finishes against state that outlives the manager.
    WorkerThread::getDefault()->postJob(
        [shared = m_pShared, url, promise, callback = std::move(callback)]() mutable {
            HttpPromise job = promise;
            download(*shared, url, job, callback);
        });
    return promise;
}

bool ImageManager::downloadImageImpl(const String& url, HttpPromise promise, Callback callback)
{
    // Runs on the calling thread and blocks until the transfer has ended.
    return download(*m_pShared, url, promise, callback);
}

String ImageManager::nextFileName()
{
    // The counter keeps names apart when two downloads start within the same second; the time
    // keeps them apart from those of earlier runs, whose counters also began at 0.
    const int counter = g_imageCounter.fetch_add(1);
    const std::time_t now = std::time(nullptr);
    // localtime_r fills a local structure, where localtime would share one between the worker
    // threads. The stamp is 19 characters for a four-digit year, well within the buffer.
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof(stamp), "%Y_%m_%d_%H_%M_%S", &local);
    return StringUtil::Format("image_%s_%d.png", stamp, counter);
}

// Fetches one image on the current thread: checks the marker, performs the request, writes the
// file, records its name, then settles the promise and queues the callback. Failures after the
// marker check reject the promise and remove the entry.
bool ImageManager::download(Shared& shared, const String& url, HttpPromise& promise, const Callback& callback)
{
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        const auto entry = shared.table.find(url);
        if (entry == shared.table.end() || entry->second != Downloading)
            return false;
    }
    // Removing the marker makes the address unknown again, so a later attempt can mark it and
    // start afresh.
    const auto forget = [&shared, &url] {
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.table.erase(url);
    };
    // Asked before the request and again after it, so a stop raised during the transfer keeps its
    // result from being written or recorded.
    const auto stoppedMeanwhile = [&shared, &promise, &forget] {
        if (!shared.stopped.load(std::memory_order_acquire))
            return false;
        promise.reject("the image cache stopped its downloads");
        forget();
        return true;
    };
    if (stoppedMeanwhile())
        return false;

    const String fileName = nextFileName();
    if (!PathUtil::IsDirExist(shared.directory))
    {
        ZEPH_LOG_WARNING("url image root path does not exists, create one");
        if (!PathUtil::CreateDir(shared.directory))
        {
            promise.reject("failed to create url image root path");
            forget();
            return false;
        }
    }

    Platform::HttpRequest request;
    request.method = Platform::HttpMethod::Get;
    request.url.assign(url.data(), url.size());
    request.connectTimeout = kImageConnectTimeout;
    request.timeout = kImageTimeout;
    const Platform::HttpProgress report = promise.progressReporter();
    // Passes the figures on to the promise, then answers 1 once a stop is requested, curl's way of
    // asking for the transfer to be abandoned. Capturing shared by reference works because perform
    // is called within this function, while the caller holds the state.
    request.progress = [report, &shared](std::int64_t total, std::int64_t received, std::int64_t sendTotal,
                                         std::int64_t sent) {
        report(total, received, sendTotal, sent);
        return shared.stopped.load(std::memory_order_acquire) ? 1 : 0;
    };
    const Platform::HttpResponse response = Platform::HttpClient::perform(request);
    if (stoppedMeanwhile())
        return false;

    if (response.status < 200 || response.status > 299)
    {
        const String message = StringUtil::Format(
            "Failed to download the image %s. HTTP status code: %ld, curl code: %d, curl msg : %s ", fileName.c_str(),
            response.status, response.curlCode, response.curlMessage.c_str());
        // exchange returns the old value, so of several threads failing together exactly one sees
        // false and logs. The promise still gets the message every time.
        if (!g_bImageFailureLogged.exchange(true))
            ZEPH_LOG_ERROR("%s", message.c_str());
        promise.reject(message);
        forget();
        return false;
    }

    const String path = shared.directory + fileName;
    if (!writeImageFile(path, response.body))
    {
        promise.reject(StringUtil::Format("failed to write downloaded image to file: %s", path.c_str()));
        // Clears away whatever a failed write may have left under this name.
        PathUtil::DelFile(path);
        forget();
        return false;
    }
    if (response.curlCode != 0)
    {
        promise.reject(StringUtil::Format("Error occured while downloading the image %s: code: %d, msg: %s",
                                          fileName.c_str(), response.curlCode, response.curlMessage.c_str()));
        forget();
        return false;
    }
    {
        // The name goes in after the file has been written, so a reader who finds it in the table
        // can open the file.
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.table[url] = fileName;
    }
    promise.resolve();
    if (callback)
    {
        // The callback is queued rather than called, so it runs on the thread that calls
        // processCallbacks and not on this worker. Its argument is the full path, not the bare
        // file name.
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.callbacks.push_back({callback, path});
    }
    return true;
}

void ImageManager::processCallbacks()
{
    for (;;)
    {
        PendingCallback record;
        {
            std::lock_guard<std::mutex> guard(m_pShared->lock);
            if (m_pShared->callbacks.empty())
                return;
            // Copied out so that the lock is free during the call: a callback may use manager
            // methods that take the same mutex, and std::mutex cannot be locked twice by one
            // thread.
            record = m_pShared->callbacks.front();
        }
        record.callback(record.path);
        std::lock_guard<std::mutex> guard(m_pShared->lock);
        // Checked again because the lock was released in between and the queue may have been
        // cleared. The loop goes on until the queue is empty, so callbacks queued meanwhile run in
        // the same pass.
        if (!m_pShared->callbacks.empty())
            m_pShared->callbacks.pop_front();
    }
}

bool ImageManager::imageExists(const String& directory, const String& fileName)
{
    if (!PathUtil::IsDirExist(directory))
    {
        ZEPH_LOG_ERROR("url image root dir is missing : %s", directory.c_str());
        return false;
    }
    const String path = directory + fileName;
    if (!PathUtil::IsFileExist(path))
    {
        ZEPH_LOG_ERROR("url image is missing : %s", path.c_str());
        return false;
    }
    return true;
}

Image* ImageManager::openImage(const String& name) const
{
    // Tries the name as given, then with ".dat" added. Missing files return null without a log
    // line; data that cannot be decoded returns null with one.
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return nullptr;
    std::unique_ptr<DataStream> stream = files->openResource(name);
    if (!stream)
        stream = files->openResource(name + ".dat");
    if (!stream)
        return nullptr;
    Buffer bytes;
    const auto size = static_cast<std::uint32_t>(stream->size());
    if (size > 0)
        bytes.allocate(size);
    const std::size_t read = size > 0 ? stream->read(bytes.getData(), size) : 0;
    // Decoding needs the complete content: a short read or an empty stream skips it and ends in
    // the error below.
    Image* image = read == size && size > 0
                       ? Image::CreateFromMemory(bytes, Image::detectFormat(name, stream->getName()))
                       : nullptr;
    if (image == nullptr)
        ZEPH_LOG_ERROR("ImageManager::openImage CreateFromMemory failed %s", stream->getName().c_str());
    return image;
}
}
