/*
 * Turns a resource name into a checked file under the download root. A request is mapped to its
 * remote name and entered in the loading map, and a transfer writes the body to a temporary file
 * on another thread. There the MD5 digest is checked, the file is put in place and the outcome is
 * queued; processFinished takes it from the queue, erases the record and tells the listeners.
 * Where locks nest, the manager lock is taken first and the lock of the queue, the temporaries or
 * the clock second.
 */
#include "engine/resource/ResourceDownloadManager.h"

#include "engine/checksum/MD5.h"
#include "engine/download/CURLWrapper.h"
#include "engine/download/ResourceDownloadMCurlHelper.h"
#include "engine/http/PendingHttpFutures.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownload.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/http/HttpClient.h"
#include "platform/time/WallClock.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace ZEPH
{
namespace
{
// The manager lock: guards the loading map and its records, and the manager's existence for
// the fallback completions that arrive on pool threads.
std::recursive_mutex g_downloadManagerLock;
// Set by the constructor and kept when the manager goes. While it is empty, tryDownloadResource
// refuses every request.
String g_strDownloadBaseAddress;
String g_strDownloadRoot;
// Chooses the path in downloadResource: 1 for the multi-transfer service, 0 for the fallback
// requests.
std::uint8_t g_bDownloadServiceOn = 0;
// A lock apart from the manager's, so the service thread can report an outcome without waiting for
// the main thread's work under the manager lock.
std::mutex g_finishedLock;
std::deque<std::pair<String, bool>> g_finishedDownloads;
std::mutex g_downloadClockLock;
ResourceDownloadManager::SecondsClock g_downloadClock;

void queueFinishedDownload(const String& remoteName, bool success)
{
    std::lock_guard<std::mutex> guard(g_finishedLock);
    g_finishedDownloads.emplace_back(remoteName, success);
}

// Built from the file name that GetFileName returns, not from the whole remote name, so remote
// names that give the same file name share one target.
String downloadedFilePath(const String& remoteName)
{
    return PathUtil::Join(g_strDownloadRoot, PathUtil::GetFileName(remoteName, true));
}

// The files bodies are written to before they are checked, of the transfers running now: a full
// disk, a crash or a power loss never leaves a file at the downloaded name that a later run would
// take as downloaded. A name restarted while its earlier transfer still runs (a big body takes
// longer than the restart time) writes beside it, never into the same file; the names come back
// for later transfers, so a crash leaves few behind.
std::mutex g_temporariesLock;
std::set<std::string> g_temporariesInUse;

// insert answers false for a path in use, so the loop tries the plain name first and then adds 1,
// 2 and so on: with "x_temp" and "x_temp1" taken, the result is "x_temp2". A path taken here must
// be given back through releaseDownloadTemporary, or it stays reserved.
std::string takeDownloadTemporary(const String& remoteName)
{
    const std::string base = Platform::FileSystem::toSystemPath(
        std::string_view(PathUtil::Join(g_strDownloadRoot, PathUtil::GetFileName(remoteName + "_temp", true))));
    std::lock_guard<std::mutex> guard(g_temporariesLock);
    std::string chosen = base;
    for (int n = 1; !g_temporariesInUse.insert(chosen).second; ++n)
        chosen = base + std::to_string(n);
    return chosen;
}

// The transfer is done with its temporary: it is gone or in place.
void releaseDownloadTemporary(const std::string& temporary)
{
    // The file goes before the name is given back. The other way round, a new transfer could take
    // the name in between and lose its fresh file to this removal.
    Platform::FileSystem::removeFile(temporary);
    std::lock_guard<std::mutex> guard(g_temporariesLock);
    g_temporariesInUse.erase(temporary);
}

// Puts a checked body in place, durably.
bool commitDownloadedFile(const std::string& temporary, const String& remoteName)
{
    const String target = downloadedFilePath(remoteName);
    if (!Platform::DurableFile::commit(temporary, std::string_view(target)))
    {
        ZEPH_LOG_ERROR("ResourceGroupManager: failed to write downloaded resource to file: %s", target.c_str());
        return false;
    }
    return true;
}

String fileDigest(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return MD5(file).hexdigest();
}

// The multi-transfer service's completion, on the "CURLM_DOWNLOAD" thread, with the body in the
// wrapper's body file.
void storeServiceDownload(CURLWrapper& wrapper, int kind, CURLcode result)
{
    Platform::HttpBodyFileWriter& file = *wrapper.bodyFile;
    // Stays 0 when no response arrived, for example after a failed connection, and so fails the
    // test for 200 below.
    long code = 0;
    curl_easy_getinfo(wrapper.easy, CURLINFO_RESPONSE_CODE, &code);
    const String& remoteName = wrapper.name;
    // An empty body still makes its file.
    const bool stored = code == 200 && result == CURLE_OK && file.fault() == Platform::HttpBodyFileWriter::Fault::None &&
                        (file.isOpen() || file.open(false)) && file.finish();
    // The test above stops at its first failure: the file is opened or finished only for a 200
    // answer without a transfer or writer fault.
    if (!stored)
    {
        file.drop();
        const std::string fileFault = file.faultText();
        // The most specific text wins: the writer's fault, then curl's error buffer, then the
        // general text of the result code. With the first two empty, a 404 logs curl's text for
        // success, and only the logged code tells the reason.
        const String failure = !fileFault.empty()     ? String(fileFault.c_str())
                               : wrapper.errorText[0] ? String(wrapper.errorText)
                                                      : String(curl_easy_strerror(result));
        ZEPH_LOG_ERROR("Res '%s' dl failed, code: %u, msg: %u, data: %s", remoteName.c_str(),
                       static_cast<unsigned>(code), static_cast<unsigned>(kind), failure.c_str());
        queueFinishedDownload(remoteName, false);
        return;
    }
    const String digest = fileDigest(file.path());
    // The digest may stand anywhere in the remote name. A body that does not fit is still only in
    // its temporary file here, so nothing has reached the final name.
    if (remoteName.find(digest) == String::npos)
    {
        // The answer's size, not its text: a store's wrong answer may be of any size.
        ZEPH_LOG_ERROR("Res md5 unfit %s : %s, cont: %llu bytes", remoteName.c_str(), digest.c_str(),
                       static_cast<unsigned long long>(file.written()));
        queueFinishedDownload(remoteName, false);
        return;
    }
    // The commit runs before the outcome is queued, so a listener told of success finds the file
    // in place.
    queueFinishedDownload(remoteName, commitDownloadedFile(file.path(), remoteName));
}

// The temporary is released last and on success and failure alike, because the digest and the
// commit both read it.
void dl_finish_cb(CURLWrapperUserData* pair, int kind, CURLcode* result)
{
    storeServiceDownload(*pair->wrapper, kind, *result);
    releaseDownloadTemporary(pair->wrapper->bodyFile->path());
}

bool isListedAnywhere(const FileResourceManager& files, const String& name)
{
    return files.getGameList().count(name) != 0 || files.getMediaList().count(name) != 0;
}
}

ResourceDownloadManager::ResourceDownloadManager(const String& baseAddress) : m_bReal(true)
{
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    g_strDownloadBaseAddress = baseAddress;
    ResourceRootPaths* paths = ResourceRootPaths::current();
    g_strDownloadRoot = paths ? paths->getResourceCachePath() : String();
    {
        // Outcomes left from an earlier manager would name records that this manager's loading map
        // does not hold.
        std::lock_guard<std::mutex> finished(g_finishedLock);
        g_finishedDownloads.clear();
    }
    ResourceDownloadMCurlHelper::startService();
    s_pInstance = this;
}

ResourceDownloadManager::~ResourceDownloadManager()
{
    // An object made by the default constructor started no service, so it must not stop one or
    // clear the shared queue.
    if (!m_bReal)
        return;
    g_bDownloadServiceOn = 0;
    // The loop destroys the service and every transfer before the thread ends.
    ResourceDownloadMCurlHelper::stopService();
    // Taken only after the service has stopped. A fallback completion that gets the lock after
    // this finds no instance and just removes its temporary.
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    if (s_pInstance == this)
        s_pInstance = nullptr;
    m_prefetchQueue.clear();
    m_loadingMap.clear();
    std::lock_guard<std::mutex> finished(g_finishedLock);
    g_finishedDownloads.clear();
}

void ResourceDownloadManager::startCurlmService()
{
    g_bDownloadServiceOn = 1;
}

void ResourceDownloadManager::setClock(SecondsClock clock)
{
    std::lock_guard<std::mutex> guard(g_downloadClockLock);
    g_downloadClock = std::move(clock);
}

std::int64_t ResourceDownloadManager::nowSeconds()
{
    {
        std::lock_guard<std::mutex> guard(g_downloadClockLock);
        // The clock function runs with the clock lock held, and that mutex is not recursive, so it
        // must not call setClock or nowSeconds itself.
        if (g_downloadClock)
            return g_downloadClock();
    }
    return Platform::WallClock::nowNanoseconds() / 1000000000;
}

// The game list is asked before the media list. An entry with an empty remote name is passed over,
// so the media list can still supply one; failing that, the name stands for itself.
String ResourceDownloadManager::getRemoteName(const String& name)
{
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return name;
    for (const FileResourceManager::ResourceList* list : {&files->getGameList(), &files->getMediaList()})
    {
        const auto found = list->find(name);
        if (found != list->end() && !found->second.empty())
            return found->second;
    }
    return name;
}

const String& ResourceDownloadManager::getDownloadRoot() const
{
    return g_strDownloadRoot;
}

std::size_t ResourceDownloadManager::getLoadingCount() const
{
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    return m_loadingMap.size();
}

std::size_t ResourceDownloadManager::getFinishedCount()
{
    std::lock_guard<std::mutex> guard(g_finishedLock);
    return g_finishedDownloads.size();
}

// The fallback sets done when it has put the file in place, so such a name stops counting as
// downloading before processFinished has told its listeners. On the service path done stays 0
// until the record is erased.
bool ResourceDownloadManager::isDownloading(const String& name)
{
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    const auto found = m_loadingMap.find(getRemoteName(name));
    return found != m_loadingMap.end() && found->second->done == 0;
}

bool ResourceDownloadManager::tryDownloadResource(const String& name, ResourceDownload* resource)
{
    if (g_strDownloadBaseAddress.empty() || name.empty())
        return false;
    // A null resource, as the prefetch passes, has no attempt count and skips this limit.
    if (resource && !resource->canDownload(ResourceDownload::MaxDownloadAttempts))
        return false;
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return false;
    if (isListedAnywhere(*files, name))
    {
        // The answer of downloadResource is dropped, so a request that merely joins a running
        // transfer still returns true.
        downloadResource(getRemoteName(name), resource);
        return true;
    }
    // A name without a folder has no shorter form to look up.
    if (name.find('/') == String::npos)
        return false;
    const String fileName = PathUtil::GetFileName(name, true);
    if (!isListedAnywhere(*files, fileName))
        return false;
    ZEPH_LOG_WARNING("Please check about game config[%s] and normalize it", fileName.c_str());
    downloadResource(getRemoteName(fileName), resource);
    return true;
}

// The asker is entered before the decision on a transfer, so it hears the outcome even where this
// returns false. The record also stays when no transfer could be started, and processFinished
// tries it again after RetryAfterSeconds.
bool ResourceDownloadManager::downloadResource(const String& remoteName, ResourceDownload* resource)
{
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    const std::int64_t now = nowSeconds();
    auto found = m_loadingMap.find(remoteName);
    if (found == m_loadingMap.end())
    {
        auto info = std::make_unique<ResourceDownloadInfo>();
        if (resource)
            info->waiting.insert(resource);
        info->lastStart = now;
        found = m_loadingMap.emplace(remoteName, std::move(info)).first;
    }
    else
    {
        ResourceDownloadInfo& info = *found->second;
        // A resource already waiting ends here; a new one goes on to the time test. With a start
        // at 100, a new asker at 130 only joins, while one at 160 starts another transfer.
        if (resource && !info.waiting.insert(resource).second)
            return false;
        if (now - info.lastStart < RestartAfterSeconds)
            return false;
        info.lastStart = now;
    }
    if (!PathUtil::IsDirExist(g_strDownloadRoot))
    {
        ZEPH_LOG_WARNING("url resource root path does not exists, create one");
        if (g_strDownloadRoot.empty() || !PathUtil::CreateDir(g_strDownloadRoot) || !PathUtil::IsDirExist(g_strDownloadRoot))
            return false;
    }
    if (g_bDownloadServiceOn)
    {
        CURLWrapper* wrapper = ResourceDownloadMCurlHelper::acquireWrapper();
        if (wrapper == nullptr)
            return false;
        const String address = g_strDownloadBaseAddress + remoteName;
        // libcurl copies the address, so the local string may go when this block ends.
        curl_easy_setopt(wrapper->easy, CURLOPT_URL, address.c_str());
        // The wrapper is filled completely before enqueueOnService, since the completion reads its
        // name and body file on the service thread.
        wrapper->setFileWrite(takeDownloadTemporary(remoteName), &dl_finish_cb, nullptr);
        wrapper->name = remoteName;
        wrapper->busy = 1;
        ResourceDownloadMCurlHelper::enqueueOnService(wrapper);
        return true;
    }
    // With 100 outcomes still queued, no transfer starts and the start time moves back 115
    // seconds. A start at 1000 becomes 885: a new asker passes the 60-second test at once, and
    // processFinished retries the name from 1006 on.
    if (getFinishedCount() < FinishedLimit)
        startFallbackDownload(remoteName);
    else
        found->second->lastStart -= DeferBackSeconds;
    return true;
}

bool ResourceDownloadManager::startFallbackDownload(const String& remoteName)
{
    Platform::HttpRequest request;
    request.url = std::string(g_strDownloadBaseAddress + remoteName);
    request.connectTimeout = std::chrono::milliseconds(10000);
    // Longer than both the restart and the retry time, so a slow transfer may be joined by a
    // second one of the same name; each has its own temporary.
    request.timeout = std::chrono::milliseconds(180000);
    // As the multi-transfer service bounds its bodies; the body file's disk bounds it further.
    request.maxBodyBytes = CURLWrapper::MaxBodyLength;
    const std::string temporary = takeDownloadTemporary(remoteName);
    request.bodyFile.path = temporary;
    // The callback may run after this manager is gone. It therefore captures copies instead of the
    // object and looks the instance up under the manager lock, which the destructor also holds
    // while clearing it.
    const String name = remoteName;
    Platform::TaskFuture future = Platform::HttpClient::performAsync(
        std::move(request), [name, temporary](Platform::HttpResponse&& response) {
            {
                std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
                if (ResourceDownloadManager* manager = ResourceDownloadManager::instance(); manager && manager->m_bReal)
                    manager->onFallbackDownloaded(response, name, temporary);
            }
            // Done outside the manager lock and whether or not a manager was found, so the path
            // does not stay reserved.
            releaseDownloadTemporary(temporary);
        });
    PendingHttpFutures::addToCurrent(std::move(future));
    return true;
}

void ResourceDownloadManager::onFallbackDownloaded(const Platform::HttpResponse& response, const String& remoteName,
                                                   const std::string& temporary)
{
    // Held through the digest and the commit, so the main thread cannot erase the record before
    // done is set on it.
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    const auto found = m_loadingMap.find(remoteName);
    // The record may be gone because an overlapping transfer of the same name finished first; this
    // body is then not needed.
    if (found == m_loadingMap.end())
        return;
    found->second->done = 0;
    const long status = response.status;
    Platform::FileSystem::Status stored;
    String failure;
    // The status is judged before the body and the curl code. A 2xx answer with a missing or empty
    // body queues no outcome: the record stays, its listeners keep waiting, and processFinished
    // restarts the name once its start is more than 120 seconds old.
    if (status < 200 || status > 299)
        failure = StringUtil::Format("Failed to download the resource %s. HTTP status code: %d", remoteName.c_str(),
                                     static_cast<int>(status));
    else if (!Platform::FileSystem::getStatus(temporary, stored) || stored.nSize == 0)
        return;
    else if (response.curlCode != 0)
        failure = StringUtil::Format("Error occured while downloading the resource %s: code: %d, msg: %s",
                                     remoteName.c_str(), response.curlCode, response.curlMessage.c_str());
    else if (remoteName.find(fileDigest(temporary)) == String::npos)
        failure = StringUtil::Format("Error checkmd5 while downloading the resource %s: code: %d, msg: %s",
                                     remoteName.c_str(), response.curlCode, response.curlMessage.c_str());
    if (!failure.empty())
    {
        ZEPH_LOG_ERROR("ResourceGroupManager: %s", failure.c_str());
        queueFinishedDownload(remoteName, false);
        return;
    }
    if (!commitDownloadedFile(temporary, remoteName))
    {
        queueFinishedDownload(remoteName, false);
        return;
    }
    found->second->done = 1;
    queueFinishedDownload(remoteName, true);
}

void ResourceDownloadManager::processFinished()
{
    for (;;)
    {
        // The queue lock is held for one record at a time and is free while listeners run. A
        // callback may request another download, which reads the queue's size and would block on
        // this non-recursive mutex.
        std::pair<String, bool> record;
        {
            std::lock_guard<std::mutex> guard(g_finishedLock);
            if (g_finishedDownloads.empty())
                break;
            record = std::move(g_finishedDownloads.front());
            g_finishedDownloads.pop_front();
        }
        onDownloadResourceStatus(record.second, record.first);
    }
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    const std::int64_t now = nowSeconds();
    // downloadResource finds each of these names in the map and changes only its record, so no
    // entry is added or erased during the loop. The test is strict: a name started at 100 is
    // retried at 221, not at 220.
    for (const auto& [name, info] : m_loadingMap)
    {
        if (now - info->lastStart > RetryAfterSeconds)
            downloadResource(name, nullptr);
    }
}

void ResourceDownloadManager::onDownloadResourceStatus(bool success, const String& remoteName)
{
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    const auto found = m_loadingMap.find(remoteName);
    if (found == m_loadingMap.end())
    {
        // The second of two overlapping transfers can end here, after the first one's outcome
        // erased the record.
        ZEPH_LOG_ERROR("Cannot find resource %s in LoadingMap", remoteName.c_str());
        return;
    }
    // The listeners are moved out and the record erased before any callback, so a callback that
    // asks for the same name gets a new record and transfer instead of joining the finished one.
    std::set<ResourceDownload*> untold = std::move(found->second->waiting);
    m_loadingMap.erase(found);
    // A listener's callback may destroy another listener of the same name.
    m_untold.push_back(&untold);
    while (!untold.empty())
    {
        // Each listener leaves the set before it is told, and the loop begins at the front again,
        // because a callback may take others out through removeWaiting and leave a kept iterator
        // invalid.
        ResourceDownload* resource = *untold.begin();
        untold.erase(untold.begin());
        // Counted before onDownloaded, so a retry from inside that callback already sees it: the
        // third failure makes the count 3 and canDownload refuses.
        if (!success)
            resource->addDownloadCount();
        resource->onDownloaded(success);
    }
    m_untold.pop_back();
    if (!success)
        ZEPH_LOG_ERROR("ResourceGroupManager resource download error .. %s", remoteName.c_str());
}

void ResourceDownloadManager::pumpPrefetchQueue()
{
    // Three loading names still allow a start, four do not.
    if (getLoadingCount() >= PrefetchWhileFewerThan)
        return;
    FileResourceManager* files = FileResourceManager::Instance();
    while (!m_prefetchQueue.empty())
    {
        const String name = std::move(m_prefetchQueue.front());
        m_prefetchQueue.pop_front();
        // Names already present as non-empty files are dropped, and so are names that
        // tryDownloadResource refuses. The loop goes on to the next until one is accepted.
        if (files && FileResourceManager::isFileNotEmpty(files->getFullPath(name)))
            continue;
        if (tryDownloadResource(name, nullptr))
            return;
    }
}

// A record left without listeners stays in the map, so its transfer goes on and the file is still
// stored for later use.
void ResourceDownloadManager::removeWaiting(ResourceDownload* resource)
{
    std::lock_guard<std::recursive_mutex> guard(g_downloadManagerLock);
    if (resource == nullptr)
        return;
    // Every record: a name with folders may wait under its file name's remote name.
    for (auto& [name, info] : m_loadingMap)
        info->waiting.erase(resource);
    // Listeners of a round in progress are no longer in the records, as onDownloadResourceStatus
    // moved them out, so the sets of all nested rounds are searched too.
    for (std::set<ResourceDownload*>* untold : m_untold)
        untold->erase(resource);
}

void ResourceDownloadManager::removeWaitingForNames(ResourceDownload* resource, const StringVector&)
{
    // The names are not needed, since the removal goes through every record.
    removeWaiting(resource);
}
}
